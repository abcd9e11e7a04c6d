// Drawing of the object tree: Record walks it into a list of operations, Render replays the list,
// over the kept layer of the frame's unchanged first operations when there is one. The shapes
// are drawn in painter_shapes.cpp; the textures and fonts come from painter_caches.cpp.

#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/input.h"
#include "platform/sdl/sprite_art.h"

namespace vd::sdl {

namespace {

constexpr std::uint64_t kSweepEvery = 256;  // frames
// A layer costs one copy of the whole target: fewer unchanged ops than this are drawn as they are.
constexpr std::size_t kMinLayerOps = 16;
constexpr std::uint64_t kKeepUnused = 600;  // frames a texture may go unused before it is freed
constexpr int kDefaultFontSize = 24;

// A toggle with a caption of its own is a pressable cell (the roulette's bets) and keeps the
// look its images give it; every other toggle is a switch.
bool IsSwitch(const GameObject& o) {
    if (o.Get<Text>()) return false;
    for (const auto& child : o.children())
        if (child->Get<Text>()) return false;
    return true;
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::string fontPath) : renderer_(renderer), fontPath_(std::move(fontPath)) {
    switches_.reserve(kMaxSwitches);
    for (Frame* f : {&recording_, &last_, &layer_.drawn}) {
        f->ops.reserve(1024);
        f->vertices.reserve(8192);
        f->indices.reserve(12288);
    }
}

// The renderer must outlive the painter, since destroying an SDL renderer frees its textures too.
// A font entry may be null, hence the test.
Painter::~Painter() {
    DropLayer();
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

// Walks the trees into `recording_` without painting, and returns whether the result differs from
// the frame before. The placement and time are set first because the drawing methods read them.
// `over` is walked last and so lies on top.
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
    // Every recording has to end unclipped, because the layer copy at the start of the next Render
    // would obey a clip left on.
    PushClip(nullptr);
    if (frame_ % kSweepEvery == 0) Sweep(kKeepUnused);
    return !Same(recording_, last_);
}

// Paints `recording_` in one of three ways. If the whole layer still matches the start of the
// frame, it is copied and the rest replayed: with 40 ops in the layer and 45 recorded, ops 40 to
// 44. Otherwise the run unchanged since the last frame becomes a new layer, if it has at least 16
// ops. Failing that, everything is replayed from op 0. Record must come first, as both
// `recording_` and `last_` are read.
void Painter::Render(SDL_Color background) {
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    int width = 0, height = 0;
    // The layer takes the pixel format of what it is copied onto: blending into it then rounds
    // as blending there does (a software renderer blends each pair of formats its own way).
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (target) {
        SDL_QueryTexture(target, &format, nullptr, &width, &height);
    } else {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0) format = info.texture_formats[0];
    }
    const SDL_Color& was = layer_.background;
    const bool layerFits = layer_.texture && layer_.width == width && layer_.height == height && layer_.format == format &&
                           was.r == background.r &&
                           was.g == background.g && was.b == background.b && was.a == background.a;
    std::size_t kept = layer_.drawn.ops.size();
    if (!layerFits || kept == 0 || SamePrefix(recording_, layer_.drawn) != kept) {
        // The ops that stayed as they were since the last frame are likely to stay a while longer.
        kept = SamePrefix(recording_, last_);
        if (kept < kMinLayerOps || !BuildLayer(kept, {width, height, format}, background, target)) kept = 0;
    }
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer_);
    if (kept > 0) {
        SDL_RenderCopy(renderer_, layer_.texture, nullptr, nullptr);
        // The ops that set this clip are inside the layer and aren't replayed, so the state they
        // ended in is restored by hand.
        SDL_RenderSetClipRect(renderer_, layer_.clipOn ? &layer_.clip : nullptr);
    }
    Replay(kept, recording_.ops.size());
}

