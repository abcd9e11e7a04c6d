// Decoding untrusted pictures and encoding avatars.

#include "platform/sdl/sdl_image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/test/fake_image_codec.h"
#include "tests/support/temp_dir.h"

namespace vd {
namespace {

using test::SolidPicture;

// A picture with different corners, so a flipped or shifted decode shows.
Picture Corners(int w, int h) {
    Picture p = SolidPicture(w, h, 0, 0, 0, 255);
    // Writes the four bytes of one pixel: in a 7 × 5 picture the corner (6, 4) is pixel 34 and
    // starts at byte 136. Both sides must be at least 2, or the corners overwrite each other. The
    // corners with alpha 128 and 0 still carry full colour, so a decode that premultiplies or
    // clears transparent pixels shows as well.
    auto set = [&](int x, int y, std::initializer_list<std::uint8_t> c) {
        std::copy(c.begin(), c.end(), p.rgba.begin() + (std::size_t(y) * w + x) * 4);
    };
    set(0, 0, {255, 0, 0, 255});
    set(w - 1, 0, {0, 255, 0, 128});
    set(0, h - 1, {0, 0, 255, 0});
    set(w - 1, h - 1, {255, 255, 255, 255});
    return p;
}

std::vector<std::uint8_t> Jpeg(const Picture& picture) {
    // The surface borrows the pixels rather than copying them, so picture has to outlive it. SDL
    // wants a non-const pointer, hence the cast, but saving only reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<std::uint8_t> out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    // The 0 keeps rw open after saving, because its position, read on the next line, is the length
    // of the JPEG. It is closed by hand after that.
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
    // 7 × 5 is 35 pixels, exactly the limit.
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
    auto picture = codec.Decode(jpeg, 1000);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 32);
    ASSERT_EQ(picture->height, 16);
    // Row 8, column 16 of a picture 32 wide: pixel 272, byte 1088.
    const auto* mid = &picture->rgba[(8 * 32 + 16) * 4];
    // JPEG is lossy, so the colours only have to come close. It stores no alpha, so that has to be
    // filled in as exactly 255.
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
    // Spares the signature and header chunk, 8 + 25 bytes, and the 12-byte end chunk. The file
    // still starts and ends as a PNG, and only what lies between is wrong.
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
    // The limit is far above the 256 pixels of the 16 × 16 cases, so they fail for their content
    // and not their size. The index in the message tells which entry failed.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(codec.Decode(cases[i], 1 << 24), nullptr) << "case " << i;
}

TEST(SdlImageCodec, LoadFileScalesDownToTheLongerSide) {
    test::TempDir dir;
    SdlImageCodec codec;
    Picture p = SolidPicture(100, 50, 0, 0, 0);
    for (int y = 0; y < 50; ++y)  // left half white, right half black
        for (int x = 0; x < 50; ++x) std::fill_n(p.rgba.begin() + (y * 100 + x) * 4, 3, 255);
    const auto png = codec.EncodePng(p);
    const auto file = dir / "photo.png";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before LoadFile opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // The longer side goes from 100 to 20, a factor of five, and the height follows from 50 to 10.
    // The columns sampled below, 2 and 17, keep clear of the edge at column 10, where black and
    // white could mix.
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
    // Pixels 0 and 2 are in the first row, 4 and 6 in the second. Each 2 × 2 block therefore holds
    // two reds of 200 and two of 0, which average to 100.
    for (int i : {0, 2, 4, 6}) p.rgba[std::size_t(i) * 4] = 200;  // every other column red
    const Picture half = ScaleDown(p, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], 100);
    EXPECT_EQ(half.rgba[4], 100);
    Picture broken = p;
    // One byte short of width × height × 4. Such a picture gives an empty result instead of a read
    // past the end of its pixels.
    broken.rgba.pop_back();
    EXPECT_EQ(ScaleDown(broken, 2).width, 0);
}

}  // namespace
}  // namespace vd
