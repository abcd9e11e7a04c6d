/*
 * Finds what a back press acts on by walking the scene tree afresh each time, so no record of open
 * panels is kept. The add methods fill one list, Walk matches active objects against it, and Press
 * acts on the match that Topmost only reports.
 */
#include "engine/back_button.h"

#include "engine/log.h"

namespace vd {

void BackButton::Add(const GameObject& panel, std::string operation) {
    entries_.push_back({&panel, std::move(operation), {}, {}});
}

void BackButton::AddScreen(std::string name, std::string cancelControl) {
    entries_.push_back({nullptr, {}, std::move(name), std::move(cancelControl)});
}

void BackButton::AddWithCancel(const GameObject& panel, std::string cancelControl) {
    entries_.push_back({&panel, {}, {}, std::move(cancelControl)});
}

const BackButton::Entry* BackButton::EntryOf(const GameObject& o) const {
    // The first matching entry wins: an object listed twice keeps its earlier action.
    for (const Entry& e : entries_)
        if (e.panel ? e.panel == &o : e.name == o.name()) return &e;
    return nullptr;
}

// Drawing order is depth first, parent before children: the last open entry met is on top.
void BackButton::Walk(const GameObject& o, Hit& top) const {
    // An inactive object hides its whole subtree, so children still flagged active don't count.
    if (!o.activeSelf()) return;
    // Later matches overwrite earlier ones: with A holding B, then a sibling C, all listed and
    // active, top ends as C.
    if (const Entry* e = EntryOf(o)) top = {e, &o};
    for (const auto& child : o.children()) Walk(*child, top);
}

const GameObject* BackButton::Topmost(const GameObject& root) const {
    Hit top;
    Walk(root, top);
    return top.object;
}

BackButton::Result BackButton::Press(const GameObject& root, const OperationRegistry& ops) const {
    Hit hit;
    Walk(root, hit);
    const Entry* top = hit.entry;
    if (!top) return leaveApp_ ? Result::LeaveApp : Result::Nothing;
    if (!top->cancelControl.empty()) {
        // Searched from the object met, since a screen's entry has no panel pointer.
        const GameObject* cancel = hit.object->FindDescendant(top->cancelControl);
        Button* button = cancel && cancel->activeInHierarchy() ? cancel->Get<Button>() : nullptr;
        if (!button || !button->interactable) return Result::Nothing;
        button->Invoke();
        return Result::Ran;
    }
    if (top->operation.empty()) return Result::Nothing;
    if (!ops.Run(top->operation)) {
        log::Warn("back button: no operation \"" + top->operation + "\" for " + hit.object->name());
        return Result::Nothing;
    }
    return Result::Ran;
}

}  // namespace vd
