// Decoding untrusted pictures and encoding avatars.

#include "platform/sdl/sdl_image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "platform/test/fake_image_codec.h"
#include "tests/unit/platform/temp_dir.h"

namespace vd {
namespace {

using test::SolidPicture;

// A picture with different corners, so a flipped or shifted decode shows.
Picture Corners(int w, int h) {
    Picture p = SolidPicture(w, h, 0, 0, 0, 255);
    auto set = [&](int x, int y, std::initializer_list<std::uint8_t> c) {
        std::copy(c.begin(), c.end(), p.rgba.begin() + (std::size_t(y) * w + x) * 4);
    };
    set(0, 0, {255, 0, 0, 255});
    set(w - 1, 0, {0, 255, 0, 128});
    set(0, h - 1, {0, 0, 255, 0});
    set(w - 1, h - 1, {255, 255, 255, 255});
    return p;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

std::vector<std::uint8_t> Jpeg(const Picture& picture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<std::uint8_t> out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    const int rc = IMG_SaveJPG_RW(s, rw, 0, 95);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0) out.clear();
    return out;
}

TEST(SdlImageCodec, PngRoundTripKeepsEveryPixel) {
    SdlImageCodec codec;
    const Picture picture = Corners(7, 5);
    const auto png = codec.EncodePng(picture);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    auto back = codec.Decode(png, 35);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->rgba, picture.rgba);
    EXPECT_EQ(codec.Decode(png, 34), nullptr);  // one pixel over the limit
    EXPECT_TRUE(codec.EncodePng(Picture{}).empty());
}

TEST(SdlImageCodec, JpegDecodes) {
    SdlImageCodec codec;
    const auto jpeg = Jpeg(SolidPicture(32, 16, 200, 40, 40));
    ASSERT_FALSE(jpeg.empty());
    auto header = ReadImageHeader(jpeg.data(), jpeg.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, ImageHeader::Format::Jpeg);
    EXPECT_EQ(header->width, 32u);
    EXPECT_EQ(header->height, 16u);
    auto picture = codec.Decode(jpeg, 1000);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 32);
    ASSERT_EQ(picture->height, 16);
    const auto* mid = &picture->rgba[(8 * 32 + 16) * 4];
    EXPECT_NEAR(mid[0], 200, 8);
    EXPECT_NEAR(mid[1], 40, 8);
    EXPECT_EQ(mid[3], 255);
}

TEST(SdlImageCodec, AnythingButAWholePngOrJpegIsNull) {
    SdlImageCodec codec;
    const auto png = codec.EncodePng(Corners(16, 16));
    auto truncated = png;
    truncated.resize(png.size() / 2);
    auto corrupt = png;
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    const std::vector<std::uint8_t> cases[] = {
        {},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 33),  // just the header
        truncated,
        corrupt,
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
        {'B', 'M', 0, 0, 0, 0},
        {0xFF, 0xD8, 0xFF, 0xD9},
        {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02},
        std::vector<std::uint8_t>(5000, 0xAB),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(codec.Decode(cases[i], 1 << 24), nullptr) << "case " << i;
}

// SDL's allocations, watched for the largest single request.
std::atomic<std::size_t> gLargest{0};
SDL_malloc_func gMalloc;
SDL_calloc_func gCalloc;
SDL_realloc_func gRealloc;
SDL_free_func gFree;
void* WatchMalloc(size_t n) {
    if (n > gLargest) gLargest = n;
    return gMalloc(n);
}
void* WatchCalloc(size_t n, size_t s) {
    if (n * s > gLargest) gLargest = n * s;
    return gCalloc(n, s);
}
void* WatchRealloc(void* p, size_t n) {
    if (n > gLargest) gLargest = n;
    return gRealloc(p, n);
}

