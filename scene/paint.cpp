#include "scene/paint.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vd::layout {

SpriteRef Paint(std::string name, int size, const std::function<Rgba(float x, float y)>& shade) {
    const float side = static_cast<float>(size);
    return PaintPixels(std::move(name), size, size, [&](float x, float y) { return shade(x / side, y / side); });
}

SpriteRef PaintPixels(std::string name, int width, int height, const std::function<Rgba(float x, float y)>& shade) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    constexpr int kSamples = 4;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c = shade(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples);
                    sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a;
                }
            std::uint8_t* out =
                &picture->rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4];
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

}  // namespace vd::layout
