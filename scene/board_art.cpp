#include "scene/board_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scene/layout_kit.h"
#include "scene/paint.h"

namespace vd::layout {
namespace {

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
    return Paint("die" + std::to_string(face + 1), 64, [face](float x, float y) {
        // A rounded square with a slightly darker bevel along its edge.
        const float qx = std::max(std::abs(x - 0.5f) - 0.36f, 0.0f), qy = std::max(std::abs(y - 0.5f) - 0.36f, 0.0f);
        const float out = std::hypot(qx, qy);
        if (out > 0.12f) return kClear;
        for (int p = 0; p < face + 1; ++p) {
            const float cx = 0.24f + 0.26f * static_cast<float>(kPips[face][p][0]);
            const float cy = 0.24f + 0.26f * static_cast<float>(kPips[face][p][1]);
            if (Distance(x, y, cx, cy) < 0.085f) return kInk;
        }
        return out > 0.075f ? Rgba{0.82f, 0.82f, 0.84f, 1} : kWhite;
    });
}

// A round badge behind a face: a light disc filling the picture, so every avatar is one circle.
constexpr float kBadge = 0.5f;

SpriteRef PaintBotFace(int i) {
    static constexpr Rgba kTones[kBotPictures] = {
        {0.36f, 0.55f, 0.85f, 1}, {0.85f, 0.45f, 0.30f, 1}, {0.40f, 0.70f, 0.45f, 1}, {0.75f, 0.40f, 0.75f, 1},
        {0.90f, 0.70f, 0.25f, 1}, {0.30f, 0.70f, 0.75f, 1}, {0.60f, 0.60f, 0.65f, 1}, {0.85f, 0.35f, 0.50f, 1},
    };
    const Rgba tone = kTones[i];
    const Rgba ground{0.55f + 0.45f * tone.r, 0.55f + 0.45f * tone.g, 0.55f + 0.45f * tone.b, 1};
    return Paint("bot" + std::to_string(i), 128, [tone, ground, i](float x, float y) {
        if (Distance(x, y, 0.5f, 0.5f) > kBadge) return kClear;
        // A round-headed robot: antenna, eyes, and a mouth that differs from bot to bot.
        if (std::abs(x - 0.5f) < 0.018f && y > 0.13f && y < 0.25f) return kInk;
        if (Distance(x, y, 0.5f, 0.13f) < 0.045f) return kInk;
        const float head = Distance(x, y, 0.5f, 0.56f);
        if (head > 0.31f) return ground;
        if (head > 0.285f) return Rgba{tone.r * 0.7f, tone.g * 0.7f, tone.b * 0.7f, 1};
        if (Distance(x, y, 0.39f, 0.5f) < 0.06f || Distance(x, y, 0.61f, 0.5f) < 0.06f) return kWhite;
        const float mouthWidth = 0.10f + 0.02f * static_cast<float>(i % 4);
        if (std::abs(y - 0.68f) < 0.025f && std::abs(x - 0.5f) < mouthWidth) return kInk;
        return tone;
    });
}

SpriteRef PaintSeatAvatar(int seat) {
    const Color c = palette::kSeat[seat];
    const Rgba figure{c.r, c.g, c.b, 1};
    return Paint("avatarImg" + std::to_string(seat), 128, [figure](float x, float y) {
        if (Distance(x, y, 0.5f, 0.5f) > kBadge) return kClear;
        if (Distance(x, y, 0.5f, 0.38f) < 0.15f) return figure;            // head
        if (y > 0.6f && Distance(x, y, 0.5f, 0.95f) < 0.33f) return figure;  // shoulders
        return Rgba{0.93f, 0.93f, 0.96f, 1};
    });
}

// A white star of `points` points, its notches `notch` from the centre (the tips 0.47): folded
// into one half-point (tip along +x), a point is inside when it lies on the centre's side of the
// edge from tip to notch.
SpriteRef PaintStar(std::string name, int points, float notch) {
    return Paint(std::move(name), 64, [points, notch](float x, float y) {
        constexpr float kPi = 3.14159265f, kTip = 0.47f;
        const float half = kPi / static_cast<float>(points);
        const float dx = x - 0.5f, dy = 0.5f - y;
        const float d = std::hypot(dx, dy);
        const float phi = std::fabs(std::fmod(std::atan2(dx, dy) + 2 * kPi + half, 2 * half) - half);
        const float px = d * std::cos(phi), py = d * std::sin(phi);
        const float nx = notch * std::cos(half) - kTip, ny = notch * std::sin(half);
        return nx * py - ny * (px - kTip) >= 0 ? kWhite : kClear;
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
    static const SpriteRef disc = Paint("token", 64, [](float x, float y) {
        const float d = Distance(x, y, 0.47f, 0.46f);
        if (d > 0.42f) {
            // A soft shadow falling to the lower right (black stays black under any tint).
            const float s = Distance(x, y, 0.53f, 0.54f);
            return s < 0.45f ? Rgba{0, 0, 0, 0.4f * (1 - s / 0.45f) + 0.1f} : kClear;
        }
        if (d > 0.35f) return Rgba{0.55f, 0.55f, 0.55f, 1};            // the rim
        if (d > 0.15f && d < 0.19f) return Rgba{0.72f, 0.72f, 0.72f, 1};  // the groove round the raised centre
        if (d < 0.15f) return Distance(x, y, 0.43f, 0.42f) < 0.06f ? Rgba{1, 1, 1, 1} : Rgba{0.9f, 0.9f, 0.9f, 1};
        return kWhite;
    });
    return disc;
}

SpriteRef Ring() {
    static const SpriteRef ring = Paint("ring", 80, [](float x, float y) {
        // Ten dashes, so that the ring is seen to turn.
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d <= 0.36f || d >= 0.48f) return kClear;
        const float turn = std::atan2(y - 0.5f, x - 0.5f) / (2 * 3.14159265f) + 1;
        return std::fmod(turn * 10, 1.0f) < 0.7f ? kWhite : kClear;
    });
    return ring;
}

SpriteRef BoardCentre() {
    static const SpriteRef centre = Paint("boardCentre", 256, [](float x, float y) {
        const float dx = x - 0.5f, dy = y - 0.5f;
        // Thin white seams along the diagonals, where two triangles meet.
        if (std::abs(std::abs(dx) - std::abs(dy)) < 0.012f) return kWhite;
        // Whose triangle: the side of the square the point faces (y grows downwards).
        int seat;
        float reach;  // 0 in the middle, 0.5 at the square's edge
        if (std::abs(dy) > std::abs(dx)) seat = dy > 0 ? 0 : 2, reach = std::abs(dy);
        else seat = dx < 0 ? 1 : 3, reach = std::abs(dx);
        const Color c = palette::kSeat[seat];
        const float shade = 0.82f + 0.18f * reach / 0.5f;  // deeper towards the middle, where the tokens end
        return Rgba{c.r * shade, c.g * shade, c.b * shade, 1};
    });
    return centre;
}

SpriteRef YardSpot() {
    static const SpriteRef spot = Paint("yardSpot", 64, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > 0.47f) return kClear;
        if (d > 0.42f) return Rgba{0.78f, 0.78f, 0.78f, 1};
        if (d > 0.29f) return kWhite;
        // The sunken middle: the cream shows through, with a faint shadow along the ring's inside.
        return d > 0.25f ? Rgba{0, 0, 0, 0.12f} : kClear;
    });
    return spot;
}

