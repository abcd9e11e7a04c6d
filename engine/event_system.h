#pragma once
// The user-interface event dispatcher: knows the control that received the last tap, and can be
// switched off so that no control reacts (the roulette wheel does this while it spins).

#include <string>
#include <string_view>

namespace vd {

class GameObject;

class EventSystem {
public:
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

private:
    GameObject* selected_ = nullptr;
    std::string selectedName_;
};

}  // namespace vd
