#pragma once
// Pictures drawn in code for the scenes' art: a shading function over the unit square becomes a
// picture, smoothed at its edges by several samples per pixel.
//
// A picture is painted when it is first drawn or read, not when the scene is built: the shading
// function is kept, by value, in the sprite until then. The sampling loop is a template over the
// shading function, so each picture costs one call to its painter, not one call per sample.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/components.h"

namespace vd::layout {

struct Rgba {
    float r, g, b, a;
};

inline constexpr Rgba kClear{0, 0, 0, 0};
inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kInk{0.08f, 0.08f, 0.1f, 1};

namespace detail {

inline constexpr int kSamples = 4;  // per pixel, in each direction

inline bool Same(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
inline void Add(Rgba& sum, const Rgba& c) { sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a; }

// The average of `count` samples, their colours weighted by their cover.
inline void Store(std::uint8_t* out, const Rgba& sum, int count) {
    const auto channel = [&](float premultiplied) {
        return static_cast<std::uint8_t>(std::clamp(sum.a > 0 ? premultiplied / sum.a : 0.0f, 0.0f, 1.0f) * 255);
    };
    out[0] = channel(sum.r), out[1] = channel(sum.g), out[2] = channel(sum.b);
    out[3] = static_cast<std::uint8_t>(std::clamp(sum.a / static_cast<float>(count), 0.0f, 1.0f) * 255);
}

template <class Shade>
std::shared_ptr<const Picture> Sample(int width, int height, const Shade& shade) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto at = [](int p, int s) { return static_cast<float>(p) + (static_cast<float>(s) + 0.5f) / kSamples; };
    constexpr int kLast = kSamples - 1;
    std::uint8_t* out = picture->rgba.data();
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px, out += 4) {
            // Most pixels lie wholly inside one colour: when the four corner samples agree the
            // pixel takes their colour, and only a pixel across an edge or a shading takes every sample.
            const Rgba corner = shade(at(px, 0), at(py, 0));
            if (Same(corner, shade(at(px, kLast), at(py, 0))) && Same(corner, shade(at(px, 0), at(py, kLast))) &&
                Same(corner, shade(at(px, kLast), at(py, kLast)))) {
                Rgba sum{0, 0, 0, 0};
                Add(sum, corner);
                Store(out, sum, 1);
                continue;
            }
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) Add(sum, shade(at(px, sx), at(py, sy)));
            Store(out, sum, kSamples * kSamples);
        }
    return picture;
}

// A sprite named `name` whose pixels `paint` makes when they are first read.
SpriteRef Deferred(std::string name, PictureSlot::Painter paint);

}  // namespace detail

// A picture of width x height pixels whose colour at (x, y), in pixels from the top left, is
// `shade(x, y)`, with 4 x 4 samples per pixel.
template <class Shade>
SpriteRef PaintPixels(std::string name, int width, int height, Shade shade) {
    return detail::Deferred(std::move(name), [width, height, shade = std::move(shade)] {
        return detail::Sample(width, height, shade);
    });
}

// A square picture of `size` pixels named `name`, whose colour at (x, y) (0..1 across, y down)
// is `shade(x, y)`, with the same samples.
template <class Shade>
SpriteRef Paint(std::string name, int size, Shade shade) {
    const float side = static_cast<float>(size);
    return PaintPixels(std::move(name), size, size,
                       [side, shade = std::move(shade)](float x, float y) { return shade(x / side, y / side); });
}

inline float Distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

}  // namespace vd::layout
