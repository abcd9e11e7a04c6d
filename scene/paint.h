#pragma once
// Pictures drawn in code for the scenes' art: a shading function over the unit square becomes a
// picture, smoothed at its edges by several samples per pixel.

#include <cmath>
#include <functional>
#include <string>

#include "engine/components.h"

namespace vd::layout {

struct Rgba {
    float r, g, b, a;
};

inline constexpr Rgba kClear{0, 0, 0, 0};
inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kInk{0.08f, 0.08f, 0.1f, 1};

// A square picture of `size` pixels named `name`, whose colour at (x, y) (0..1 across, y down)
// is `shade(x, y)`, with 4 x 4 samples per pixel.
SpriteRef Paint(std::string name, int size, const std::function<Rgba(float x, float y)>& shade);
// A picture of width x height pixels whose colour at (x, y), in pixels from the top left, is
// `shade(x, y)`, with the same samples.
SpriteRef PaintPixels(std::string name, int width, int height, const std::function<Rgba(float x, float y)>& shade);

inline float Distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

}  // namespace vd::layout
