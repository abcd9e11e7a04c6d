#pragma once
// An image codec for unit tests that needs no image library. EncodePng writes a small private
// format ("VDIMG", width, height, RGBA) and Decode reads exactly that format back, honouring
// maxPixels, so a game's encode → Base64 → decode path round-trips and any other bytes decode
// to null. Files are pictures the test registers by path. Tests that need real PNG or JPEG
// bytes use the SDL codec (platform/sdl/sdl_image_codec.h) instead.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/device.h"

namespace vd::test {

class FakeImageCodec final : public ImageCodec {
public:
    std::shared_ptr<Picture> Decode(const std::vector<std::uint8_t>& bytes,
                                    std::size_t maxPixels) const override;
    // The registered picture of `path` (not scaled), or null; records (path, maxSide).
    std::shared_ptr<Picture> LoadFile(const std::string& path, int maxSide) const override;
    std::vector<std::uint8_t> EncodePng(const Picture& picture) const override;

    std::map<std::string, Picture> files;
    mutable std::vector<std::pair<std::string, int>> loads;
    mutable std::vector<std::size_t> decodes;  // maxPixels of every Decode
    mutable int encodes = 0;
};

// A width × height picture filled with one RGBA colour.
Picture SolidPicture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a = 255);

}  // namespace vd::test
