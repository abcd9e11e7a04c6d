#pragma once
// A scene of the client on a fake link and fake devices, stepped by fuzz input: server events,
// acknowledgements, the link going down and up, answers to its HTTP requests, the scene's
// operations (what its controls run) and frames of varied length. Built once per process; each
// input continues the same scene, as a long session would.

#include <memory>
#include <string>
#include <vector>

#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "fuzz/fuzz_input.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"

namespace vd::fuzz {

class MemoryPreferences final : public Preferences {
protected:
    void Persist(std::string_view, const Value*) override {}
};

class SceneDriver {
public:
    // `events`: the inbound event names the scene answers.
    explicit SceneDriver(std::vector<std::string> events);
    void Adopt(std::unique_ptr<Scene> scene, std::shared_ptr<test::FakeWire> wire);

    // At most `maxSteps` steps of the input, then one frame.
    void Run(FuzzInput& in, int maxSteps = 48);

    EngineContext& engine() { return engine_; }

private:
    void Frame(double dt);
    void Forget();  // what the fakes recorded, so a long run does not grow

    std::vector<std::string> events_;
    std::vector<std::string> operations_;
    ManualClock clock_;
    FrameTimer timer_{clock_};
    MemoryPreferences prefs_;
    test::FakeServices fake_;
    SceneManager scenes_;
    EngineContext engine_{timer_.time(), prefs_, fake_.services, fake_.audio, scenes_};
    std::shared_ptr<test::FakeWire> wire_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace vd::fuzz
