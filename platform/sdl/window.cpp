#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scroll.h"
#include "platform/sdl/input.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/sdl_image_codec.h"

namespace vd::sdl {

struct Window::Impl {
    bool videoUp = false;
    bool ttfUp = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;  // the 540 × 960 frame that captures read back
    Placement screen;               // where the canvas sits in the window's pixels
    bool stale = true;              // the window's pixels need a full redraw
    bool redrawEveryFrame = false;
    std::unique_ptr<Painter> painter;
    std::string error;
    GameObject* pressed = nullptr;  // the control under the finger when it went down
    bool dragged = false;           // the press has moved a draggable control
    GameObject* overlay = nullptr;  // drawn over the scene; takes the input while active
    EventSystem* overlayEvents = nullptr;
    std::function<void()> overlayBack;
    // A drag over a scrolling list moves the list instead of tapping what it started on.
    GameObject* dragList = nullptr;  // the list under the finger when it went down
    Vec2 pressPoint{};
    Vec2 lastPoint{};
    bool dragging = false;
    Vec2 mouse{};  // the pointer's last place, scene units

    bool Fail(const std::string& what) {
        error = what + ": " + SDL_GetError();
        log::Error("window: " + error);
        return false;
    }

    bool Open(const WindowOptions& options) {
        // The program handles Ctrl-C and termination itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Left to itself SDL shows a software renderer's frames through an OpenGL texture, which
        // loads the OpenGL driver after all; the window's shared memory takes them directly.
        if (options.renderer == RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        redrawEveryFrame = options.redrawEveryFrame;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("no video");
        videoUp = true;
        if (TTF_Init() != 0) return Fail("no font engine");
        ttfUp = true;
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        int width = options.width, height = options.height;
        FitToDisplay(width, height);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
        if (!window) return Fail("no window");
        SDL_SetWindowMinimumSize(window, kCanvasWidth / 4, kCanvasHeight / 4);
        if (options.renderer == RendererKind::Gpu)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                                          SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) return Fail("no renderer");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kCanvasWidth, kCanvasHeight);
        if (!canvas) return Fail("no canvas");
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        painter = std::make_unique<Painter>(renderer, options.fontPath);
        SDL_StartTextInput();
        return true;
    }

