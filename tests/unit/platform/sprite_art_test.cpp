// The window's own pictures: seven distinct, opaque roulette skins, and nothing for other names.

#include "platform/sdl/sprite_art.h"

#include <gtest/gtest.h>

#include <string>

namespace vd::sdl {
namespace {

TEST(SpriteArt, SevenSkinsEachOfItsOwnColour) {
    std::vector<std::shared_ptr<const Picture>> skins;
    for (int i = 0; i < 7; ++i) {
        auto skin = PaintNamedSprite("rouletteSkin" + std::to_string(i));
        ASSERT_TRUE(skin) << i;
        ASSERT_EQ(skin->rgba.size(), std::size_t(skin->width) * skin->height * 4);
        EXPECT_GT(skin->width * 16, skin->height * 8) << "portrait, as the screen";
        for (std::size_t p = 3; p < skin->rgba.size(); p += 4) ASSERT_EQ(skin->rgba[p], 255) << "opaque";
        skins.push_back(skin);
    }
    // The middle pixel of each differs from every other skin's.
    const auto middle = [](const Picture& p) {
        const std::size_t at = (std::size_t(p.height / 2) * p.width + std::size_t(p.width / 2)) * 4;
        return std::tuple(p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]);
    };
    for (std::size_t a = 0; a < skins.size(); ++a)
        for (std::size_t b = a + 1; b < skins.size(); ++b) EXPECT_NE(middle(*skins[a]), middle(*skins[b])) << a << " " << b;
    for (const char* name : {"rouletteSkin7", "rouletteSkin", "rouletteSkin-1", "rouletteSkin10", "", "token_red"})
        EXPECT_FALSE(PaintNamedSprite(name)) << name;
}

}  // namespace
}  // namespace vd::sdl
