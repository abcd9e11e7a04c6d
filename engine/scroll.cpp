#include "engine/scroll.h"

#include <algorithm>

namespace vd {
namespace {

GameObject* ContentOf(GameObject& viewport) {
    if (!viewport.Get<ScrollRect>() || viewport.children().empty()) return nullptr;
    return viewport.children().front().get();
}

// How far the content may move up: what its lowest active child reaches below the viewport
// when the content stands at offset 0.
float MaxOffset(const GameObject& viewport, const GameObject& content) {
    const float top = viewport.size().y / 2;
    float lowest = top;
    for (const auto& child : content.children())
        if (child->activeSelf()) lowest = std::min(lowest, child->localPosition().y - child->size().y / 2);
    return std::max(0.0f, (top - lowest) - viewport.size().y);
}

}  // namespace

bool ScrollBy(GameObject& viewport, float dy) {
    GameObject* content = ContentOf(viewport);
    if (!content) return false;
    const Vec2 at = content->localPosition();
    const float offset = std::clamp(at.y + dy, 0.0f, MaxOffset(viewport, *content));
    if (offset == at.y) return false;
    content->SetLocalPosition({at.x, offset});
    return true;
}

void ScrollToTop(GameObject& viewport) {
    if (GameObject* content = ContentOf(viewport)) content->SetLocalPosition({content->localPosition().x, 0});
}

}  // namespace vd
