#pragma once
// Avatars travel as Base64 text of a PNG or JPEG picture: the stored one of the device, and the
// players' ones that the server passes on at the table. All of it is outside input, so the
// picture is decoded with a cap on its pixel count and anything else gives no picture.

#include <cstddef>
#include <string_view>

#include "engine/components.h"
#include "engine/device.h"

namespace vd {

inline constexpr std::size_t kMaxAvatarPixels = std::size_t{4096} * 4096;

// The picture as a sprite of the whole image with its pivot at the lower left corner, named
// `spriteName`; null for empty text, text that is not standard Base64, or bytes that are not a
// PNG or JPEG within kMaxAvatarPixels. A text that gives no picture logs one line (the codec's,
// or this one's for text that is not Base64).
SpriteRef AvatarRead(const ImageCodec& images, std::string_view base64Tex, std::string_view spriteName);

}  // namespace vd
