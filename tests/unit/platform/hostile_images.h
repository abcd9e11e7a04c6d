#pragma once
// Hostile pictures for the tests of the image decoders and of avatars at the table: format
// confusions, headers that lie about the size, cut-short files and a decompression bomb. Each
// must give no picture.

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_image_codec.h"
#include "platform/test/fake_image_codec.h"

namespace vd::test {

using Bytes = std::vector<std::uint8_t>;

// Loose on purpose: it catches a decoder that rasterises or allocates for seconds, not a slow CI.
constexpr auto kFrameBudget = std::chrono::milliseconds(250);

inline void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void PutBe32(Bytes& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(std::uint8_t(v >> shift));
}

// ---- PNG built chunk by chunk, so a header can say what the data does not ----
inline void Chunk(Bytes& png, const char* type, const Bytes& data) {
    PutBe32(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    Append(png, type);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

inline Bytes Ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colour) {
    Bytes d;
    PutBe32(d, w);
    PutBe32(d, h);
    d.insert(d.end(), {depth, colour, 0, 0, 0});
    return d;
}

inline Bytes Deflate(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

// A PNG whose header says w × h of 8-bit RGBA and whose data holds `rows` rows of `dataWidth`.
inline Bytes Png(std::uint32_t w, std::uint32_t h, std::uint32_t dataWidth, std::uint32_t rows) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", Ihdr(w, h, 8, 6));
    Chunk(png, "IDAT", Deflate(Bytes(std::size_t(rows) * (dataWidth * 4 + 1), 0)));
    Chunk(png, "IEND", {});
    return png;
}

// A 1-bit grey picture of nothing but zeros: 20000 × 20000 pixels in about 50 kB.
inline Bytes PngBomb() {
    constexpr std::uint32_t side = 20000;
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", Ihdr(side, side, 1, 0));
    Chunk(png, "IDAT", Deflate(Bytes(std::size_t(side) * (side / 8 + 1), 0)));
    Chunk(png, "IEND", {});
    return png;
}

inline Bytes Jpeg(int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 90);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    Bytes out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    const int rc = IMG_SaveJPG_RW(s, rw, 0, 90);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0) out.clear();
    return out;
}

// The frame header's height and width, overwritten in place.
inline Bytes WithJpegSize(Bytes jpeg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = std::uint8_t(h >> 8), jpeg[i + 6] = std::uint8_t(h);
            jpeg[i + 7] = std::uint8_t(w >> 8), jpeg[i + 8] = std::uint8_t(w);
            break;
        }
    return jpeg;
}

// JPEG start bytes with a frame header inside the cap, then a vector picture as text: a loader
// that guesses by content draws the text's picture at the size it asks for.
inline Bytes JpegThenVectorText(int side) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x40, 0x00, 0x40, 0x03,
               0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, '\n'};
    const std::string n = std::to_string(side);
    Append(b, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n +
                  "\"><rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>");
    return b;
}

inline Bytes Cut(Bytes b, std::size_t keep) {
    b.resize(std::min(keep, b.size()));
    return b;
}

struct HostileCase {
    const char* what;
    Bytes bytes;
};

// Every hostile picture, made from a sound 64 × 64 PNG and JPEG.
inline std::vector<HostileCase> HostileImages() {
    SdlImageCodec codec;
    const Bytes jpeg = Jpeg(64, 64);
    const Bytes png = codec.EncodePng(test::SolidPicture(64, 64, 5, 6, 7));
    Bytes twoFrames = jpeg;  // a huge frame header before the real one
    twoFrames.insert(twoFrames.begin() + 2, {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x5D, 0xC0, 0x5D, 0xC0, 0x01, 0x01, 0x11, 0x00});
    return {
        {"JPEG start, vector text of 24000x24000", JpegThenVectorText(24000)},
        {"JPEG start, vector text of 12000x12000", JpegThenVectorText(12000)},
        {"JPEG start, vector text of 64x64", JpegThenVectorText(64)},
        {"PNG header of 40000x40000", Png(40000, 40000, 4, 4)},
        {"PNG header of 4096x4096 over data of 4x4", Png(4096, 4096, 4, 4)},
        {"PNG header of 64x64 over data of 2 rows", Png(64, 64, 64, 2)},
        {"JPEG header of 40000x40000", WithJpegSize(jpeg, 40000, 40000)},
        {"JPEG header of 4000x4000 over data of 64x64", WithJpegSize(jpeg, 4000, 4000)},
        {"JPEG with two frame headers, one of 24000x24000", twoFrames},
        {"PNG cut in half", Cut(png, png.size() / 2)},
        {"PNG without its end", Cut(png, png.size() - 12)},
        {"PNG signature alone", Cut(png, 8)},
        {"JPEG cut in half", Cut(jpeg, jpeg.size() / 2)},
        {"JPEG without its end marker", Cut(jpeg, jpeg.size() - 2)},
        {"JPEG start alone", Cut(jpeg, 3)},
        {"PNG decompression bomb of 20000x20000 in 50 kB", PngBomb()},
    };
}

}  // namespace vd::test
