#include "engine/back_button.h"

#include "engine/log.h"

namespace vd {

void BackButton::Add(const GameObject& panel, std::string operation) {
    entries_.push_back({&panel, std::move(operation)});
}

const BackButton::Entry* BackButton::EntryOf(const GameObject& o) const {
    for (const Entry& e : entries_)
        if (e.panel == &o) return &e;
    return nullptr;
}

// Drawing order is depth first, parent before children: the last open entry met is on top.
void BackButton::Walk(const GameObject& o, const Entry*& top) const {
    if (!o.activeSelf()) return;
    if (const Entry* e = EntryOf(o)) top = e;
    for (const auto& child : o.children()) Walk(*child, top);
}

const GameObject* BackButton::Topmost(const GameObject& root) const {
    const Entry* top = nullptr;
    Walk(root, top);
    return top ? top->panel : nullptr;
}

BackButton::Result BackButton::Press(const GameObject& root, const OperationRegistry& ops) const {
    const Entry* top = nullptr;
    Walk(root, top);
    if (!top) return leaveApp_ ? Result::LeaveApp : Result::Nothing;
    if (top->operation.empty()) return Result::Nothing;
    if (!ops.Run(top->operation)) {
        log::Warn("back button: no operation \"" + top->operation + "\" for " + top->panel->name());
        return Result::Nothing;
    }
    return Result::Ran;
}

}  // namespace vd
