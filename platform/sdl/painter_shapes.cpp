// The painter's shapes: rounded rectangles with a radial fill, flat or textured, switches with
// their sliding knob, and the sparks of a burst, each recorded as triangles.

#include "platform/sdl/painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vd::sdl {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kWedgeSteps = 64;            // segments of a full radial fill
constexpr double kKnobSlideSeconds = 0.14;
constexpr Color kSwitchOff{0.42f, 0.38f, 0.52f, 1};  // for a switch without colours of its own
constexpr Color kSwitchOn{0.16f, 0.62f, 0.34f, 1};

// Where a ray from the centre at `angle` leaves a rectangle of half size (hw, hh). Angle 0
// points down and angles grow clockwise, as a radial fill from the bottom runs.
Vec2 EdgePoint(float angle, float hw, float hh) {
    const float dx = -std::sin(angle), dy = -std::cos(angle);
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : INFINITY;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : INFINITY;
    const float t = std::min(tx, ty);
    return {dx * t, dy * t};
}

// The same for a rectangle whose corners are rounded with `radius`.
Vec2 RoundedEdgePoint(float angle, float hw, float hh, float radius) {
    const Vec2 p = EdgePoint(angle, hw, hh);
    const float cx = hw - radius, cy = hh - radius;
    if (radius <= 0 || std::fabs(p.x) <= cx || std::fabs(p.y) <= cy) return p;
    // Inside a corner's square the ray meets the corner's arc instead: |t d - c| = radius.
    const Vec2 d{-std::sin(angle), -std::cos(angle)};
    const Vec2 c{std::copysign(cx, p.x), std::copysign(cy, p.y)};
    const float along = d.x * c.x + d.y * c.y;
    const float t = along + std::sqrt(std::max(0.0f, along * along - (c.x * c.x + c.y * c.y) + radius * radius));
    return d * t;
}

