#include "scene/roulette_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scene/paint.h"

namespace vd::layout {
namespace {

constexpr float kPi = 3.14159265f;
constexpr Rgba kGoldLight{1, 0.86f, 0.42f, 1};
constexpr Rgba kGoldDeep{0.72f, 0.50f, 0.16f, 1};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Degrees clockwise from the top of the point (x, y) about the picture's centre (y down).
float Clockwise(float x, float y) {
    float a = std::atan2(x - 0.5f, 0.5f - y) * 180 / kPi;
    return a < 0 ? a + 360 : a;
}

}  // namespace

SpriteRef WheelDisc(const std::array<Color, kWheelPockets>& pocketColours) {
    // Painting the disc takes a moment: each colouring is painted once and shared by every
    // scene that asks for it again (pictures never change once painted).
    static std::vector<std::pair<std::array<Color, kWheelPockets>, SpriteRef>> painted;
    for (const auto& [colours, sprite] : painted)
        if (colours == pocketColours) return sprite;
    SpriteRef disc = Paint("wheelDisc", 512, [pocketColours](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > 0.5f) return kClear;
        // The rim: gold, lit from the upper left.
        if (d > kWheelRing) return Mix(kGoldDeep, kGoldLight, std::clamp(0.5f + (0.5f - y) - (x - 0.5f), 0.0f, 1.0f));
        if (d < kWheelHub) {
            if (d > kWheelHub - 0.012f) return kGoldLight;  // the ring round the hub
            const float shade = 0.10f + 0.10f * d / kWheelHub;
            return Rgba{shade * 0.9f, shade * 0.6f, shade * 1.3f, 1};
        }
        // A pocket, centred on its slot; gold seams between pockets.
        constexpr float kPocket = 360.0f / kWheelPockets;
        const float a = std::fmod(Clockwise(x, y) + kPocket / 2, 360.0f);
        const int k = std::min(static_cast<int>(a / kPocket), kWheelPockets - 1);
        const float fromSeam = std::min(a - kPocket * static_cast<float>(k), kPocket * static_cast<float>(k + 1) - a);
        if (fromSeam * kPi / 180 * d < 0.005f) return kGoldLight;
        const Color c = pocketColours[static_cast<std::size_t>(k)];
        // Each pocket a little darker towards the hub, as if sunk into the wheel.
        const float depth = 0.8f + 0.2f * (d - kWheelHub) / (kWheelRing - kWheelHub);
        return Rgba{c.r * depth, c.g * depth, c.b * depth, 1};
    });
    painted.emplace_back(pocketColours, disc);
    return disc;
}

SpriteRef WheelLight() {
    static const SpriteRef light = Paint("wheelLight", 96, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > 0.5f) return kClear;
        if (d > 0.44f) return Rgba{1, 0.9f, 0.5f, (0.5f - d) / 0.06f};  // soft outer edge
        if (d > 0.37f) return Rgba{1, 0.95f, 0.7f, 1};                   // the bright ring
        return Rgba{0.95f, 0.6f, 0.1f, 0.6f + 0.3f * d / 0.37f};           // the warm middle
    });
    return light;
}

SpriteRef WheelGlow() {
    static const SpriteRef glow = Paint("wheelGlow", 128, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f) / 0.5f;
        if (d > 1) return kClear;
        return Rgba{1, 0.85f - 0.2f * d, 0.35f - 0.2f * d, 0.9f * (1 - d * d)};
    });
    return glow;
}

SpriteRef Chip() {
    static const SpriteRef chip = Paint("chip", 64, [](float x, float y) {
        const float d = Distance(x, y, 0.5f, 0.5f);
        if (d > 0.47f) {
            // A faint shadow to the lower right.
            return Distance(x, y, 0.53f, 0.54f) < 0.47f ? Rgba{0, 0, 0, 0.35f} : kClear;
        }
        constexpr Rgba kBody{0.98f, 0.74f, 0.18f, 1};
        if (d > 0.35f) {
            // The edge: eight white spots, none straight below the middle.
            const float a = std::fmod(Clockwise(x, y), 45.0f);
            return a > 12 && a < 33 ? Rgba{1, 1, 0.96f, 1} : Mix(kBody, kGoldDeep, 0.25f);
        }
        if (d > 0.32f) return Rgba{1, 0.95f, 0.8f, 1};  // the inlay's ring
        return kBody;
    });
    return chip;
}

}  // namespace vd::layout
