#pragma once
// The phone's back button. A scene lists the panels the button closes, each with the operation
// that closes it; a press runs the operation of the open panel drawn on top (of the listed
// panels active in the hierarchy, the last in drawing order), so the innermost dialog closes
// first. A panel listed without an operation takes the press and does nothing (a home screen
// that should not be left by accident). With no listed panel open the press does nothing, or
// leaves the app where the scene asks for that.
//
// Screens that the device's services lay over the scene while they run (a picture picker, a
// crop screen) are listed by object name, since they come and go, each with the name of its
// cancel control: a press while one is on top taps that control. A panel can be listed the same
// way, by its own cancel control, where that control does more than one operation.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/operations.h"

namespace vd {

class BackButton {
public:
    enum class Result { Nothing, Ran, LeaveApp };

    void Add(const GameObject& panel, std::string operation = {});
    void AddScreen(std::string name, std::string cancelControl);
    void AddWithCancel(const GameObject& panel, std::string cancelControl);
    void LeaveAppWhenNothingOpen(bool leave) { leaveApp_ = leave; }

    // What a press does now; runs the operation it finds.
    Result Press(const GameObject& root, const OperationRegistry& ops) const;
    // The listed panel or screen a press would act on now, or null.
    const GameObject* Topmost(const GameObject& root) const;

private:
    struct Entry {
        const GameObject* panel;  // null: a screen, found by `name`
        std::string operation;
        std::string name, cancelControl;  // a cancel control is tapped instead of running an operation
    };
    const Entry* EntryOf(const GameObject& o) const;
    struct Hit {
        const Entry* entry = nullptr;
        const GameObject* object = nullptr;
    };
    void Walk(const GameObject& o, Hit& top) const;

    std::vector<Entry> entries_;
    bool leaveApp_ = false;
};

}  // namespace vd
