/*
 * Rasterises a tree of game objects into an RGBA picture on the CPU. PaintInSoftware prepares the
 * black canvas, Paint walks the tree from parent to child adding up positions, and Canvas::Blend
 * mixes each covered pixel into the result. Later objects blend over earlier ones, so the order of
 * the walk decides what ends up on top.
 */
#include "platform/desktop/screen_capture.h"

#include <algorithm>
#include <cmath>

namespace vd {
namespace {

struct Canvas {
    Picture& picture;
    // The caller must keep x and y inside the picture, as nothing is checked here. Opaque white
    // with a tint alpha of 0.5 over black gives 127.5, stored as 128. The destination's alpha byte
    // is not written, so it stays at 255.
    void Blend(int x, int y, const std::uint8_t* rgba, const Color& tint) {
        std::uint8_t* d = picture.rgba.data() + (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
        const float a = rgba[3] / 255.0f * std::clamp(tint.a, 0.0f, 1.0f);
        const float tints[3] = {tint.r, tint.g, tint.b};
        for (int c = 0; c < 3; ++c) {
            const float src = rgba[c] * std::clamp(tints[c], 0.0f, 1.0f);
            d[c] = static_cast<std::uint8_t>(std::lround(src * a + d[c] * (1 - a)));
        }
    }
};

void Paint(Canvas& canvas, const GameObject& o, Vec2 parentPos) {
    // An inactive object hides its whole subtree, since the walk ends here before reaching the
    // children.
    if (!o.activeSelf()) return;
    const Vec2 pos = o.parent() ? parentPos + o.localPosition() : o.localPosition();
    const Image* image = o.Get<Image>();
    const Vec2 size = o.size();
    if (image && image->enabled && size.x > 0 && size.y > 0 && image->fillAmount > 0) {
        const Picture& out = canvas.picture;
        // The object's rectangle in canvas pixels, y down.
        const float left = pos.x - size.x / 2 + out.width / 2.0f;
        // Flips the y axis: on a canvas 100 high, an object at y 30 with height 20 has its top at
        // 50 - 40 = 10 and covers rows 10 to 29.
        const float top = out.height / 2.0f - (pos.y + size.y / 2);
        const int x0 = std::max(0, static_cast<int>(std::floor(left)));
        const int y0 = std::max(0, static_cast<int>(std::floor(top)));
        const int x1 = std::min(out.width, static_cast<int>(std::ceil(left + size.x)));
        const int y1 = std::min(out.height, static_cast<int>(std::ceil(top + size.y)));
        // A sprite whose buffer does not match its stated dimensions is painted as plain colour,
        // which keeps the lookup below inside the buffer.
        const Picture* pixels = image->sprite ? image->sprite->picture.get() : nullptr;
        if (pixels && (pixels->width <= 0 || pixels->height <= 0 ||
                       pixels->rgba.size() != std::size_t(pixels->width) * std::size_t(pixels->height) * 4))
            pixels = nullptr;
        static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* src = kWhite;
                // A sprite 2 wide stretched over 4 pixels from left 0 maps x = 1 to 0.75, column
                // 0, and x = 2 to 1.25, column 1. The clamp is for edge pixels whose centre falls
                // outside a fractional rectangle.
                if (pixels) {
                    // Nearest source pixel of this pixel's centre.
                    const int sx = std::clamp(static_cast<int>((x + 0.5f - left) / size.x * pixels->width), 0,
                                              pixels->width - 1);
                    const int sy = std::clamp(static_cast<int>((y + 0.5f - top) / size.y * pixels->height), 0,
                                              pixels->height - 1);
                    src = pixels->rgba.data() + (std::size_t(sy) * std::size_t(pixels->width) + std::size_t(sx)) * 4;
                }
                canvas.Blend(x, y, src, image->color);
            }
    }
    for (const auto& child : o.children()) Paint(canvas, *child, pos);
}

}  // namespace

std::shared_ptr<Picture> PaintInSoftware(const GameObject& root, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (std::size_t i = 3; i < picture->rgba.size(); i += 4) picture->rgba[i] = 255;
    Canvas canvas{*picture};
    Paint(canvas, root, {});
    return picture;
}

}  // namespace vd
