#pragma once
// Where the 540 x 960 portrait canvas sits in a window of any size: as large as fits, centred,
// its aspect kept, with bars on the sides that are left over. High-density screens give the
// window more pixels than screen points; drawing uses the pixels, so text stays sharp, and a
// tap's position in points is scaled to pixels before it is mapped back to the scene.

#include <algorithm>
#include <cstdint>

#include "engine/math.h"
#include "platform/sdl/input.h"

namespace vd::sdl {

// The colour of the bars beside the canvas (0..255 a channel): a dark shade of the menus'.
struct BarColour {
    std::uint8_t r, g, b;
};
inline constexpr BarColour kBarColour{10, 6, 20};

// The canvas's top-left corner and its scale, in output pixels.
struct Placement {
    float x = 0;
    float y = 0;
    float scale = 1;
    friend bool operator==(const Placement&, const Placement&) = default;
};

inline Placement FitCanvas(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    const float scale = std::min(float(outputWidth) / kCanvasWidth, float(outputHeight) / kCanvasHeight);
    return {(float(outputWidth) - kCanvasWidth * scale) / 2, (float(outputHeight) - kCanvasHeight * scale) / 2, scale};
}

// A point of the window, in the window's own units, to scene units. `pixelsPerPoint` is the
// output's pixels over the window's size in points (1 on an ordinary screen).
inline Vec2 SceneFromWindow(const Placement& at, Vec2 point, Vec2 pixelsPerPoint) {
    const float px = point.x * pixelsPerPoint.x, py = point.y * pixelsPerPoint.y;
    const float scale = at.scale > 0 ? at.scale : 1;
    return SceneFromCanvas((px - at.x) / scale, (py - at.y) / scale);
}

}  // namespace vd::sdl
