#pragma once
// Drawing of the object tree for the window (internal to platform/sdl: only its .cpp files
// include this). Keeps the textures of pictures and of rendered texts between frames.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"

namespace vd::sdl {

class Painter {
public:
    Painter(SDL_Renderer* renderer, std::string fontPath);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the tree onto the current render target (canvas pixels), then `over` on top.
    void DrawTree(const GameObject& root, const GameObject* over = nullptr);

private:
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
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
    };
    struct PictureTexture {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
    };

    void Draw(const GameObject& o, Vec2 parentPos, float parentRot);
    void DrawImage(const Image& image, Vec2 size, Vec2 pos, float rot);
    void DrawText(std::string_view text, const Text* style, bool placeholder, bool caret, Vec2 size,
                  Vec2 pos, float rot);
    SDL_Texture* PictureTextureOf(const std::shared_ptr<const Picture>& picture);
    const TextTexture* TextTextureOf(std::string_view text, int size, int wrap);
    TTF_Font* FontOf(int size);
    void Sweep(std::uint64_t keepUnused);  // frees textures unused for longer

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool fontMissingLogged_ = false;
    std::uint64_t frame_ = 0;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<TextKey, TextTexture, TextHash, TextEq> texts_;
    std::unordered_map<const Picture*, PictureTexture> pictures_;
    std::vector<SDL_Vertex> vertices_;  // reused by every shape
    std::vector<int> indices_;
};

}  // namespace vd::sdl
