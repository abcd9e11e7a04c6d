#include "platform/sdl/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/log.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_image_codec.h"
#include "platform/sdl/sprite_art.h"

namespace vd::sdl {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kWedgeSteps = 64;            // segments of a full radial fill
constexpr std::uint64_t kSweepEvery = 256;  // frames
// A layer costs one copy of the whole target: fewer unchanged ops than this are drawn as they are.
constexpr std::size_t kMinLayerOps = 16;
constexpr std::uint64_t kKeepUnused = 600;  // frames a texture may go unused before it is freed
constexpr std::size_t kMaxTexts = 1024;      // a text that changes every frame must not pile up
constexpr int kDefaultFontSize = 24;
constexpr std::size_t kMaxSwitches = 64;  // switches whose knob position is remembered
constexpr double kKnobSlideSeconds = 0.14;
constexpr Color kSwitchOff{0.42f, 0.38f, 0.52f, 1};  // for a switch without colours of its own
constexpr Color kSwitchOn{0.16f, 0.62f, 0.34f, 1};

// A toggle with a caption of its own is a pressable cell (the roulette's bets) and keeps the
// look its images give it; every other toggle is a switch.
bool IsSwitch(const GameObject& o) {
    if (o.Get<Text>()) return false;
    for (const auto& child : o.children())
        if (child->Get<Text>()) return false;
    return true;
}

Uint8 ToByte(float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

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

std::size_t Painter::TextHash::operator()(const TextKeyView& k) const {
    return std::hash<std::string_view>()(k.text) ^ (std::size_t(k.size) * 0x9E3779B97F4A7C15ull) ^
           (std::size_t(k.wrap) << 20);
}

Painter::Painter(SDL_Renderer* renderer, std::string fontPath) : renderer_(renderer), fontPath_(std::move(fontPath)) {
    switches_.reserve(kMaxSwitches);
    for (Frame* f : {&recording_, &last_, &layer_.drawn}) {
        f->ops.reserve(1024);
        f->vertices.reserve(8192);
        f->indices.reserve(12288);
    }
}

Painter::~Painter() {
    DropLayer();
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

bool Painter::Record(const GameObject& root, const GameObject* over, Placement at, double seconds, bool settled) {
    settled_ = settled;
    ++frame_;
    std::swap(recording_, last_);
    recording_.Clear();
    at_ = at;
    seconds_ = seconds;
    clipOn_ = false;
    Draw(root, {}, 0, {});
    if (over) Draw(*over, {}, 0, {});
    PushClip(nullptr);
    if (frame_ % kSweepEvery == 0) Sweep(kKeepUnused);
    return !Same(recording_, last_);
}

void Painter::Render(SDL_Color background) {
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    int width = 0, height = 0;
    if (target) SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
    else SDL_GetRendererOutputSize(renderer_, &width, &height);
    const SDL_Color& was = layer_.background;
    const bool layerFits = layer_.texture && layer_.width == width && layer_.height == height && was.r == background.r &&
                           was.g == background.g && was.b == background.b && was.a == background.a;
    std::size_t kept = layer_.drawn.ops.size();
    if (!layerFits || kept == 0 || SamePrefix(recording_, layer_.drawn) != kept) {
        // The ops that stayed as they were since the last frame are likely to stay a while longer.
        kept = SamePrefix(recording_, last_);
        if (kept < kMinLayerOps || !BuildLayer(kept, width, height, background, target)) kept = 0;
    }
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer_);
    if (kept > 0) {
        SDL_RenderCopy(renderer_, layer_.texture, nullptr, nullptr);
        SDL_RenderSetClipRect(renderer_, layer_.clipOn ? &layer_.clip : nullptr);
    }
    Replay(kept, recording_.ops.size());
}

void Painter::DropLayer() {
    if (layer_.texture) SDL_DestroyTexture(layer_.texture);
    layer_.texture = nullptr;
    layer_.drawn.Clear();
}

bool Painter::BuildLayer(std::size_t count, int width, int height, SDL_Color background, SDL_Texture* target) {
    if (!layer_.texture || layer_.width != width || layer_.height != height) {
        DropLayer();
        if (width <= 0 || height <= 0) return false;
        layer_.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!layer_.texture) return false;
        // Copied pixel for pixel over the cleared target, as if its ops were drawn there.
        SDL_SetTextureBlendMode(layer_.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(layer_.texture, SDL_ScaleModeNearest);
        layer_.width = width;
        layer_.height = height;
    }
    layer_.drawn.Clear();
    if (SDL_SetRenderTarget(renderer_, layer_.texture) != 0) {
        DropLayer();
        SDL_SetRenderTarget(renderer_, target);
        return false;
    }
    layer_.background = background;
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer_);
    Replay(0, count);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    const Frame& f = recording_;
    layer_.drawn.ops.assign(f.ops.begin(), f.ops.begin() + std::ptrdiff_t(count));
    layer_.drawn.vertices.assign(f.vertices.begin(), f.vertices.end());
    layer_.drawn.indices.assign(f.indices.begin(), f.indices.end());
    layer_.clipOn = false;
    for (const Op& op : layer_.drawn.ops)
        if (op.kind == Op::Kind::Clip) {
            layer_.clipOn = op.clipOn;
            layer_.clip = SDL_Rect{int(op.x), int(op.y), int(op.w), int(op.h)};
        }
    return true;
}

void Painter::Replay(std::size_t from, std::size_t to) {
    const Frame& f = recording_;
    for (std::size_t i = from; i < to; ++i) {
        const Op& op = f.ops[i];
        const SDL_Color c{Uint8(op.rgba >> 24), Uint8(op.rgba >> 16), Uint8(op.rgba >> 8), Uint8(op.rgba)};
        switch (op.kind) {
        case Op::Kind::Shape:
            SDL_RenderGeometry(renderer_, op.texture, &f.vertices[std::size_t(op.firstVertex)], op.vertexCount,
                               &f.indices[std::size_t(op.firstIndex)], op.indexCount);
            break;
        case Op::Kind::Texture: {
            const SDL_FRect dst{op.x, op.y, op.w, op.h};
            SDL_SetTextureColorMod(op.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(op.texture, c.a);
            SDL_RenderCopyExF(renderer_, op.texture, nullptr, &dst, op.angle, nullptr, SDL_FLIP_NONE);
            break;
        }
        case Op::Kind::Bar: {
            const SDL_FRect bar{op.x, op.y, op.w, op.h};
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &bar);
            break;
        }
        case Op::Kind::Clip: {
            const SDL_Rect area{int(op.x), int(op.y), int(op.w), int(op.h)};
            SDL_RenderSetClipRect(renderer_, op.clipOn ? &area : nullptr);
            break;
        }
        }
    }
}

std::size_t Painter::SamePrefix(const Frame& a, const Frame& b) {
    const std::size_t n = std::min(a.ops.size(), b.ops.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Op &x = a.ops[i], &y = b.ops[i];
        if (x.kind != y.kind || x.clipOn != y.clipOn || x.serial != y.serial || x.firstVertex != y.firstVertex ||
            x.vertexCount != y.vertexCount || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount ||
            x.x != y.x || x.y != y.y || x.w != y.w || x.h != y.h || x.angle != y.angle || x.rgba != y.rgba)
            return i;
        if (x.kind == Op::Kind::Shape &&
            (std::memcmp(a.vertices.data() + x.firstVertex, b.vertices.data() + y.firstVertex,
                         std::size_t(x.vertexCount) * sizeof(SDL_Vertex)) != 0 ||
             std::memcmp(a.indices.data() + x.firstIndex, b.indices.data() + y.firstIndex,
                         std::size_t(x.indexCount) * sizeof(int)) != 0))
            return i;
    }
    return n;
}

// Shapes alone add vertices and indices, so equal ops with equal geometry are equal frames.
bool Painter::Same(const Frame& a, const Frame& b) {
    return a.ops.size() == b.ops.size() && SamePrefix(a, b) == a.ops.size();
}

Vec2 Painter::Target(Vec2 scene) const {
    const Vec2 c = CanvasFromScene(scene);
    return {at_.x + c.x * at_.scale, at_.y + c.y * at_.scale};
}

void Painter::PushClip(const SDL_Rect* area) {
    const bool on = area != nullptr;
    if (on == clipOn_ && (!on || (area->x == clip_.x && area->y == clip_.y && area->w == clip_.w && area->h == clip_.h)))
        return;
    clipOn_ = on;
    if (on) clip_ = *area;
    Op op;
    op.kind = Op::Kind::Clip;
    op.clipOn = on;
    if (on) op.x = float(area->x), op.y = float(area->y), op.w = float(area->w), op.h = float(area->h);
    recording_.ops.push_back(op);
}

void Painter::Draw(const GameObject& o, Vec2 parentPos, float parentRot, Carry carry) {
    // An eased panel is still drawn for a moment after it closes.
    const PanelEase* ease = o.Get<PanelEase>();
    if (!o.activeSelf() && !ease) return;
    Vec2 pos = o.parent() ? parentPos + Rotate(o.localPosition() * carry.scale, parentRot) : o.localPosition();
    float rot = o.parent() ? parentRot + o.localRotation() : o.localRotation();
    DrawMotion motion;
    if (ease) {
        const std::optional<DrawMotion> shown = animations_.PanelMotion(o, *ease, seconds_, frame_, settled_);
        if (!shown) return;
        carry.scale *= shown->scale;
        carry.alpha *= shown->alpha;
    }
    if (const Animator* animator = o.Get<Animator>()) {
        motion = animations_.MotionOf(*animator, seconds_);
        pos = pos + Rotate(motion.offset * carry.scale, parentRot);
        rot += motion.turn;
        carry.scale *= motion.scale;
        carry.alpha *= motion.alpha;
    }
    if (const Toggle* toggle = o.Get<Toggle>(); toggle && IsSwitch(o)) {
        // The switch stands for its whole subtree: its check mark is the knob and the track.
        DrawSwitch(o, *toggle, pos, rot, carry);
        return;
    }
    if (const Image* image = o.Get<Image>())
        DrawImage(*image, o.size() * carry.scale, pos, rot, carry.alpha, o.Get<Rounded>(), carry.scale);
    const Text* text = o.Get<Text>();
    if (const InputField* field = o.Get<InputField>()) {
        const bool placeholder = field->text.empty();
        const std::string_view shown = placeholder ? (text ? std::string_view(text->text) : std::string_view()) : field->text;
        DrawText(shown, text, placeholder, field->focused, o.size(), pos, rot, carry.alpha);
    } else if (text) {
        DrawText(text->text, text, false, false, o.size(), pos, rot, carry.alpha);
    }
    if (motion.burst > 0) DrawBurst(pos, std::max(o.size().x, o.size().y) * carry.scale, motion.burst, carry.alpha);
    if (!o.Get<ScrollRect>()) {
        for (const auto& child : o.children()) Draw(*child, pos, rot, carry);
        return;
    }
    // A scrolling list shows its rows inside its own rectangle only (lists are never turned).
    const bool wasOn = clipOn_;
    const SDL_Rect previous = clip_;
    const Vec2 corner = Target(pos + Vec2{-o.size().x / 2, o.size().y / 2});
    SDL_Rect area{static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)),
                  static_cast<int>(std::lround(o.size().x * at_.scale)), static_cast<int>(std::lround(o.size().y * at_.scale))};
    if (wasOn && !SDL_IntersectRect(&area, &previous, &area)) area = SDL_Rect{0, 0, 0, 0};
    if (area.w > 0 && area.h > 0) {
        PushClip(&area);
        for (const auto& child : o.children()) Draw(*child, pos, rot, carry);
    }
    PushClip(wasOn ? &previous : nullptr);
}

