/*
 * Reads a window's pixels back from the X server, so they are what the display holds.
 * ShownOnScreen finds the X window behind the SDL one, asks the server for its size and image, and
 * has Channel turn each pixel into RGBA bytes, top row first. Null means no X11 window, no usable
 * size or no image.
 */
#include "tests/gui/shown_on_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace vd::sdl::gui {
namespace {

// A channel of an X pixel, from its mask, as 0..255.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no set bit, so the loop below would find no end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    // With mask 0xF800 the shift is 11 and top is 31, so a field of 16 gives 16 * 255 / 31 = 131.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

// A part of the window off the screen cannot be read: the request fails instead of the program.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

std::shared_ptr<Picture> ShownOnScreen(const Window& window) {
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window.id());
    SDL_SysWMinfo wm;
    // SDL checks this version before it fills in the rest, so it must be set first.
    SDL_VERSION(&wm.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    ::Display* display = wm.info.x11.display;
    const ::Window xWindow = wm.info.x11.window;
    XSync(display, False);  // what was sent has been drawn
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xWindow, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return nullptr;
    const auto previous = XSetErrorHandler(&IgnoreError);
    XImage* image = XGetImage(display, xWindow, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    // Errors still on their way arrive while IgnoreError is in place; Xlib's default handler would
    // end the program.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->width = attributes.width;
    picture->height = attributes.height;
    picture->rgba.resize(std::size_t(picture->width) * std::size_t(picture->height) * 4);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = &picture->rgba[(std::size_t(y) * std::size_t(picture->width) + std::size_t(x)) * 4];
            out[0] = Channel(pixel, image->red_mask);
            out[1] = Channel(pixel, image->green_mask);
            out[2] = Channel(pixel, image->blue_mask);
            out[3] = 255;
        }
    XDestroyImage(image);
    return picture;
}

}  // namespace vd::sdl::gui
