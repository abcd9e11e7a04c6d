/*
 * Turns Base64 text into a named sprite, decoding text to bytes and bytes to a picture, and
 * returns null once either step yields nothing.
 */
#include "core/avatar_read.h"

#include <memory>
#include <string>

#include "engine/base64.h"
#include "engine/log.h"

namespace vd {

SpriteRef AvatarRead(const ImageCodec& images, std::string_view base64Tex, std::string_view spriteName) {
    // Empty text leaves before the decode, so unlike malformed text it logs no warning.
    if (base64Tex.empty()) return nullptr;
    const auto bytes = Base64Decode(base64Tex);
    if (!bytes || bytes->empty()) {
        log::Warn(std::string(spriteName) + ": the text is not standard Base64, no picture");
        return nullptr;
    }
    auto picture = images.Decode(*bytes, kMaxAvatarPixels);
    // No warning is logged here, so callers see only the null.
    if (!picture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(spriteName);
    sprite->picture = std::move(picture);
    sprite->pivot = {0, 0};
    return sprite;
}

}  // namespace vd
