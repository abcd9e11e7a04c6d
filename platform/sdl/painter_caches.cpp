// The painter's caches: a texture per picture (by the picture's identity) and per rendered text
// (by text, size and wrap width), and a font per size; what goes unused for a while is freed.

#include "platform/sdl/painter.h"

#include <functional>

#include "engine/log.h"
#include "platform/sdl/sdl_image_codec.h"

namespace vd::sdl {

namespace {

// The limit is soft: reaching it makes TextTextureOf call Sweep(1) before adding a text, but texts
// used in this frame or the one before stay, so the map can still grow past it.
constexpr std::size_t kMaxTexts = 1024;      // a text that changes every frame must not pile up

}  // namespace

// The TextKey overload forwards here, so a stored key and a view of the same text hash alike,
// which lookup by view relies on.
std::size_t Painter::TextHash::operator()(const TextKeyView& k) const {
    return std::hash<std::string_view>()(k.text) ^ (std::size_t(k.size) * 0x9E3779B97F4A7C15ull) ^
           (std::size_t(k.wrap) << 20);
}

// `picture` must not be null, as a miss reads through it. The returned pointer stays good while
// its entry does, since an unordered_map keeps elements in place when it grows.
const Painter::PictureTexture* Painter::PictureTextureOf(const std::shared_ptr<const Picture>& picture) {
    auto it = pictures_.find(picture.get());
    if (it != pictures_.end()) {
        if (it->second.picture.lock() == picture) {
            it->second.lastFrame = frame_;
            return &it->second;
        }
        // The picture we made this texture for is gone and another took its address.
        SDL_DestroyTexture(it->second.texture);
        // Without the erase, the emplace below would find the key taken and keep the stale entry.
        pictures_.erase(it);
    }
    const Picture* source = picture.get();
    // The upload reads width * 4 bytes for each row, so a 2 by 3 picture must hold exactly 24.
    // Widening before multiplying keeps large sizes from overflowing int.
    if (source->width <= 0 || source->height <= 0 ||
        source->rgba.size() != std::size_t(source->width) * std::size_t(source->height) * 4)
        return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const int limit = std::min(info.max_texture_width > 0 ? info.max_texture_width : 16384,
                               info.max_texture_height > 0 ? info.max_texture_height : 16384);
    // Declared outside the branch because `source` may point to it until the upload is done.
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
    // The key is the original picture's address even when scaled pixels were uploaded, so the next
    // lookup finds it.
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
    // The size is copied here because the surface is freed next.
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
    // A failed open is stored as null too, so that size is not tried again.
    fonts_.emplace(size, font);
    return font;
}

// With keepUnused 1 in frame 10, an entry last used in frame 9 stays and one from frame 8 goes.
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
        // An expired picture's texture goes whatever its age, since its owner is gone.
        if (it->second.picture.expired() || frame_ - it->second.lastFrame > keepUnused) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vd::sdl