void Painter::DrawImage(const Image& image, Vec2 size, Vec2 pos, float rot, float alpha, const Rounded* rounded,
                        float scale) {
    if (!image.enabled || size.x <= 0 || size.y <= 0) return;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (!(fill > 0)) return;
    const PictureTexture* texture = nullptr;
    if (image.sprite && image.sprite->picture) {
        texture = PictureTextureOf(image.sprite->picture);
    } else if (image.sprite && !image.sprite->name.empty()) {
        auto it = painted_.find(image.sprite->name);
        if (it == painted_.end()) it = painted_.emplace(image.sprite->name, PaintNamedSprite(image.sprite->name)).first;
        if (it->second) texture = PictureTextureOf(it->second);
    }
    Color tint = image.color;
    tint.a *= alpha;
    const SDL_Color color = ToSdl(tint);
    // Corners round the flat colour only: a picture brings its own outline.
    const float radius =
        rounded && !texture ? std::clamp(rounded->radius * scale, 0.0f, std::min(size.x, size.y) / 2) : 0;
    if (rounded && !texture && rounded->shadow > 0) {
        const Vec2 drop = Rotate({0, -rounded->shadow * scale}, rot);
        DrawShape(size + Vec2{2, 0}, pos + drop, rot, radius, fill, ToSdl(Color{0, 0, 0, 0.28f * tint.a}), nullptr);
    }
    DrawShape(size, pos, rot, radius, fill, color, texture);
}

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

