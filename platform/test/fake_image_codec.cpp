/*
 * EncodePng and Decode are two halves of one format: a magic, two big-endian 32-bit sides, then
 * raw RGBA bytes. Both refuse a picture whose byte count does not fit its sides. LoadFile bypasses
 * the format and serves pictures from `files`. Each of the three records its call before any
 * check, so refused input is counted too.
 */
#include "platform/test/fake_image_codec.h"

#include <cstring>

namespace vd::test {

namespace {

constexpr char kMagic[5] = {'V', 'D', 'I', 'M', 'G'};
// 5 magic bytes plus two 4-byte sides: pixels start at offset 13.
constexpr std::size_t kHeader = sizeof kMagic + 8;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Highest byte first: 300 goes out as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::shared_ptr<Picture> FakeImageCodec::Decode(const std::vector<std::uint8_t>& bytes,
                                                std::size_t maxPixels) const {
    decodes.push_back(maxPixels);
    // The size test must come first, since memcmp and both GetU32 calls read inside the header.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return nullptr;
    const std::uint64_t w = GetU32(bytes.data() + 5), h = GetU32(bytes.data() + 9);
    // The sides are held in 64 bits and capped before multiplying, so w * h * 4 cannot overflow.
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || w * h > maxPixels) return nullptr;
    // The match is exact: a 2 × 3 picture needs 24 bytes after the header, and a cut or padded
    // buffer is refused.
    if (bytes.size() - kHeader != w * h * 4) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->width = static_cast<int>(w);
    picture->height = static_cast<int>(h);
    picture->rgba.assign(bytes.begin() + kHeader, bytes.end());
    return picture;
}

std::shared_ptr<Picture> FakeImageCodec::LoadFile(const std::string& path, int maxSide) const {
    loads.emplace_back(path, maxSide);
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    // A copy, so a caller that edits its picture leaves the registered one intact.
    return std::make_shared<Picture>(it->second);
}

std::vector<std::uint8_t> FakeImageCodec::EncodePng(const Picture& picture) const {
    ++encodes;
    const std::size_t expected = std::size_t(picture.width) * std::size_t(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != expected) return {};
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutU32(out, static_cast<std::uint32_t>(picture.width));
    PutU32(out, static_cast<std::uint32_t>(picture.height));
    out.insert(out.end(), picture.rgba.begin(), picture.rgba.end());
    return out;
}

Picture SolidPicture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int i = 0; i < width * height; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
}

}  // namespace vd::test
