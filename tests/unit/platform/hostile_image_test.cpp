// Pictures made to hurt: other players' avatars are outside bytes, relayed to everyone at the
// table. Each hostile one gives no picture, one log line, and returns well inside a frame.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/avatar_read.h"
#include "engine/base64.h"
#include "engine/log.h"
#include "platform/sdl/image_decoders.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/test/fake_image_codec.h"
#include "unit/platform/hostile_images.h"

namespace vd {
namespace {

using namespace test;  // the picture builders

// Feeds damaged, oversized and mislabelled pictures to the SDL codec and checks that each is
// refused quickly with one log line. The fixture gathers log lines of every level in lines, and a
// test that decodes more than once clears it in between, so that a count belongs to one attempt.
// The capture holds the fixture's this, so TearDown has to release it before the fixture is
// destroyed. The ImageDecoders tests go below the codec and call the format sniffing and the PNG
// and JPEG decoders directly, to pin down colour conversion, the pixel cap and shrinking.
class HostileImage : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetCapture([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { log::SetCapture(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(HostileImage, EachGivesNoPictureOneLogLineAndReturnsWithinAFrame) {
    SdlImageCodec codec;
    const Bytes jpeg = Jpeg(64, 64);
    const Bytes png = codec.EncodePng(test::SolidPicture(64, 64, 5, 6, 7));
    // Shows first that the encoders work here and that 64 × 64 is within the cap. Without this,
    // every case made from these two could be refused for the wrong reason.
    ASSERT_TRUE(codec.Decode(png, kMaxAvatarPixels) && codec.Decode(jpeg, kMaxAvatarPixels)) << "the untouched ones decode";
    // Built before any clock starts: the bomb alone deflates 20000 × 2501 bytes, about 50 MB of
    // zeros, which must not count as decoding time.
    const auto cases = HostileImages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        const auto start = std::chrono::steady_clock::now();
        const auto picture = codec.Decode(c.bytes, kMaxAvatarPixels);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(picture, nullptr);
        EXPECT_LT(took, kFrameBudget);
        // An ASSERT, because the next line reads lines[0]. There, rfind with position 0 can match
        // only at the start, which makes it a prefix test.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("images: picture refused: ", 0), 0u) << lines[0];
    }
}

TEST_F(HostileImage, ARelayedAvatarOfVectorTextIsNoAvatar) {
    SdlImageCodec codec;
    // The frame header in these bytes says 64 × 64 while the text behind it asks for 24000 ×
    // 24000, so a size check on the header alone would let it pass.
    const std::string relayed = Base64Encode(JpegThenVectorText(24000));
    EXPECT_LT(relayed.size(), 300u) << "about 190 characters of Base64 are enough";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AvatarRead(codec, relayed, "avatarStr"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kFrameBudget);
    // One line for the whole path: the avatar reader and the codec must not both report the same
    // refusal.
    EXPECT_EQ(lines.size(), 1u);
    lines.clear();
    EXPECT_EQ(AvatarRead(codec, "not Base64!", "avatarStr"), nullptr);
    EXPECT_EQ(lines.size(), 1u) << "text that is no Base64 says so once too";
}

TEST(ImageDecoders, TheSignatureAloneChoosesTheDecoder) {
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    EXPECT_FALSE(SniffImageFormat(gif.data(), gif.size()));
    const Bytes svg = {'<', 's', 'v', 'g', '>'};
    EXPECT_FALSE(SniffImageFormat(svg.data(), svg.size()));
    const Bytes png = Png(2, 2, 2, 2);
    EXPECT_EQ(SniffImageFormat(png.data(), png.size()), ImageFormat::Png);
    // The limits are the pixel cap and the side wanted, where 0 asks for no shrinking. The cap is
    // far above 2 × 2, so only the format can be the reason for failing.
    const auto asJpeg = DecodeJpeg(png.data(), png.size(), {1 << 20, 0});
    EXPECT_FALSE(asJpeg.picture) << "a PNG handed to the JPEG decoder is not decoded anyway";
    EXPECT_NE(asJpeg.failure.find("JPEG"), std::string::npos) << asJpeg.failure;
}

TEST(ImageDecoders, APngOfEveryColourTypeComesOutAsRgba) {
    // Grey 1-bit, palette with transparency, grey + alpha 16-bit: each 3 × 2.
    auto build = [](std::uint8_t depth, std::uint8_t colour, Bytes raw, std::vector<std::pair<const char*, Bytes>> extra) {
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Chunk(png, "IHDR", Ihdr(3, 2, depth, colour));
        for (auto& [type, data] : extra) Chunk(png, type, data);
        Chunk(png, "IDAT", Deflate(raw));
        Chunk(png, "IEND", {});
        return png;
    };
    // Each row starts with a filter byte of 0, then holds its three pixels in the top bits: 101
    // gives white, black, white.
    const Bytes grey = build(1, 0, {0, 0b10100000, 0, 0b01000000}, {});
    // The rows are the palette indexes 0 1 0 and 1 1 1. tRNS has one entry, so index 0 gets alpha
    // 0x80 and index 1, which has none, comes out opaque.
    const Bytes palette = build(8, 3, {0, 0, 1, 0, 0, 1, 1, 1}, {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tRNS", {0x80}}});
    // A pixel takes four bytes here, two of grey and two of alpha, so a row is 1 + 12 bytes. The
    // first pixel is white and fully transparent, the last black and opaque. The zTXt chunk is
    // compressed text the decoder has to get past on its way to the pixels.
    const Bytes greyAlpha16 = build(16, 4, {0, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
                                    {{"zTXt", Bytes{'k', 0, 0, 0x78, 0x9C, 0x03, 0, 0, 0, 0, 1}}});
    const auto g = DecodePng(grey.data(), grey.size(), {6, 0});
    ASSERT_TRUE(g.picture) << g.failure;
    EXPECT_EQ(Bytes(g.picture->rgba.begin(), g.picture->rgba.begin() + 8), (Bytes{255, 255, 255, 255, 0, 0, 0, 255}));
    const auto p = DecodePng(palette.data(), palette.size(), {6, 0});
    ASSERT_TRUE(p.picture) << p.failure;
    EXPECT_EQ(Bytes(p.picture->rgba.begin(), p.picture->rgba.begin() + 8), (Bytes{10, 20, 30, 0x80, 40, 50, 60, 255}));
    const auto ga = DecodePng(greyAlpha16.data(), greyAlpha16.size(), {6, 0});
    ASSERT_TRUE(ga.picture) << ga.failure;
    EXPECT_EQ(Bytes(ga.picture->rgba.begin(), ga.picture->rgba.begin() + 4), (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(ga.picture->rgba.back(), 255);
    EXPECT_FALSE(DecodePng(grey.data(), grey.size(), {5, 0}).picture) << "one pixel over the cap";
}

TEST(ImageDecoders, ALargeJpegShrinksWhileDecodingButNeverBelowTheAskedSide) {
    const Bytes jpeg = Jpeg(800, 400);
    ASSERT_FALSE(jpeg.empty());
    // An eighth of 800 is exactly the 100 asked for, so the strongest shrink is still allowed.
    const auto eighth = DecodeJpeg(jpeg.data(), jpeg.size(), {800 * 400, 100});
    ASSERT_TRUE(eighth.picture) << eighth.failure;
    EXPECT_EQ(eighth.picture->width, 100);
    EXPECT_EQ(eighth.picture->height, 50);
    // A quarter would give 200, below the 300 asked for, so the decoder has to stop at half.
    const auto half = DecodeJpeg(jpeg.data(), jpeg.size(), {800 * 400, 300});
    ASSERT_TRUE(half.picture);
    EXPECT_EQ(half.picture->width, 400);
    const auto whole = DecodeJpeg(jpeg.data(), jpeg.size(), {800 * 400, 0});
    ASSERT_TRUE(whole.picture);
    EXPECT_EQ(whole.picture->width, 800);
}

}  // namespace
}  // namespace vd
