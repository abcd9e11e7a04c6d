/*
 * Moves a name and an unrun painter into a fresh sprite, which PaintPixels returns to its callers.
 */
#include "scene/paint.h"

namespace vd::layout::detail {

SpriteRef Deferred(std::string name, PictureSlot::Painter paint) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->picture = PictureSlot::Deferred(std::move(paint));
    return sprite;
}

}  // namespace vd::layout::detail
