/*
 * Bridges the game's clipboard and screen-sleep services to SDL, testing on each call whether
 * video is running.
 */
#include "platform/sdl/sdl_services.h"

#include <SDL.h>

#include "engine/log.h"

namespace vd {

namespace {
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void SdlClipboard::SetText(std::string_view text) {
    // Stored first, so GetText has a fallback when the system clipboard is unavailable or holds no
    // text.
    local_ = text;
    if (VideoUp() && SDL_SetClipboardText(local_.c_str()) != 0)
        log::Warn(std::string("clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() const {
    if (!VideoUp() || !SDL_HasClipboardText()) return local_;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlScreenSleep::SetNeverSleep(bool never) {
    if (!VideoUp()) return;
    if (never) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace vd
