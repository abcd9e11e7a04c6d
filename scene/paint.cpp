#include "scene/paint.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vd::layout {
namespace {

constexpr int kSamples = 4;  // per pixel, in each direction

bool Same(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The average of `count` samples, their colours weighted by their cover.
void Store(std::uint8_t* out, const Rgba& sum, int count) {
    const auto channel = [&](float premultiplied) {
        return static_cast<std::uint8_t>(std::clamp(sum.a > 0 ? premultiplied / sum.a : 0.0f, 0.0f, 1.0f) * 255);
    };
    out[0] = channel(sum.r), out[1] = channel(sum.g), out[2] = channel(sum.b);
    out[3] = static_cast<std::uint8_t>(std::clamp(sum.a / static_cast<float>(count), 0.0f, 1.0f) * 255);
}

void Add(Rgba& sum, const Rgba& c) { sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a; }

}  // namespace

SpriteRef Paint(std::string name, int size, const std::function<Rgba(float x, float y)>& shade) {
    const float side = static_cast<float>(size);
    return PaintPixels(std::move(name), size, size, [&](float x, float y) { return shade(x / side, y / side); });
}

SpriteRef PaintPixels(std::string name, int width, int height, const std::function<Rgba(float x, float y)>& shade) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto at = [](int p, int s) { return static_cast<float>(p) + (static_cast<float>(s) + 0.5f) / kSamples; };
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            std::uint8_t* out =
                &picture->rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4];
            // Most pixels lie wholly inside one colour: when the four corner samples agree the
            // pixel takes their colour, and only a pixel across an edge or a shading takes every sample.
            constexpr int kLast = kSamples - 1;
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
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->picture = std::move(picture);
    return sprite;
}

}  // namespace vd::layout
