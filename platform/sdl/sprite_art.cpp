#include "platform/sdl/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vd::sdl {

namespace {

constexpr int kSkinWidth = 270, kSkinHeight = 480;  // half the canvas: smooth when scaled up

struct Skin {
    Color top, bottom;  // the cloth's colour at the top and the bottom of the screen
    Color weave;        // the diamond lines
};
constexpr Skin kSkins[] = {
    {{0.24f, 0.15f, 0.45f, 1}, {0.07f, 0.04f, 0.15f, 1}, {0.55f, 0.40f, 0.85f, 1}},  // night purple
    {{0.08f, 0.40f, 0.24f, 1}, {0.02f, 0.14f, 0.08f, 1}, {0.40f, 0.80f, 0.50f, 1}},  // green baize
    {{0.50f, 0.08f, 0.12f, 1}, {0.16f, 0.02f, 0.05f, 1}, {0.95f, 0.45f, 0.40f, 1}},  // crimson
    {{0.08f, 0.22f, 0.50f, 1}, {0.02f, 0.06f, 0.18f, 1}, {0.45f, 0.70f, 1.00f, 1}},  // ocean
    {{0.50f, 0.34f, 0.08f, 1}, {0.16f, 0.09f, 0.02f, 1}, {1.00f, 0.82f, 0.35f, 1}},  // amber
    {{0.05f, 0.38f, 0.40f, 1}, {0.01f, 0.12f, 0.14f, 1}, {0.40f, 0.90f, 0.85f, 1}},  // teal
    {{0.16f, 0.16f, 0.19f, 1}, {0.04f, 0.04f, 0.06f, 1}, {1.00f, 0.35f, 0.70f, 1}},  // charcoal, neon
};

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

std::shared_ptr<const Picture> PaintSkin(const Skin& skin) {
    auto picture = std::make_shared<Picture>();
    picture->width = kSkinWidth;
    picture->height = kSkinHeight;
    picture->rgba.resize(std::size_t(kSkinWidth) * kSkinHeight * 4);
    for (int y = 0; y < kSkinHeight; ++y)
        for (int x = 0; x < kSkinWidth; ++x) {
            const float v = float(y) / (kSkinHeight - 1);
            // A light over the wheel, in the upper part of the screen.
            const float dx = (float(x) - kSkinWidth / 2.0f) / kSkinWidth, dy = (float(y) - kSkinHeight * 0.27f) / kSkinHeight;
            const float light = 0.35f * std::exp(-(dx * dx + dy * dy) * 9);
            // Diamond lines every 18 pixels, a pixel and a half wide.
            const float u = std::fmod(float(x + y), 18.0f), w = std::fmod(float(x - y + 4 * kSkinHeight), 18.0f);
            const float weave = (u < 1.5f || w < 1.5f) ? 0.10f : 0;
            std::uint8_t* px = &picture->rgba[(std::size_t(y) * kSkinWidth + std::size_t(x)) * 4];
            const float rgb[3] = {skin.top.r + (skin.bottom.r - skin.top.r) * v, skin.top.g + (skin.bottom.g - skin.top.g) * v,
                                  skin.top.b + (skin.bottom.b - skin.top.b) * v};
            const float lines[3] = {skin.weave.r, skin.weave.g, skin.weave.b};
            for (int c = 0; c < 3; ++c) px[c] = Byte((rgb[c] + light * lines[c]) * (1 - weave) + lines[c] * weave);
            px[3] = 255;
        }
    return picture;
}

}  // namespace

std::shared_ptr<const Picture> PaintNamedSprite(std::string_view name) {
    constexpr std::string_view kSkinPrefix = "rouletteSkin";
    if (name.size() == kSkinPrefix.size() + 1 && name.substr(0, kSkinPrefix.size()) == kSkinPrefix) {
        const int index = name.back() - '0';
        if (index >= 0 && index < int(std::size(kSkins))) return PaintSkin(kSkins[index]);
    }
    return nullptr;
}

}  // namespace vd::sdl
