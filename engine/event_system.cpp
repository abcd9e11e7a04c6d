// The tap dispatcher. It tracks the selected control by pointer; every scene object reports its
// own end through ForgetObject, so a selection can outlive the object only as "nothing selected".

#include "engine/event_system.h"

#include "engine/game_object.h"

namespace vd {

namespace {
// Live dispatchers of this thread. A plain pointer, so it stays usable while thread-local
// objects of the same thread are being torn down.
thread_local EventSystem* tLiveHead = nullptr;
}  // namespace

EventSystem::EventSystem() {
    nextLive_ = tLiveHead;
    if (tLiveHead) tLiveHead->prevLive_ = this;
    tLiveHead = this;
}

EventSystem::~EventSystem() {
    if (prevLive_) prevLive_->nextLive_ = nextLive_;
    else if (tLiveHead == this) tLiveHead = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
}

void EventSystem::ForgetObject(const GameObject* object) {
    for (EventSystem* e = tLiveHead; e; e = e->nextLive_)
        if (e->selected_ == object) e->selected_ = nullptr;
}

std::string_view EventSystem::selectedName() const {
    if (selected_) return selected_->name();
    return selectedName_;
}

bool EventSystem::Press(GameObject& object) {
    if (!enabled || !object.activeInHierarchy()) return false;
    Button* button = object.Get<Button>();
    Toggle* toggle = object.Get<Toggle>();
    const bool buttonLive = button && button->interactable;
    const bool toggleLive = toggle && toggle->interactable;
    if (!buttonLive && !toggleLive) return false;

    SetSelected(&object);
    if (buttonLive) button->Invoke();
    // A listener may have removed the toggle (the object itself lives until the frame ends).
    if (toggleLive && object.Get<Toggle>() == toggle) toggle->Set(!toggle->isOn());
    return true;
}

bool EventSystem::Drag(GameObject& object, Vec2 delta) {
    if (!enabled || !object.activeInHierarchy()) return false;
    Button* button = object.Get<Button>();
    if (!button || !button->interactable || !button->onDrag) return false;
    SetSelected(&object);
    button->onDrag(delta);
    return true;
}

}  // namespace vd