void Painter::DropLayer() {
    if (layer_.texture) SDL_DestroyTexture(layer_.texture);
    layer_.texture = nullptr;
    layer_.drawn.Clear();
}

// Paints the first `count` ops into the layer's texture and remembers them for later comparison.
// Whichever way it returns, the render target is the caller's again, and false leaves no layer, so
// Render falls back to a full replay.
bool Painter::BuildLayer(std::size_t count, LayerShape shape, SDL_Color background, SDL_Texture* target) {
    const auto [width, height, format] = shape;
    if (!layer_.texture || layer_.width != width || layer_.height != height || layer_.format != format) {
        DropLayer();
        if (width <= 0 || height <= 0) return false;
        layer_.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!layer_.texture) return false;
        // Copied pixel for pixel over the cleared target, as if its ops were drawn there.
        SDL_SetTextureBlendMode(layer_.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(layer_.texture, SDL_ScaleModeNearest);
        layer_.width = width;
        layer_.height = height;
        layer_.format = format;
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
    // `count` may fall inside a scrolling list, leaving its clip on; it is taken off before the
    // target changes back.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    const Frame& f = recording_;
    layer_.drawn.ops.assign(f.ops.begin(), f.ops.begin() + std::ptrdiff_t(count));
    // The whole frame's geometry is copied, so the ops' `firstVertex` and `firstIndex` stay valid
    // in the copy.
    layer_.drawn.vertices.assign(f.vertices.begin(), f.vertices.end());
    layer_.drawn.indices.assign(f.indices.begin(), f.indices.end());
    // The last Clip op in the layer decides the clip in force where the replay takes over; with
    // none, it is off.
    layer_.clipOn = false;
    for (const Op& op : layer_.drawn.ops)
        if (op.kind == Op::Kind::Clip) {
            layer_.clipOn = op.clipOn;
            layer_.clip = SDL_Rect{int(op.x), int(op.y), int(op.w), int(op.h)};
        }
    return true;
}

// Sends ops `from` up to but not including `to` to SDL. Textures and bars set their own colour
// each time, so a replay may start at any op, but clipping carries over: starting past 0 needs the
// clip set beforehand, as Render does.
void Painter::Replay(std::size_t from, std::size_t to) {
    const Frame& f = recording_;
    for (std::size_t i = from; i < to; ++i) {
        const Op& op = f.ops[i];
        const SDL_Color c{Uint8(op.rgba >> 24), Uint8(op.rgba >> 16), Uint8(op.rgba >> 8), Uint8(op.rgba)};
        switch (op.kind) {
        case Op::Kind::Shape:
            // The vertex pointer already starts at the op's first vertex, so its indices count
            // from there and not from the frame's first.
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

// Counts the leading ops that are equal in both frames; a difference at op 5 gives 5 even if all
// later ones match. Texture pointers aren't compared, the serial is: a freed texture's address can
// come back for another one. Offsets are compared too, so an op whose vertices moved within the
// buffer counts as changed.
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

// Scene units to output pixels: with the canvas at (100, 0) and scale 2, the scene's origin is
// (270, 480) on the canvas and lands at (640, 960).
Vec2 Painter::Target(Vec2 scene) const {
    const Vec2 c = CanvasFromScene(scene);
    return {at_.x + c.x * at_.scale, at_.y + c.y * at_.scale};
}

// Adds an op only when the clip really changes; null turns clipping off. `clip_` has meaning only
// while `clipOn_` is true.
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

// Records one object and then its children, which therefore lie over it. `carry` is passed by
// value: scale and alpha multiply on the way down the tree and never leak to a sibling.
void Painter::Draw(const GameObject& o, Vec2 parentPos, float parentRot, Carry carry) {
    // An eased panel is still drawn for a moment after it closes.
    const PanelEase* ease = o.Get<PanelEase>();
    if (!o.activeSelf() && !ease) return;
    // The offset shrinks with the ancestors' scale, so at 0.5 a child 100 units away sits 50 away.
    // The object's own scale doesn't enter here.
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
        // The offset runs along the parent's axes, so the object's own rotation doesn't bend its
        // path.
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
    // Nested lists show only the overlap: an outer span of 0 to 100 and an inner one of 80 to 180
    // leave 80 to 100. Without overlap the area is empty and the rows are skipped.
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
        // A null result is kept too, so a name that can't be painted isn't tried again while its
        // entry stays, and shows as a flat colour.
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
        // Scene y points up, so the shadow drops by a negative offset, turned with the object. It
        // is recorded before the shape to lie beneath it, and fades with it: at a tint alpha of
        // 0.5 its own is 0.14.
        const Vec2 drop = Rotate({0, -rounded->shadow * scale}, rot);
        DrawShape(size + Vec2{2, 0}, pos + drop, rot, radius, fill, ToSdl(Color{0, 0, 0, 0.28f * tint.a}), nullptr);
    }
    DrawShape(size, pos, rot, radius, fill, color, texture);
}

void Painter::DrawText(std::string_view text, const Text* style, bool placeholder, bool caret, Vec2 size, Vec2 pos,
                       float rot, float alpha) {
    const int fontSize = std::clamp(style ? style->fontSize : kDefaultFontSize, 1, 256);
    // Text is rasterised at its output size and drawn unstretched: 24 at a scale of 1.5 becomes 36
    // pixels.
    const int pixels = std::clamp(int(std::lround(float(fontSize) * at_.scale)), 1, 512);
    SDL_Color color = style ? ToSdl(style->color) : SDL_Color{30, 30, 30, 255};
    if (placeholder) color.a = static_cast<Uint8>(color.a / 2);
    color.a = static_cast<Uint8>(std::lround(float(color.a) * std::clamp(alpha, 0.0f, 1.0f)));
    const std::uint32_t rgba = std::uint32_t(color.r) << 24 | std::uint32_t(color.g) << 16 | std::uint32_t(color.b) << 8 | color.a;
    const Vec2 centre = Target(pos);
    float right = centre.x;
    if (!text.empty()) {
        // Centred, wrapped at the box's width, unless the text asks for an edge of its box: then
        // it is one line, set against that edge.
        const float align = style ? std::clamp(style->align, 0.0f, 1.0f) : 0.5f;
        const bool wraps = size.x > 0 && align == 0.5f;
        const TextTexture* t = TextTextureOf(text, pixels, wraps ? int(size.x * at_.scale) : 0);
        if (t) {
            Op op;
            op.kind = Op::Kind::Texture;
            op.texture = t->texture;
            op.serial = t->serial;
            // The room left beside the text. In a box 200 pixels wide, text of 80 leaves 120;
            // align 0 shifts it by -60, so its left edge lands 100 left of the centre, on the
            // box's edge. Without a width it stays centred.
            const float spare = size.x > 0 ? size.x * at_.scale - float(t->width) : 0;
            op.x = centre.x - t->width / 2.0f + spare * (align - 0.5f), op.y = centre.y - t->height / 2.0f;
            op.w = float(t->width), op.h = float(t->height);
            op.angle = -rot;
            op.rgba = rgba;
            recording_.ops.push_back(op);
            if (!placeholder) right = op.x + op.w;
        }
    }
    // Half a second on, half off: at 1300 ms the quotient is 2 and the caret shows, at 700 ms it
    // is 1 and hidden. Each change alters the recording, so Record reports it.
    if (caret && (SDL_GetTicks() / 500) % 2 == 0) {
        Op op;
        op.kind = Op::Kind::Bar;
        op.x = right + at_.scale, op.y = centre.y - pixels * 0.6f;
        op.w = 2 * at_.scale, op.h = pixels * 1.2f;
        op.rgba = rgba | 0xFF;
        recording_.ops.push_back(op);
    }
}

}  // namespace vd::sdl
