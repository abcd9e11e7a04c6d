#pragma once
// Scenes and the loop's phases. A scene owns its object tree (root "Canvas"), its event
// dispatcher, its named operations and its timed sequences; scenes are made by name through
// the SceneManager, and a load takes effect at the end of the frame that asked for it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/back_button.h"
#include "engine/device.h"
#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/operations.h"
#include "engine/preferences.h"
#include "engine/sequence.h"
#include "engine/time.h"

namespace vd {

class SceneManager;

// What a scene may use of the running program.
struct EngineContext {
    const FrameTime& time;
    Preferences& prefs;
    Services& services;
    AudioDevice& audio;
    SceneManager& scenes;
};

class Scene {
public:
    Scene(std::string name, EngineContext& engine);
    virtual ~Scene();

    const std::string& name() const { return name_; }
    GameObject& root() { return *root_; }
    EventSystem& events() { return events_; }
    OperationRegistry& operations() { return operations_; }
    BackButton& backButton() { return back_; }
    Sequencer& sequencer() { return sequencer_; }
    EngineContext& engine() { return engine_; }

    // Loop phases, in the order the loop calls them each frame.
    virtual void Start() {}               // once, before the first frame's PollNetwork
    virtual void PollNetwork() {}         // hand out queued server events
    virtual void Update() {}              // the controller's per-frame update
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}   // the program is about to end

private:
    std::string name_;
    EngineContext& engine_;
    std::unique_ptr<GameObject> root_;
    EventSystem events_;
    OperationRegistry operations_;
    BackButton back_;
    Sequencer sequencer_;
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>(EngineContext&)>;
    void Register(std::string name, Factory factory);
    bool Has(std::string_view name) const;

    // Asks for `name`; the loop swaps scenes at the end of the frame. Unknown names are logged.
    void LoadScene(std::string_view name);
    // Loop: performs a pending load. Returns the new scene (already started) or null.
    Scene* ApplyPendingLoad(EngineContext& engine);
    Scene* current() const { return current_.get(); }
    // Loop: makes a scene current at once (start-up).
    Scene& LoadNow(std::string_view name, EngineContext& engine);

private:
    std::map<std::string, Factory, std::less<>> factories_;
    std::unique_ptr<Scene> current_;
    std::string pending_;
};

}  // namespace vd