float AngleOf(float dx, float dy) {
    float a = std::atan2(-dx, -dy);
    return a < 0 ? a + 2 * kPi : a;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void Painter::DrawShape(Vec2 size, Vec2 pos, float rot, float radius, float fill, SDL_Color color,
                        const PictureTexture* texture) {
    if (radius > 0 && fill >= 1) return DrawRoundedRect(size, pos, rot, radius, color);
    auto& vertices = recording_.vertices;
    auto& indices = recording_.indices;
    Op op;
    op.kind = Op::Kind::Shape;
    op.texture = texture ? texture->texture : nullptr;
    op.serial = texture ? texture->serial : 0;
    op.firstVertex = int(vertices.size());
    op.firstIndex = int(indices.size());
    const float hw = size.x / 2, hh = size.y / 2;
    // A point of the shape, with the place of the picture that shows there. A point on the
    // outline can come out a rounding error outside the picture, and SDL takes a coordinate
    // past 0..1 for a tiled picture: the whole shape would then draw as anything but itself.
    auto put = [&](Vec2 local) {
        const Vec2 s = Target(pos + Rotate(local, rot));
        const float u = std::clamp((local.x + hw) / size.x, 0.0f, 1.0f), v = std::clamp((hh - local.y) / size.y, 0.0f, 1.0f);
        vertices.push_back({{s.x, s.y}, color, {u, v}});
    };
    if (fill >= 1) {
        put({-hw, hh});
        put({hw, hh});
        put({hw, -hh});
        put({-hw, -hh});
        indices.insert(indices.end(), {0, 1, 2, 0, 2, 3});
    } else {
        // A fan from the centre over the filled share of the outline. Where the outline turns
        // (a corner, or where a rounded corner meets a straight side) is among its points, so
        // straight sides stay straight.
        const float end = fill * 2 * kPi;
        std::array<float, kWedgeSteps + 10> angles{};
        std::size_t n = 0;
        for (int k = 0; k < kWedgeSteps && k * (2 * kPi / kWedgeSteps) < end; ++k) angles[n++] = k * (2 * kPi / kWedgeSteps);
        const float cx = hw - radius, cy = hh - radius;
        for (const auto& [x, y] : {std::pair{-hw, -cy}, {-cx, -hh}, {-hw, cy}, {-cx, hh}, {hw, cy}, {cx, hh},
                                   {hw, -cy}, {cx, -hh}}) {
            const float a = AngleOf(x, y);
            if (a > 0 && a < end) angles[n++] = a;
        }
        angles[n++] = end;
        std::sort(angles.begin(), angles.begin() + static_cast<std::ptrdiff_t>(n));
        put({0, 0});
        for (std::size_t i = 0; i < n; ++i) put(RoundedEdgePoint(angles[i], hw, hh, radius));
        for (int i = 1; i < int(n); ++i) indices.insert(indices.end(), {0, i, i + 1});
    }
    op.vertexCount = int(vertices.size()) - op.firstVertex;
    op.indexCount = int(indices.size()) - op.firstIndex;
    recording_.ops.push_back(op);
}

void Painter::DrawSwitch(const GameObject& o, const Toggle& toggle, Vec2 pos, float rot, Carry carry) {
    const Vec2 size = o.size() * carry.scale;
    if (size.x <= 0 || size.y <= 0) return;
    const Image* track = o.Get<Image>();
    const GameObject* check = o.Find("Checkmark");  // what shows the toggle's on state
    const Image* mark = check ? check->Get<Image>() : nullptr;
    const float alpha = carry.alpha * (toggle.interactable ? 1.0f : 0.5f);
    const float knob = KnobOf(toggle);
    Color colour = Mix(track ? track->color : kSwitchOff, mark ? mark->color : kSwitchOn, knob);
    colour.a *= alpha;
    const float height = std::min(size.x, size.y);
    DrawRoundedRect(size, pos, rot, height / 2, ToSdl(colour));
    // The knob sits inside the track's round ends and slides between them.
    const float inset = height * 0.12f, diameter = height - 2 * inset;
    const float travel = std::max(0.0f, size.x / 2 - inset - diameter / 2);
    const Vec2 centre = pos + Rotate({(2 * knob - 1) * travel, 0}, rot);
    DrawRoundedRect({diameter, diameter}, centre + Rotate({0, -1.5f * carry.scale}, rot), rot, diameter / 2,
                    ToSdl(Color{0, 0, 0, 0.3f * alpha}));
    DrawRoundedRect({diameter, diameter}, centre, rot, diameter / 2, ToSdl(Color{1, 1, 1, alpha}));
}

// A switch flipped while on screen slides its knob across; one that comes into view, or a
// still of the screen, shows it where it rests.
float Painter::KnobOf(const Toggle& toggle) {
    Sliding* entry = nullptr;
    for (Sliding& s : switches_)
        if (s.toggle == &toggle) entry = &s;
    if (!entry) {
        if (switches_.size() >= kMaxSwitches) switches_.erase(switches_.begin());
        switches_.push_back({&toggle, toggle.isOn(), 0, -kKnobSlideSeconds});
        entry = &switches_.back();
    } else if (entry->lastFrame + 1 != frame_) {
        entry->on = toggle.isOn();
        entry->changedAt = -kKnobSlideSeconds;
    } else if (entry->on != toggle.isOn()) {
        entry->on = toggle.isOn();
        entry->changedAt = seconds_;
    }
    entry->lastFrame = frame_;
    const double p = std::clamp((seconds_ - entry->changedAt) / kKnobSlideSeconds, 0.0, 1.0);
    const float eased = settled_ ? 1 : 1 - float((1 - p) * (1 - p));
    return entry->on ? eased : 1 - eased;
}

void Painter::DrawRoundedRect(Vec2 size, Vec2 pos, float rot, float radius, SDL_Color color) {
    // Enough segments per corner that a large disc stays round on screen.
    const int kCornerSteps = std::clamp(int(radius * at_.scale / 5), 4, 24);
    const float hw = size.x / 2, hh = size.y / 2;
    Op op;
    op.kind = Op::Kind::Shape;
    op.firstVertex = int(recording_.vertices.size());
    op.firstIndex = int(recording_.indices.size());
    const auto put = [&](Vec2 local) {
        const Vec2 s = Target(pos + Rotate(local, rot));
        recording_.vertices.push_back({{s.x, s.y}, color, {0, 0}});
    };
    put({0, 0});
    // Corners counter-clockwise from the upper right, each a quarter circle.
    const Vec2 centres[4] = {{hw - radius, hh - radius}, {-hw + radius, hh - radius},
                             {-hw + radius, -hh + radius}, {hw - radius, -hh + radius}};
    int n = 0;
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= kCornerSteps; ++k) {
            const float a = kPi / 2 * (float(corner) + float(k) / kCornerSteps);
            put(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
            ++n;
        }
    for (int i = 1; i <= n; ++i) recording_.indices.insert(recording_.indices.end(), {0, i, i % n + 1});
    op.vertexCount = int(recording_.vertices.size()) - op.firstVertex;
    op.indexCount = int(recording_.indices.size()) - op.firstIndex;
    recording_.ops.push_back(op);
}

// Sparks flying out of `centre` and fading: twelve gold and white discs on a widening ring.
void Painter::DrawBurst(Vec2 centre, float radius, float progress, float alpha) {
    constexpr int kSparks = 12, kSides = 10;
    const float reach = radius * (0.4f + 1.4f * progress), spark = radius * 0.12f * (1 - 0.6f * progress);
    const float fade = alpha * (1 - progress);
    for (int i = 0; i < kSparks; ++i) {
        const float a = 2 * kPi * (float(i) + progress) / kSparks;
        const Vec2 c = centre + Vec2{std::cos(a), std::sin(a)} * reach;
        const SDL_Color color = ToSdl(i % 2 ? Color{1, 0.84f, 0.25f, fade} : Color{1, 1, 0.9f, fade});
        Op op;
        op.kind = Op::Kind::Shape;
        op.firstVertex = int(recording_.vertices.size());
        op.firstIndex = int(recording_.indices.size());
        const Vec2 mid = Target(c);
        recording_.vertices.push_back({{mid.x, mid.y}, color, {0, 0}});
        for (int k = 0; k <= kSides; ++k) {
            const float b = 2 * kPi * float(k) / kSides;
            const Vec2 p = Target(c + Vec2{std::cos(b), std::sin(b)} * spark);
            recording_.vertices.push_back({{p.x, p.y}, color, {0, 0}});
            if (k > 0) recording_.indices.insert(recording_.indices.end(), {0, k, k + 1});
        }
        op.vertexCount = int(recording_.vertices.size()) - op.firstVertex;
        op.indexCount = int(recording_.indices.size()) - op.firstIndex;
        recording_.ops.push_back(op);
    }
}

}  // namespace vd::sdl