    void Close() {
        painter.reset();
        if (canvas) SDL_DestroyTexture(canvas);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ttfUp) TTF_Quit();
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        canvas = nullptr;
        renderer = nullptr;
        window = nullptr;
        ttfUp = videoUp = false;
    }

    // A window as tall as asked where the screen has room, else as tall as the screen allows,
    // with the portrait shape kept.
    static void FitToDisplay(int& width, int& height) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || height <= usable.h) return;
        height = std::max(kCanvasHeight / 4, usable.h * 9 / 10);
        width = height * kCanvasWidth / kCanvasHeight;
    }

    static double Seconds() { return double(SDL_GetTicks64()) / 1000.0; }

    // The window's output in pixels, and its pixels per point of its own size.
    Placement ScreenPlacement() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return FitCanvas(w, h);
    }
    Vec2 SceneAt(int x, int y) const {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        SDL_GetWindowSize(window, &ww, &wh);
        const Vec2 density{ww > 0 ? float(pw) / float(ww) : 1, wh > 0 ? float(ph) / float(wh) : 1};
        return SceneFromWindow(screen, {float(x), float(y)}, density);
    }
    // A movement of the pointer in window points, in scene units (y up).
    Vec2 SceneDelta(int dx, int dy) const {
        const Vec2 from = SceneAt(0, 0), to = SceneAt(dx, dy);
        return to - from;
    }

    // Draws the frame into the window, or leaves the window as it is when the frame is the
    // same picture as the one it shows.
    void DrawToWindow(const GameObject& root) {
        const Placement at = ScreenPlacement();
        if (!(at == screen)) stale = true;
        screen = at;
        const bool changed = painter->Record(root, overlay, at, Seconds());
        if (!changed && !stale && !redrawEveryFrame) return;
        stale = false;
        SDL_SetRenderTarget(renderer, nullptr);
        painter->Render(SDL_Color{kBarColour.r, kBarColour.g, kBarColour.b, 255});
        SDL_RenderPresent(renderer);
    }

    // Draws the frame at the canvas's own size, for reading back.
    void DrawToCanvas(const GameObject& root) {
        SDL_SetRenderTarget(renderer, canvas);
        painter->Record(root, overlay, Placement{}, Seconds(), true);
        painter->Render(SDL_Color{0, 0, 0, 255});
        stale = true;  // the painter's last frame is now this one, not the window's
    }

    void Activate(GameObject& root, EventSystem& events, GameObject& control) {
        if (control.Get<InputField>()) {
            if (!events.enabled) return;
            events.SetSelected(&control);
            Focus(root, &control);
            return;
        }
        Focus(root, nullptr);
        events.Press(control);
    }

    // The finger moved to `at` while down over a list: past a small slop it drags the list.
    void Drag(Vec2 at) {
        constexpr float kSlop = 12;  // scene units a finger may wander during a tap
        if (!dragging && std::fabs(at.y - pressPoint.y) < kSlop) return;
        dragging = true;
        ScrollBy(*dragList, at.y - lastPoint.y);
        lastPoint = at;
    }

    void Type(GameObject& root, std::string_view text) {
        if (GameObject* field = FocusedField(root)) TypeText(*field->Get<InputField>(), text);
    }

    // ---- Input, one step per kind of event (PollEvents hands each over) ----

    void WindowChanged(const SDL_WindowEvent& e, WindowInput& input) {
        if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) stale = true;
        if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.focusChanged = true;
            input.focused = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        }
    }

    // The left button went down at `at`: the control and the list under the finger.
    void Press(GameObject& root, Vec2 at) {
        pressed = ControlAt(root, at);
        dragList = ScrollRectAt(root, at);
        pressPoint = lastPoint = at;
        dragging = false;
        dragged = false;
    }

    void Move(GameObject& root, EventSystem& events, const SDL_MouseMotionEvent& e) {
        mouse = SceneAt(e.x, e.y);
        if (!(e.state & SDL_BUTTON_LMASK)) return;
        // A finger held on a draggable control moves the control, not the list under it; the
        // pressed control may have gone since the press, so it is looked for in the tree first.
        if (pressed && Contains(root, pressed)) {
            if (const Button* button = pressed->Get<Button>(); button && button->onDrag) {
                if ((e.xrel || e.yrel) && events.Drag(*pressed, SceneDelta(e.xrel, e.yrel))) dragged = true;
                return;
            }
        }
        if (dragList && Contains(root, dragList)) Drag(mouse);
    }

    void Wheel(GameObject& root, const SDL_MouseWheelEvent& e) {
        if (GameObject* list = ScrollRectAt(root, mouse)) {
            const float notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.preciseY : e.preciseY;
            // Turning the wheel away from the player shows the rows further up.
            ScrollBy(*list, -notches * list->Get<ScrollRect>()->wheelStep);
        }
    }

    // The left button came up at `at`. A tap is a press and a release on the same control, as
    // a finger makes it; a press that dragged its control or a list is no tap.
    void Release(GameObject& root, EventSystem& events, Vec2 at) {
        GameObject* wasPressed = pressed;
        pressed = nullptr;
        dragList = nullptr;
        if (dragging) {
            dragging = false;
            return;
        }
        GameObject* released = ControlAt(root, at);
        if (dragged) dragged = false;
        else if (released && released == wasPressed) Activate(root, events, *released);
        else if (!released) Focus(root, nullptr);
    }

    // Keys that edit the focused field, end its typing, paste, or go back.
    void Key(GameObject& root, const SDL_Keysym& key, bool overlaid, WindowInput& input) {
        switch (key.sym) {
        case SDLK_BACKSPACE:
            if (GameObject* field = FocusedField(root)) DeleteLastCharacter(*field->Get<InputField>());
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Focus(root, nullptr);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (overlaid && overlayBack) overlayBack();
            else input.back = true;
            break;
        case SDLK_v:
            if (key.mod & KMOD_CTRL) {
                if (char* text = SDL_GetClipboardText()) {
                    Type(root, text);
                    SDL_free(text);
                }
            }
            break;
        default:
            break;
        }
    }
};