TEST(SdlImageCodec, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    SdlImageCodec codec;
    // A valid PNG header (with a correct checksum) that claims 40000 × 40000 pixels: decoding
    // it would ask for 6.4 GB.
    auto png = codec.EncodePng(SolidPicture(4, 4, 1, 2, 3));
    PutBe32(&png[16], 40000);
    PutBe32(&png[20], 40000);
    PutBe32(&png[29], Crc32(&png[12], 17));
    auto jpeg = Jpeg(SolidPicture(16, 16, 9, 9, 9));
    ASSERT_FALSE(jpeg.empty());
    const auto header = ReadImageHeader(jpeg.data(), jpeg.size());
    ASSERT_TRUE(header);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // the frame header: height, then width
            jpeg[i + 5] = 0x9C, jpeg[i + 6] = 0x40, jpeg[i + 7] = 0x9C, jpeg[i + 8] = 0x40;
            break;
        }
    ASSERT_EQ(ReadImageHeader(jpeg.data(), jpeg.size())->width, 40000u);

    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(WatchMalloc, WatchCalloc, WatchRealloc, gFree);
    gLargest = 0;
    EXPECT_EQ(codec.Decode(png, 4'000'000), nullptr);
    EXPECT_EQ(codec.Decode(jpeg, 4'000'000), nullptr);
    const std::size_t largest = gLargest;
    SDL_SetMemoryFunctions(gMalloc, gCalloc, gRealloc, gFree);
    EXPECT_LT(largest, std::size_t(1) << 20);
}

TEST(ReadImageHeader, FindsTheJpegFrameHeaderPastOtherSegments) {
    using B = std::vector<std::uint8_t>;
    const B sof = {0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0x40, 0x00, 0xF0, 0x03};  // progressive, 240 × 320
    auto with = [&](B prefix) {
        prefix.insert(prefix.end(), sof.begin(), sof.end());
        prefix.resize(prefix.size() + 12);
        return prefix;
    };
    const struct { const char* what; B bytes; bool found; } cases[] = {
        {"frame header first", with({0xFF, 0xD8}), true},
        {"after an APP0 segment", with({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46}), true},
        {"after fill bytes", with({0xFF, 0xD8, 0xFF, 0xFF, 0xFF}), true},
        {"a table segment is not a frame", with({0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x00}), true},
        {"segment length runs off the end", {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0x00}, false},
        {"segment length below its own size", with({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}), false},
        {"garbage between segments", with({0xFF, 0xD8, 0x12}), false},
        {"frame header cut short", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08}, false},
    };
    for (const auto& c : cases) {
        const auto h = ReadImageHeader(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(h.has_value(), c.found) << c.what;
        if (h) {
            EXPECT_EQ(h->width, 240u) << c.what;
            EXPECT_EQ(h->height, 320u) << c.what;
        }
    }
}

TEST(SdlImageCodec, LoadFileScalesDownToTheLongerSide) {
    test::TempDir dir;
    SdlImageCodec codec;
    Picture p = SolidPicture(100, 50, 0, 0, 0);
    for (int y = 0; y < 50; ++y)  // left half white, right half black
        for (int x = 0; x < 50; ++x) std::fill_n(p.rgba.begin() + (y * 100 + x) * 4, 3, 255);
    const auto png = codec.EncodePng(p);
    const auto file = dir / "photo.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    auto small = codec.LoadFile(file.string(), 20);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 20);
    EXPECT_EQ(small->height, 10);
    EXPECT_EQ(small->rgba[(5 * 20 + 2) * 4], 255);   // left stays white
    EXPECT_EQ(small->rgba[(5 * 20 + 17) * 4], 0);    // right stays black
    auto whole = codec.LoadFile(file.string(), 512);  // never scaled up
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 100);
    EXPECT_EQ(codec.LoadFile((dir / "missing.png").string(), 512), nullptr);
    EXPECT_EQ(codec.LoadFile(dir.Write("notes.png", "not a picture").string(), 512), nullptr);
}

TEST(ScaleDown, AveragesWhatItMerges) {
    Picture p = SolidPicture(4, 2, 0, 0, 0, 255);
    for (int i : {0, 2, 4, 6}) p.rgba[std::size_t(i) * 4] = 200;  // every other column red
    const Picture half = ScaleDown(p, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], 100);
    EXPECT_EQ(half.rgba[4], 100);
    Picture broken = p;
    broken.rgba.pop_back();
    EXPECT_EQ(ScaleDown(broken, 2).width, 0);
}

}  // namespace
}  // namespace vd