void Painter::DrawText(std::string_view text, const Text* style, bool placeholder, bool caret, Vec2 size, Vec2 pos,
                       float rot, float alpha) {
    const int fontSize = std::clamp(style ? style->fontSize : kDefaultFontSize, 1, 256);
    const int pixels = std::clamp(int(std::lround(float(fontSize) * at_.scale)), 1, 512);
    SDL_Color color = style ? ToSdl(style->color) : SDL_Color{30, 30, 30, 255};
    if (placeholder) color.a = static_cast<Uint8>(color.a / 2);
    color.a = static_cast<Uint8>(std::lround(float(color.a) * std::clamp(alpha, 0.0f, 1.0f)));
    const std::uint32_t rgba = std::uint32_t(color.r) << 24 | std::uint32_t(color.g) << 16 | std::uint32_t(color.b) << 8 | color.a;
    const Vec2 centre = Target(pos);
    float right = centre.x;
    if (!text.empty()) {
        const TextTexture* t = TextTextureOf(text, pixels, size.x > 0 ? int(size.x * at_.scale) : 0);
        if (t) {
            Op op;
            op.kind = Op::Kind::Texture;
            op.texture = t->texture;
            op.serial = t->serial;
            op.x = centre.x - t->width / 2.0f, op.y = centre.y - t->height / 2.0f;
            op.w = float(t->width), op.h = float(t->height);
            op.angle = -rot;
            op.rgba = rgba;
            recording_.ops.push_back(op);
            if (!placeholder) right = op.x + op.w;
        }
    }
    if (caret && (SDL_GetTicks() / 500) % 2 == 0) {
        Op op;
        op.kind = Op::Kind::Bar;
        op.x = right + at_.scale, op.y = centre.y - pixels * 0.6f;
        op.w = 2 * at_.scale, op.h = pixels * 1.2f;
        op.rgba = rgba | 0xFF;
        recording_.ops.push_back(op);
    }
}