RendererKind SuitedRenderer() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return RendererKind::Gpu;
    // The graphics card's own driver without a render node of the kernel's: NVIDIA's, or a
    // Windows host's under WSL.
    for (const char* device : {"/dev/nvidiactl", "/dev/dxg"})
        if (std::filesystem::exists(device, ec)) return RendererKind::Gpu;
    return RendererKind::Software;
}

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    if (!impl_->Open(options)) impl_->Close();
}

Window::~Window() { impl_->Close(); }

bool Window::ok() const { return impl_->painter != nullptr; }
const std::string& Window::error() const { return impl_->error; }

std::uint32_t Window::id() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

std::string Window::rendererName() const {
    SDL_RendererInfo info{};
    if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

void Window::SetOverlay(GameObject* root, EventSystem* events, std::function<void()> back) {
    impl_->overlay = root && events ? root : nullptr;
    impl_->overlayEvents = impl_->overlay ? events : nullptr;
    impl_->overlayBack = impl_->overlay ? std::move(back) : nullptr;
    impl_->pressed = nullptr;
}

WindowInput Window::PollEvents(GameObject& sceneRoot, EventSystem& sceneEvents) {
    WindowInput input;
    if (!ok()) return input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // An open overlay takes the input; a tap that opens or closes it is decided per event.
        const bool overlaid = impl_->overlay && impl_->overlay->activeSelf();
        GameObject& root = overlaid ? *impl_->overlay : sceneRoot;
        EventSystem& events = overlaid ? *impl_->overlayEvents : sceneEvents;
        switch (e.type) {
        case SDL_QUIT:
            input.quit = true;
            break;
        case SDL_WINDOWEVENT:
            impl_->WindowChanged(e.window, input);
            break;
        case SDL_RENDER_TARGETS_RESET:  // the renderer lost what its target textures held
        case SDL_RENDER_DEVICE_RESET:
            impl_->painter->DropLayer();
            impl_->stale = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) impl_->Press(root, impl_->SceneAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            impl_->Move(root, events, e.motion);
            break;
        case SDL_MOUSEWHEEL:
            impl_->Wheel(root, e.wheel);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) impl_->Release(root, events, impl_->SceneAt(e.button.x, e.button.y));
            break;
        case SDL_TEXTINPUT:
            impl_->Type(root, e.text.text);
            break;
        case SDL_KEYDOWN:
            impl_->Key(root, e.key.keysym, overlaid, input);
            break;
        default:
            break;
        }
    }
    return input;
}

void Window::Draw(const GameObject& root) {
    if (ok()) impl_->DrawToWindow(root);
}

std::shared_ptr<Picture> Window::Capture(const GameObject& root) {
    if (!ok()) return nullptr;
    impl_->DrawToCanvas(root);
    auto picture = std::make_shared<Picture>();
    picture->width = kCanvasWidth;
    picture->height = kCanvasHeight;
    picture->rgba.resize(std::size_t(kCanvasWidth) * kCanvasHeight * 4);
    const int rc = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(),
                                        kCanvasWidth * 4);
    SDL_SetRenderTarget(impl_->renderer, nullptr);
    impl_->DrawToWindow(root);
    if (rc != 0) {
        log::Warn(std::string("window: cannot read the frame back: ") + SDL_GetError());
        return nullptr;
    }
    return picture;
}

void Window::Resize(int width, int height) {
    if (ok()) SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
}

bool Window::Screenshot(const GameObject& root, const std::string& path) {
    const auto picture = Capture(root);
    if (!picture) return false;
    const auto png = SdlImageCodec().EncodePng(*picture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()))) {
        log::Warn("window: cannot write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace vd::sdl
