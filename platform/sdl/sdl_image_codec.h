#pragma once
// The desktop's image codec: PNG and JPEG decoding through image_decoders.h (libpng and libjpeg
// themselves, never a loader that guesses the format by content) and PNG encoding on SDL_image.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"

namespace vd {

class SdlImageCodec final : public ImageCodec {
public:
    // A refused picture logs one line saying why.
    std::shared_ptr<Picture> Decode(const std::vector<std::uint8_t>& bytes,
                                    std::size_t maxPixels) const override;
    // Scaled down (never up) so that neither side exceeds maxSide; maxSide ≤ 0 keeps the size.
    // Logs nothing: the caller names the file in its own line.
    std::shared_ptr<Picture> LoadFile(const std::string& path, int maxSide) const override;
    std::vector<std::uint8_t> EncodePng(const Picture& picture) const override;
};

// An area-averaged copy whose longer side is at most maxSide.
Picture ScaleDown(const Picture& picture, int maxSide);

}  // namespace vd