SpriteRef StartArrow() {
    static const SpriteRef arrow = Paint("startArrow", 48, [](float x, float y) {
        const float dx = std::abs(x - 0.5f);
        if (y > 0.14f && y < 0.52f && dx < (y - 0.14f) * 0.9f) return kWhite;  // the head
        if (y >= 0.52f && y < 0.86f && dx < 0.11f) return kWhite;              // the shaft
        return kClear;
    });
    return arrow;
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
    static const SpriteRef star = PaintStar("safeStar", 8, 0.3f);
    return star;
}

SpriteRef Star() {
    static const SpriteRef star = PaintStar("star", 5, 0.19f);
    return star;
}

SpriteRef EmptySlot() {
    static const SpriteRef empty = Paint("emptySearch", 128, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > kBadge) return kClear;
        // A dim badge with a question of a figure: who will sit here.
        if (Distance(x, y, 0.5f, 0.38f) < 0.15f || (y > 0.6f && Distance(x, y, 0.5f, 0.95f) < 0.33f))
            return Rgba{0.45f, 0.42f, 0.58f, 1};
        return Rgba{0.30f, 0.27f, 0.42f, 1};
    });
    return empty;
}

SpriteRef AvatarMask() {
    static const SpriteRef mask = Paint("avatarMask", 128, [](float x, float y) {
        return Distance(x, y, 0.5f, 0.5f) > 0.47f ? kWhite : kClear;
    });
    return mask;
}

SpriteRef AvatarFrame() {
    static const SpriteRef frame = Paint("avatarFrame", 128, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        return d > 0.44f && d < 0.5f ? kWhite : kClear;
    });
    return frame;
}

void FrameAvatar(GameObject& avatar, Color ground, Color rim) {
    const Vec2 side = avatar.size();
    Box(avatar, "mask", {0, 0}, side, ground).Get<Image>()->sprite = AvatarMask();
    Box(avatar, "frame", {0, 0}, side, rim).Get<Image>()->sprite = AvatarFrame();
}

SpriteRef Halo() {
    static const SpriteRef halo = Paint("halo", 128, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > 0.5f || d < 0.27f) return kClear;
        const float t = (d - 0.34f) / (d < 0.34f ? 0.05f : 0.13f);
        return Rgba{1, 1, 1, std::exp(-t * t * 2.5f)};
    });
    return halo;
}

SpriteRef TurnRing() {
    static const SpriteRef ring = Paint("turnRing", 224, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        return d > kTurnRingInner && d < kTurnRingOuter ? kWhite : kClear;
    });
    return ring;
}

}  // namespace vd::layout