const Painter::PictureTexture* Painter::PictureTextureOf(const std::shared_ptr<const Picture>& picture) {
    auto it = pictures_.find(picture.get());
    if (it != pictures_.end()) {
        if (it->second.picture.lock() == picture) {
            it->second.lastFrame = frame_;
            return &it->second;
        }
        // The picture we made this texture for is gone and another took its address.
        SDL_DestroyTexture(it->second.texture);
        pictures_.erase(it);
    }
    const Picture* source = picture.get();
    if (source->width <= 0 || source->height <= 0 ||
        source->rgba.size() != std::size_t(source->width) * std::size_t(source->height) * 4)
        return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const int limit = std::min(info.max_texture_width > 0 ? info.max_texture_width : 16384,
                               info.max_texture_height > 0 ? info.max_texture_height : 16384);
    Picture scaled;
    if (std::max(source->width, source->height) > limit) {
        scaled = ScaleDown(*source, limit);
        source = &scaled;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, source->width, source->height);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, source->rgba.data(), source->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &pictures_.emplace(picture.get(), PictureTexture{picture, texture, nextSerial_++, frame_}).first->second;
}

const Painter::TextTexture* Painter::TextTextureOf(std::string_view text, int size, int wrap) {
    if (auto it = texts_.find(TextKeyView{text, size, wrap}); it != texts_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    TTF_Font* font = FontOf(size);
    if (!font) return nullptr;
    if (texts_.size() >= kMaxTexts) Sweep(1);
    const std::string copy(text);  // SDL_ttf wants a terminated string
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(wrap));
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture entry{texture, nextSerial_++, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto [it, inserted] = texts_.emplace(TextKey{copy, size, wrap}, entry);
    return &it->second;
}

TTF_Font* Painter::FontOf(int size) {
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), size);
    if (!font && !fontMissingLogged_) {
        log::Warn("window: no font at " + fontPath_ + ": " + TTF_GetError());
        fontMissingLogged_ = true;
    }
    if (font) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    fonts_.emplace(size, font);
    return font;
}

void Painter::Sweep(std::uint64_t keepUnused) {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastFrame > keepUnused) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.picture.expired() || frame_ - it->second.lastFrame > keepUnused) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vd::sdl
