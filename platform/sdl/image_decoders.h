#pragma once
// PNG and JPEG decoding of outside bytes, on libpng and libjpeg themselves. The bytes' signature
// picks the decoder and nothing else is ever tried: no other format, no guessing by content. Each
// decoder reads the size from its own format's header, as it will decode it, and refuses a picture
// over the cap before it allocates a single pixel. Damaged, cut-short or inconsistent data gives
// no picture rather than a partly grey one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/device.h"

namespace vd {

enum class ImageFormat { Png, Jpeg };

// The format the bytes' signature names; nullopt for anything but PNG and JPEG.
std::optional<ImageFormat> SniffImageFormat(const std::uint8_t* bytes, std::size_t size);

struct DecodedImage {
    std::shared_ptr<Picture> picture;  // null on failure
    std::string failure;               // why, naming the step, when there is no picture
};

struct DecodeLimits {
    std::size_t maxPixels = 0;  // the declared width × height may not exceed this
    // A JPEG may be decoded at 1/2, 1/4 or 1/8 of its size as long as its longer side stays at
    // least this long (0: full size). PNG is always decoded at full size.
    int shrinkToSide = 0;
};

DecodedImage DecodePng(const std::uint8_t* bytes, std::size_t size, const DecodeLimits& limits);
DecodedImage DecodeJpeg(const std::uint8_t* bytes, std::size_t size, const DecodeLimits& limits);
// Sniffs, then calls the one matching decoder.
DecodedImage DecodeImage(const std::uint8_t* bytes, std::size_t size, const DecodeLimits& limits);

}  // namespace vd
