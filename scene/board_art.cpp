#include "scene/board_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scene/layout_kit.h"

namespace vd::layout {
namespace {

struct Rgba {
    float r, g, b, a;
};

// Rasterises `shade` (coordinates 0..1 across the picture, y down) with 4 x 4 samples per
// pixel, so round edges come out smooth.
SpriteRef Paint(std::string name, int size, const std::function<Rgba(float x, float y)>& shade) {
    auto picture = std::make_shared<Picture>();
    picture->width = size;
    picture->height = size;
    picture->rgba.resize(static_cast<std::size_t>(size) * size * 4);
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (px + (sx + 0.5f) / kSamples) / size;
                    const float y = (py + (sy + 0.5f) / kSamples) / size;
                    const Rgba c = shade(x, y);
                    sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a;
                }
            std::uint8_t* out = &picture->rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            const float a = sum.a / (kSamples * kSamples);
            const auto channel = [&](float premultiplied) {
                return static_cast<std::uint8_t>(std::clamp(sum.a > 0 ? premultiplied / sum.a : 0.0f, 0.0f, 1.0f) * 255);
            };
            out[0] = channel(sum.r), out[1] = channel(sum.g), out[2] = channel(sum.b);
            out[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->picture = std::move(picture);
    return sprite;
}

float Distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kInk{0.08f, 0.08f, 0.1f, 1};

// Pip places on a 3 x 3 grid (0..2), per face.
constexpr int kPips[6][6][2] = {
    {{1, 1}},
    {{0, 0}, {2, 2}},
    {{0, 0}, {1, 1}, {2, 2}},
    {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
    {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
    {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
};

SpriteRef PaintDieFace(int face) {
    return Paint("die" + std::to_string(face + 1), 48, [face](float x, float y) {
        // A rounded square.
        const float qx = std::max(std::abs(x - 0.5f) - 0.36f, 0.0f), qy = std::max(std::abs(y - 0.5f) - 0.36f, 0.0f);
        if (std::hypot(qx, qy) > 0.12f) return kClear;
        for (int p = 0; p < face + 1; ++p) {
            const float cx = 0.24f + 0.26f * static_cast<float>(kPips[face][p][0]);
            const float cy = 0.24f + 0.26f * static_cast<float>(kPips[face][p][1]);
            if (Distance(x, y, cx, cy) < 0.085f) return kInk;
        }
        return kWhite;
    });
}

SpriteRef PaintBotFace(int i) {
    static constexpr Rgba kTones[kBotPictures] = {
        {0.36f, 0.55f, 0.85f, 1}, {0.85f, 0.45f, 0.30f, 1}, {0.40f, 0.70f, 0.45f, 1}, {0.75f, 0.40f, 0.75f, 1},
        {0.90f, 0.70f, 0.25f, 1}, {0.30f, 0.70f, 0.75f, 1}, {0.60f, 0.60f, 0.65f, 1}, {0.85f, 0.35f, 0.50f, 1},
    };
    const Rgba tone = kTones[i];
    return Paint("bot" + std::to_string(i), 64, [tone, i](float x, float y) {
        // A round-headed robot: antenna, eyes, and a mouth that differs from bot to bot.
        if (std::abs(x - 0.5f) < 0.02f && y > 0.06f && y < 0.2f) return kInk;
        if (Distance(x, y, 0.5f, 0.06f) < 0.05f) return kInk;
        if (Distance(x, y, 0.5f, 0.55f) > 0.38f) return kClear;
        if (Distance(x, y, 0.36f, 0.48f) < 0.07f || Distance(x, y, 0.64f, 0.48f) < 0.07f) return kWhite;
        const float mouthWidth = 0.12f + 0.02f * static_cast<float>(i % 4);
        if (std::abs(y - 0.7f) < 0.03f && std::abs(x - 0.5f) < mouthWidth) return kInk;
        return tone;
    });
}

SpriteRef PaintSeatAvatar(int seat) {
    const Color c = palette::kSeat[seat];
    const Rgba figure{c.r, c.g, c.b, 1};
    return Paint("avatarImg" + std::to_string(seat), 64, [figure](float x, float y) {
        if (Distance(x, y, 0.5f, 0.36f) < 0.17f) return figure;           // head
        if (y > 0.6f && Distance(x, y, 0.5f, 0.98f) < 0.4f) return figure;  // shoulders
        return Rgba{0.92f, 0.92f, 0.95f, 1};
    });
}

// Each list of pictures is drawn once per process and shared by every scene: pictures never
// change once drawn.
template <std::size_t N, class Make>
std::array<SpriteRef, N> DrawAll(Make make) {
    std::array<SpriteRef, N> all{};
    for (std::size_t i = 0; i < N; ++i) all[i] = make(static_cast<int>(i));
    return all;
}

}  // namespace

SpriteRef DieFace(int pips) {
    static const auto faces = DrawAll<6>(PaintDieFace);
    return faces[static_cast<std::size_t>(std::clamp(pips, 1, 6) - 1)];
}

SpriteRef TokenDisc() {
    static const SpriteRef disc = Paint("token", 32, [](float x, float y) {
        const float d = Distance(x, y, 0.47f, 0.46f);
        if (d > 0.43f) {
            // A soft shadow falling to the lower right (black stays black under any tint).
            const float s = Distance(x, y, 0.53f, 0.54f);
            return s < 0.44f ? Rgba{0, 0, 0, 0.35f * (1 - s / 0.44f) + 0.1f} : kClear;
        }
        if (d > 0.35f) return Rgba{0.55f, 0.55f, 0.55f, 1};
        if (d < 0.15f) return Rgba{0.8f, 0.8f, 0.8f, 1};
        return kWhite;
    });
    return disc;
}

SpriteRef Ring() {
    static const SpriteRef ring = Paint("ring", 40, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        return d > 0.36f && d < 0.48f ? kWhite : kClear;
    });
    return ring;
}

SpriteRef BotFace(int i) {
    static const auto faces = DrawAll<kBotPictures>(PaintBotFace);
    return faces[static_cast<std::size_t>(std::clamp(i, 0, kBotPictures - 1))];
}

SpriteRef SeatAvatar(int seat) {
    static const auto avatars = DrawAll<kSeats>(PaintSeatAvatar);
    return avatars[static_cast<std::size_t>(std::clamp(seat, 0, kSeats - 1))];
}

SpriteRef SafeStar() {
    static const SpriteRef star = Paint("safeStar", 40, [](float x, float y) {
        // A five-pointed star: folded into one half-point (tip along +x, notch at 36 degrees),
        // a point is inside when it lies on the centre's side of the edge from tip to notch.
        constexpr float kPi = 3.14159265f, kHalf = kPi / 5, kTip = 0.47f, kNotch = 0.19f;
        const float dx = x - 0.5f, dy = 0.5f - y;
        const float d = std::hypot(dx, dy);
        const float phi = std::fabs(std::fmod(std::atan2(dx, dy) + 2 * kPi + kHalf, 2 * kHalf) - kHalf);
        const float px = d * std::cos(phi), py = d * std::sin(phi);
        const float nx = kNotch * std::cos(kHalf) - kTip, ny = kNotch * std::sin(kHalf);
        return nx * py - ny * (px - kTip) >= 0 ? kWhite : kClear;
    });
    return star;
}

SpriteRef EmptySlot() {
    static const SpriteRef empty = Paint("emptySearch", 64, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > 0.46f) return kClear;
        if (d > 0.40f) return Rgba{0.7f, 0.7f, 0.75f, 1};
        return Rgba{0.35f, 0.32f, 0.45f, 1};
    });
    return empty;
}

}  // namespace vd::layout
