#pragma once
// Drawing of the object tree for the window (internal to platform/sdl: only its .cpp files
// include this). Keeps the textures of pictures and of rendered texts between frames. One class
// in three files along its seams: recording and replay with the kept layer (painter.cpp), the
// shapes (painter_shapes.cpp), and the texture and font caches (painter_caches.cpp).

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation_player.h"
#include "engine/game_object.h"
#include "platform/sdl/letterbox.h"

namespace vd::sdl {

// The scene's colours as SDL takes them.
inline Uint8 ToByte(float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Drawing is two steps: Record walks the tree into a list of drawing operations (making the
// textures it needs), Render replays that list. A frame whose list equals the last one's shows
// exactly the same picture, so the window can leave the screen as it is.
class Painter {
public:
    Painter(SDL_Renderer* renderer, std::string fontPath);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Records the frame of `root`, then `over` on top, at `at`; `seconds` is the clock the
    // drawn animations run on. Returns whether it differs from the frame recorded before.
    // `settled` draws panels as they rest, without their opening or closing ease (stills of
    // the screen: screenshots and captures).
    bool Record(const GameObject& root, const GameObject* over, Placement at, double seconds, bool settled = false);
    // Draws the recorded frame onto the current render target, cleared to `background` first.
    void Render(SDL_Color background);
    // Forgets the kept layer's pixels (a renderer that resets its targets loses them).
    void DropLayer();

private:
    struct Op {
        enum class Kind : std::uint8_t { Shape, Texture, Bar, Clip };
        Kind kind = Kind::Shape;
        bool clipOn = false;
        std::uint64_t serial = 0;  // which texture: serials are never reused, pointers may be
        SDL_Texture* texture = nullptr;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Shape
        float x = 0, y = 0, w = 0, h = 0, angle = 0;                            // Texture, Bar, Clip
        std::uint32_t rgba = 0;
    };
    struct Frame {
        std::vector<Op> ops;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void Clear() {
            ops.clear();
            vertices.clear();
            indices.clear();
        }
    };
    static bool Same(const Frame& a, const Frame& b);
    // How many of the first ops of `a` and `b` are the same, with the same geometry.
    static std::size_t SamePrefix(const Frame& a, const Frame& b);
    void Replay(std::size_t from, std::size_t to);  // ops of the recorded frame onto the target

    // On a software renderer the frame's cost is its pixels. Its first ops mostly stay the same
    // from frame to frame (the backdrop, the board, its cells under the moving tokens): they
    // are kept drawn in a texture of the target's size, and a frame that begins with the same
    // ops copies the texture and draws only the rest.
    struct Layer {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        Uint32 format = 0;
        SDL_Color background{};
        Frame drawn;  // the ops in the texture
        bool clipOn = false;  // the clipping their last op left on
        SDL_Rect clip{};
    };
    struct LayerShape {
        int width, height;
        Uint32 format;
    };
    // Draws the first `count` ops of the recorded frame into the layer, then returns to `target`.
    bool BuildLayer(std::size_t count, LayerShape shape, SDL_Color background, SDL_Texture* target);

    struct TextKey {
        std::string text;
        int size = 0;
        int wrap = 0;
    };
    struct TextKeyView {
        std::string_view text;
        int size = 0;
        int wrap = 0;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(const TextKeyView& k) const;
        std::size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.text, k.size, k.wrap}); }
    };
    struct TextEq {
        using is_transparent = void;
        static TextKeyView View(const TextKey& k) { return {k.text, k.size, k.wrap}; }
        static TextKeyView View(const TextKeyView& k) { return k; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            const TextKeyView x = View(a), y = View(b);
            return x.size == y.size && x.wrap == y.wrap && x.text == y.text;
        }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;  // white; tinted when drawn
        std::uint64_t serial = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
    };
    struct PictureTexture {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
        std::uint64_t lastFrame = 0;
    };

    Vec2 Target(Vec2 scene) const;  // scene units to target pixels
    // How the drawing of a subtree is carried: its scale and fade from animations above it.
    struct Carry {
        float scale = 1;
        float alpha = 1;
    };
    void Draw(const GameObject& o, Vec2 parentPos, float parentRot, Carry carry);
    void DrawImage(const Image& image, Vec2 size, Vec2 pos, float rot, float alpha, const Rounded* rounded,
                   float scale);
    // A rectangle with corners rounded by `radius` (0: square), its radial `fill` from the
    // bottom clockwise, in flat colour or showing `texture` tinted by `color`.
    void DrawShape(Vec2 size, Vec2 pos, float rot, float radius, float fill, SDL_Color color,
                   const PictureTexture* texture);
    // A flat rounded rectangle (in target pixels through Target), as one shape.
    void DrawRoundedRect(Vec2 size, Vec2 pos, float rot, float radius, SDL_Color color);
    // A toggle as a switch: a rounded track, in its own colour when off and in the colour of
    // its "Checkmark" child when on, and a white knob at the left when off, at the right when on.
    void DrawSwitch(const GameObject& o, const Toggle& toggle, Vec2 pos, float rot, Carry carry);
    void DrawBurst(Vec2 centre, float radius, float progress, float alpha);
    void DrawText(std::string_view text, const Text* style, bool placeholder, bool caret, Vec2 size,
                  Vec2 pos, float rot, float alpha);
    void PushClip(const SDL_Rect* area);  // null: no clipping
    const PictureTexture* PictureTextureOf(const std::shared_ptr<const Picture>& picture);
    const TextTexture* TextTextureOf(std::string_view text, int size, int wrap);
    TTF_Font* FontOf(int size);
    void Sweep(std::uint64_t keepUnused);  // frees textures unused for longer

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool fontMissingLogged_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t nextSerial_ = 1;
    Placement at_;
    double seconds_ = 0;
    Frame recording_, last_;  // the frame being recorded and the one before
    Layer layer_;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    AnimationPlayer animations_;
    bool settled_ = false;
    // Switches whose knob slides: each one's state as last drawn and when that changed.
    struct Sliding {
        const Toggle* toggle;
        bool on;
        std::uint64_t lastFrame;
        double changedAt;
    };
    static constexpr std::size_t kMaxSwitches = 64;  // switches whose knob position is remembered
    std::vector<Sliding> switches_;
    float KnobOf(const Toggle& toggle);  // 0: at the left (off) ... 1: at the right (on)
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<TextKey, TextTexture, TextHash, TextEq> texts_;
    std::unordered_map<const Picture*, PictureTexture> pictures_;
    // The window's own pictures for named sprites without pixels (null: none of that name).
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> painted_;
};

}  // namespace vd::sdl
