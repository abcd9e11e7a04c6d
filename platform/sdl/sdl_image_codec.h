#pragma once
// Image decoding and PNG encoding on SDL_image. Only PNG and JPEG are accepted, and the size a
// file declares is read from its header before any pixel is decoded, so a hostile picture that
// claims to be huge is turned away without allocating for it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"

namespace vd {

class SdlImageCodec final : public ImageCodec {
public:
    std::shared_ptr<Picture> Decode(const std::vector<std::uint8_t>& bytes,
                                    std::size_t maxPixels) const override;
    // Scaled down (never up) so that neither side exceeds maxSide; maxSide ≤ 0 keeps the size.
    std::shared_ptr<Picture> LoadFile(const std::string& path, int maxSide) const override;
    std::vector<std::uint8_t> EncodePng(const Picture& picture) const override;
};

struct ImageHeader {
    enum class Format { Png, Jpeg } format;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// The format and declared size of PNG or JPEG bytes; nullopt for anything else.
std::optional<ImageHeader> ReadImageHeader(const std::uint8_t* bytes, std::size_t size);

// An area-averaged copy whose longer side is at most maxSide.
Picture ScaleDown(const Picture& picture, int maxSide);

}  // namespace vd
