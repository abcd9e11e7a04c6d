// Avatars as the server relays them: Base64 text of a PNG or JPEG becomes a picture with its
// pivot at the lower left corner; anything else gives none.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include "core/avatar_read.h"
#include "engine/base64.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/test/fake_image_codec.h"

namespace vd {
namespace {

// Feeds AvatarRead Base64 text built from real image bytes and checks the sprite that comes back,
// first with the SDL codec and then with a fake one that records its decode calls. Jpeg makes the
// JPEG input: it wraps the picture's pixels in a surface, has SDL_image write into a fixed 64 KiB
// buffer and returns just the bytes written, or an empty vector when saving fails.
std::vector<std::uint8_t> Jpeg(const Picture& picture) {
    // The surface borrows the pixels instead of copying them, so the picture must outlive it;
    // SDL_FreeSurface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<std::uint8_t> out(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    const int rc = IMG_SaveJPG_RW(s, rw, 0, 95);
    // The write position is the length of the JPEG, and it has to be read before SDL_RWclose frees
    // the stream.
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0) out.clear();
    return out;
}

TEST(AvatarRead, APngOrAJpegInBase64IsAPictureAndNothingElseIs) {
    SdlImageCodec codec;
    const Picture face = test::SolidPicture(6, 4, 30, 160, 220);
    const std::string png = Base64Encode(codec.EncodePng(face));
    const std::string jpeg = Base64Encode(Jpeg(face));
    // Stops here if Jpeg came back empty, which the table would otherwise report as a refused
    // picture.
    ASSERT_GT(jpeg.size(), 10u);
    // The length is passed because the bytes contain zeros, at which a plain literal would end.
    const std::string gif = Base64Encode(std::string_view("GIF89a\x06\x00\x04\x00\x80\x00\x00", 13));
    const std::string bmp = Base64Encode(std::string_view("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00", 12));
    // The cut PNG keeps whole groups of four characters (100 would become 100 / 2 / 4 * 4 = 48),
    // so it is still well-formed Base64 and the image itself must be refused.
    const struct {
        const char* what;
        std::string text;
        bool picture;
    } cases[] = {
        {"a PNG", png, true},
        {"a JPEG", jpeg, true},
        {"a PNG cut short", png.substr(0, png.size() / 2 / 4 * 4), false},
        {"a GIF", gif, false},
        {"a BMP", bmp, false},
        {"not Base64", "iVBOR w0K!", false},
        {"URL-safe Base64", "-_-_", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SpriteRef sprite = AvatarRead(codec, c.text, "avatarStr");
        ASSERT_EQ(static_cast<bool>(sprite), c.picture);
        if (!sprite) continue;
        ASSERT_TRUE(sprite->picture);
        EXPECT_EQ(sprite->picture->width, 6);
        EXPECT_EQ(sprite->picture->height, 4);
        EXPECT_EQ(sprite->pivot, (Vec2{0, 0}));
        EXPECT_EQ(sprite->name, "avatarStr");
    }
    // Pixels are compared for the PNG alone, since JPEG is lossy.
    EXPECT_EQ(AvatarRead(codec, png, "avatarStr")->picture->rgba, face.rgba) << "a PNG keeps its pixels";
}

TEST(AvatarRead, AsksTheCodecForNoMoreThanTheAvatarCap) {
    test::FakeImageCodec codec;
    const std::string text = Base64Encode(codec.EncodePng(test::SolidPicture(2, 2, 1, 2, 3)));
    ASSERT_TRUE(AvatarRead(codec, text, "avatarStr"));
    ASSERT_EQ(codec.decodes.size(), 1u);
    EXPECT_EQ(codec.decodes[0], kMaxAvatarPixels);
}

}  // namespace
}  // namespace vd
