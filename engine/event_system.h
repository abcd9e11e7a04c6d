#pragma once
// The user-interface event dispatcher: knows the control that received the last tap, and can be
// switched off so that no control reacts (the roulette wheel does this while it spins).

#include <string>
#include <string_view>

#include "engine/math.h"

namespace vd {

class GameObject;

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    bool enabled = true;

    GameObject* currentSelected() const { return selected_; }
    void SetSelected(GameObject* object) { selected_ = object; selectedName_.clear(); }
    // For automation: an operation run "as if" a control of this name had been pressed.
    void SetSelectedName(std::string name) { selected_ = nullptr; selectedName_ = std::move(name); }
    // The pressed control's object name, or empty when nothing is selected.
    std::string_view selectedName() const;

    // A tap as a finger would make it: selects the object, then runs its button's listeners or
    // flips its toggle. Does nothing while disabled, for inactive objects or non-interactable
    // controls. Returns whether the tap reached a control.
    bool Press(GameObject& object);
    // A finger held on the object moving by `delta` (scene units): its button's drag listener
    // runs, under the same conditions as a tap. Returns whether it reached one.
    bool Drag(GameObject& object, Vec2 delta);

    // Called by every scene object as it is freed: a dispatcher that selected it forgets it, so
    // the selection never points at freed memory.
    static void ForgetObject(const GameObject* object);

private:
    GameObject* selected_ = nullptr;
    std::string selectedName_;
    EventSystem* nextLive_ = nullptr;  // the dispatchers of this thread, for ForgetObject
    EventSystem* prevLive_ = nullptr;
};

}  // namespace vd
