/*
 * Draws the tab tiles, the mark of a chosen tab and the notification bell pixel by pixel, without
 * image files. Each public function makes a name from its arguments, asks Cached for it and paints
 * only on the first request, through a shade function that returns one colour per pixel.
 * Coordinates start as picture pixels with y growing downwards, and the shapes are tested with
 * signed distances or simple circles and bands.
 */
#include "scene/menu_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/style.h"
#include "scene/paint.h"

namespace vd::layout {
namespace {

namespace palette = style::palette;

constexpr float kDensity = 2;  // picture pixels per scene unit

// The kit's colours as the painter takes them.
Rgba Ink(Color c) { return {c.r, c.g, c.b, c.a}; }

template <class Shade>
SpriteRef Paint(std::string name, int width, int height, Shade shade) {
    return PaintPixels(std::move(name), width, height, [shade = std::move(shade)](float x, float y) { return Ink(shade(x, y)); });
}

// Each picture is drawn once per process; pictures never change once drawn.
SpriteRef Cached(const std::string& key, const std::function<SpriteRef()>& draw) {
    // The key has to name everything that changes the picture: a later request with the same key
    // gets the first drawing back, whatever its own draw would have made.
    static std::map<std::string, SpriteRef> drawn;
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.emplace(key, draw()).first;
    return it->second;
}

// Signed distance from a rounded rectangle (centre, half extents, corner radius): below 0 inside.
float RoundedDistance(float x, float y, float cx, float cy, float hw, float hh, float radius) {
    // With half extents 50 and 20 and radius 10, the point 50 right of the centre gives qx 10, qy
    // -10 and distance 0, on the edge. The square corner at (50, 20) gives 14.1 - 10 = 4.1,
    // outside, which rounds it off.
    const float qx = std::abs(x - cx) - (hw - radius), qy = std::abs(y - cy) - (hh - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

Color Over(Color top, Color under) {
    const float a = top.a + under.a * (1 - top.a);
    // Two clear colours would otherwise lead to a division by zero in mix.
    if (a <= 0) return {0, 0, 0, 0};
    const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

constexpr Color kNone{0, 0, 0, 0};  // clear
constexpr Color kLit{0.40f, 0.29f, 0.66f, 1};  // a chosen tab's tile

// The chosen mark over a tile of w x h pixels whose body ends `body` pixels from the top.
Color Mark(float x, float y, float w, float body, float radius) {
    const float d = RoundedDistance(x, y, w / 2, body / 2, w / 2, body / 2, radius);
    if (d > 0) return kNone;
    if (d > -3 * kDensity) return palette::kGold;  // the rim
    // For a body of 80 pixels the bar fills the rows between 64 and 70, and the rim starts at 74,
    // so 4 pixels stay free between them.
    const float bar = body - 8 * kDensity;
    if (y > bar && y < bar + 3 * kDensity && std::abs(x - w / 2) < w * 0.3f) return palette::kGold;
    return kNone;
}

std::string SizeKey(Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); }

}  // namespace

SpriteRef TabLook(Vec2 size, bool chosen) {
    const std::string name = std::string(chosen ? "tabChosen" : "tab") + SizeKey(size);
    return Cached(name, [&] {
        const int w = static_cast<int>(size.x * kDensity), h = static_cast<int>(size.y * kDensity);
        const float shadow = style::frame::kButton.shadow * kDensity;
        // The shadow takes its strip from the picture's height, so tile and shadow together keep
        // within size. The shadow is the same shape moved down by that strip, painted first so the
        // tile covers the rest of it.
        const float body = static_cast<float>(h) - shadow;
        const float radius = std::min(style::frame::kButton.radius * kDensity, body / 2);
        const float fw = static_cast<float>(w);
        return Paint(name, w, h, [=](float x, float y) {
            Color c = kNone;
            if (RoundedDistance(x, y, fw / 2, body / 2 + shadow, fw / 2, body / 2, radius) < 0) c = {0, 0, 0, 0.28f};
            if (RoundedDistance(x, y, fw / 2, body / 2, fw / 2, body / 2, radius) < 0) c = chosen ? kLit : palette::kTile;
            if (chosen) c = Over(Mark(x, y, fw, body, radius), c);
            return c;
        });
    });
}

SpriteRef TabMark(Vec2 size) {
    const std::string name = "tabMark" + SizeKey(size);
    return Cached(name, [&] {
        const int w = static_cast<int>(size.x * kDensity), h = static_cast<int>(size.y * kDensity);
        // No strip is kept back for a shadow, so to lie exactly over a TabLook tile the size has
        // to use that tile's body height.
        const float radius = std::min(style::frame::kButton.radius * kDensity, static_cast<float>(h) / 2);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        return Paint(name, w, h, [=](float x, float y) {
            const Color mark = Mark(x, y, fw, fh, radius);
            if (mark.a > 0) return mark;
            // A light wash over the chosen tile.
            return RoundedDistance(x, y, fw / 2, fh / 2, fw / 2, fh / 2, radius) < 0 ? Color{1, 1, 1, 0.10f} : kNone;
        });
    });
}

SpriteRef Bell(bool alarm) {
    const std::string name = alarm ? "notifyBellAlarm" : "notifyBell";
    return Cached(name, [&] {
        constexpr int kSide = 96;
        const Color ink = alarm ? palette::kAlert : palette::kGold;
        const Color shade{ink.r * 0.8f, ink.g * 0.8f, ink.b * 0.8f, 1};
        return Paint(name, kSide, kSide, [=](float px, float py) {
            const float x = px / kSide, y = py / kSide;
            const auto near = [&](float cx, float cy, float r) { return std::hypot(x - cx, y - cy) < r; };
            // The first match wins, so order is depth: the alarm's badge hides all else, and the
            // clapper, whose circle reaches up to 0.76, is seen in front of the lip.
            if (alarm && near(0.80f, 0.20f, 0.12f)) return near(0.80f, 0.20f, 0.09f) ? palette::kText : ink;
            if (near(0.5f, 0.13f, 0.06f)) return ink;  // the knob
            if (near(0.5f, 0.84f, 0.08f)) return shade;  // the clapper
            if (y > 0.70f && y < 0.79f && std::abs(x - 0.5f) < 0.42f - std::max(0.0f, std::abs(y - 0.745f) - 0.03f))
                return ink;  // the lip
            const bool dome = near(0.5f, 0.40f, 0.22f) && y < 0.40f;
            // Runs from 0 to 1 down the body, so the half width grows from 0.22, the dome's
            // radius, to 0.34 at the foot; halfway it is 0.25.
            const float t = (y - 0.40f) / 0.32f;
            const bool body = y >= 0.40f && y <= 0.72f && std::abs(x - 0.5f) < 0.22f + 0.12f * t * t;
            if (!dome && !body) return kNone;
            return x > 0.56f ? shade : ink;  // lit from the left
        });
    });
}

}  // namespace vd::layout
