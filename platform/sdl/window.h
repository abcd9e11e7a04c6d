#pragma once
// platform/sdl: the desktop window and the SDL-backed services (images, clipboard, sound).
//
// The window shows a scene's object tree on the 540 × 960 portrait canvas the layout is made
// for (scene units are canvas pixels, origin at the centre, y up, rotation counter-clockwise),
// drawn at the window's own pixel density, as large as fits with its aspect kept, bars beside
// it (letterbox.h); taps are mapped back through the same placement. Every active object draws its Image as a
// rectangle of its size (the sprite's pixels when it carries any, else flat colour; a fill
// below 1 as a radial wedge from the bottom, clockwise) and then its Text, parent before
// children, siblings in order. Taps, typing and the window's own events come in through
// PollEvents (see input.h for where a tap lands).
//
// Rules: SDL stays in the .cpp files. Everything runs on the frame loop. An idle frame
// allocates nothing: textures of pictures and of rendered texts are cached and reused until
// they go unused for a while. An idle frame also draws nothing: a frame whose drawing list is
// the same as the one on screen leaves the window as it is (painter.h), so an unchanging panel
// costs the walk of its tree and no rasterising.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/components.h"

namespace vd {
class EventSystem;
class GameObject;
}  // namespace vd

namespace vd::sdl {

// What draws the window's pixels: the graphics card through SDL's accelerated renderer, or SDL's
// own software renderer straight into the window's shared memory.
enum class RendererKind : std::uint8_t { Gpu, Software };

// The renderer that suits this machine: the graphics card's where there is a render device
// (/dev/dri/renderD*, or a GPU driver's own device); without one any OpenGL rasterises in
// software too, and the software renderer starts without loading a shader compiler.
RendererKind SuitedRenderer();

struct WindowOptions {
    std::string title = "Vandoro";
    RendererKind renderer = SuitedRenderer();
    int width = 540;  // the window's first size in screen pixels
    int height = 960;
    std::string fontPath = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    bool hidden = false;
    // Draws every frame even when it shows the same picture: the cost the idle check saves,
    // for measuring it.
    bool redrawEveryFrame = false;
};

// What happened to the window since the last poll, beyond taps and typing.
struct WindowInput {
    bool quit = false;          // closed by the player
    bool back = false;          // Escape (or the system's back key): the phone's back button
    bool focusChanged = false;  // `focused` is new
    bool focused = true;
};

class Window {
public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const;                   // false: no window could be opened (see error())
    const std::string& error() const;
    // The SDL renderer drawing the window ("opengl", "software", …); empty without a window.
    std::string rendererName() const;
    // The window's SDL id, as SDL's events name it (0: none).
    std::uint32_t id() const;

    // Handles the pending events: a tap presses the control it reaches under `root` through
    // `events`; typing goes to the focused input field.
    WindowInput PollEvents(GameObject& root, EventSystem& events);
    // A tree drawn over every scene (the device's share panel). While its root is active it
    // takes the taps, the typing and the back button (`back`, when given, instead of the
    // scene's), pressed through its own `events`; null removes it.
    void SetOverlay(GameObject* root, EventSystem* events, std::function<void()> back = {});
    // Draws one frame of `root` and shows it.
    void Draw(const GameObject& root);
    // Draws `root` and reads the frame back as the canvas sees it (540 × 960 pixels).
    std::shared_ptr<Picture> Capture(const GameObject& root);
    // Sets the window's size in screen points, as a player dragging its border would.
    void Resize(int width, int height);
    // Capture, written as a PNG file.
    bool Screenshot(const GameObject& root, const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::sdl
