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
constexpr std::uint64_t kKeepUnused = 600;  // frames a texture may go unused before it is freed
constexpr std::size_t kMaxTexts = 1024;      // a text that changes every frame must not pile up
constexpr int kDefaultFontSize = 24;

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

float AngleOf(float dx, float dy) {
    float a = std::atan2(-dx, -dy);
    return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

std::size_t Painter::TextHash::operator()(const TextKeyView& k) const {
    return std::hash<std::string_view>()(k.text) ^ (std::size_t(k.size) * 0x9E3779B97F4A7C15ull) ^
           (std::size_t(k.wrap) << 20);
}

Painter::Painter(SDL_Renderer* renderer, std::string fontPath) : renderer_(renderer), fontPath_(std::move(fontPath)) {
    openings_.reserve(256);
    for (Frame* f : {&recording_, &last_}) {
        f->ops.reserve(1024);
        f->vertices.reserve(8192);
        f->indices.reserve(12288);
    }
}

Painter::~Painter() {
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

void Painter::Render() {
    const Frame& f = recording_;
    for (const Op& op : f.ops) {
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

bool Painter::Same(const Frame& a, const Frame& b) {
    if (a.ops.size() != b.ops.size() || a.vertices.size() != b.vertices.size() || a.indices.size() != b.indices.size())
        return false;
    for (std::size_t i = 0; i < a.ops.size(); ++i) {
        const Op &x = a.ops[i], &y = b.ops[i];
        if (x.kind != y.kind || x.clipOn != y.clipOn || x.serial != y.serial || x.firstVertex != y.firstVertex ||
            x.vertexCount != y.vertexCount || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount ||
            x.x != y.x || x.y != y.y || x.w != y.w || x.h != y.h || x.angle != y.angle || x.rgba != y.rgba)
            return false;
    }
    return std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0 &&
           std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(int)) == 0;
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
    if (!o.activeSelf()) return;
    Vec2 pos = o.parent() ? parentPos + Rotate(o.localPosition() * carry.scale, parentRot) : o.localPosition();
    float rot = o.parent() ? parentRot + o.localRotation() : o.localRotation();
    DrawMotion motion;
    if (const PanelEase* ease = o.Get<PanelEase>()) {
        const DrawMotion opening = EaseOf(o, *ease);
        carry.scale *= opening.scale;
        carry.alpha *= opening.alpha;
    }
    if (const Animator* animator = o.Get<Animator>()) {
        motion = animations_.MotionOf(*animator, seconds_);
        pos = pos + Rotate(motion.offset * carry.scale, parentRot);
        rot += motion.turn;
        carry.scale *= motion.scale;
        carry.alpha *= motion.alpha;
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
    const float hw = size.x / 2, hh = size.y / 2;
    if (rounded && !texture && fill >= 1) {
        const float radius = std::clamp(rounded->radius * scale, 0.0f, std::min(hw, hh));
        if (rounded->shadow > 0) {
            const Vec2 drop = Rotate({0, -rounded->shadow * scale}, rot);
            DrawRoundedRect(size + Vec2{2, 0}, pos + drop, rot, radius, ToSdl(Color{0, 0, 0, 0.28f * tint.a}));
        }
        DrawRoundedRect(size, pos, rot, radius, color);
        return;
    }

    auto& vertices_ = recording_.vertices;
    auto& indices_ = recording_.indices;
    Op op;
    op.kind = Op::Kind::Shape;
    op.texture = texture ? texture->texture : nullptr;
    op.serial = texture ? texture->serial : 0;
    op.firstVertex = int(vertices_.size());
    op.firstIndex = int(indices_.size());
    auto put = [&](Vec2 local) {
        const Vec2 s = Target(pos + Rotate(local, rot));
        vertices_.push_back({{s.x, s.y}, color, {(local.x + hw) / size.x, (hh - local.y) / size.y}});
    };
    if (fill >= 1) {
        put({-hw, hh});
        put({hw, hh});
        put({hw, -hh});
        put({-hw, -hh});
        indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
    } else {
        // A fan from the centre; the corners are among its points so the edges stay straight.
        const float end = fill * 2 * kPi;
        std::array<float, kWedgeSteps + 6> angles{};
        std::size_t n = 0;
        for (int k = 0; k < kWedgeSteps && k * (2 * kPi / kWedgeSteps) < end; ++k) angles[n++] = k * (2 * kPi / kWedgeSteps);
        for (const auto& [cx, cy] : {std::pair{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}}) {
            const float a = AngleOf(cx, cy);
            if (a > 0 && a < end) angles[n++] = a;
        }
        angles[n++] = end;
        std::sort(angles.begin(), angles.begin() + static_cast<std::ptrdiff_t>(n));
        put({0, 0});
        for (std::size_t i = 0; i < n; ++i) put(EdgePoint(angles[i], hw, hh));
        for (int i = 1; i < int(n); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
    }
    op.vertexCount = int(vertices_.size()) - op.firstVertex;
    op.indexCount = int(indices_.size()) - op.firstIndex;
    recording_.ops.push_back(op);
}

// A panel not drawn in the frame before has just opened.
DrawMotion Painter::EaseOf(const GameObject& panel, const PanelEase& ease) {
    Opening* entry = nullptr;
    for (Opening& o : openings_)
        if (o.panel == &panel) entry = &o;
    if (!entry) {
        if (openings_.size() >= 256) openings_.erase(openings_.begin());
        openings_.push_back({&panel, 0, seconds_});
        entry = &openings_.back();
    } else if (entry->lastFrame + 1 != frame_) {
        entry->openedAt = seconds_;
    }
    entry->lastFrame = frame_;
    DrawMotion m;
    const double p = ease.seconds > 0 ? (seconds_ - entry->openedAt) / ease.seconds : 1;
    if (settled_ || p >= 1 || p < 0) return m;
    const float eased = 1 - float((1 - p) * (1 - p));
    m.scale = 0.94f + 0.06f * eased;
    m.alpha = eased;
    return m;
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
