#pragma once
// What every test of a real window needs: a virtual display (the program starts its own Xvfb
// when DISPLAY is unset; without one the window tests skip), a window per test (InWindow), a
// screenshot read back as pixels, and taps and key presses pushed as SDL events.

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/components.h"
#include "engine/game_object.h"
#include "platform/sdl/input.h"
#include "platform/sdl/window.h"

namespace vd::sdl::gui {

// Whether a display could be had for this program's run.
bool DisplayAvailable();

struct Rgba {
    int r, g, b, a;
};

// The pixel of a captured canvas at a point in scene units.
Rgba At(const Picture& p, Vec2 scene);
// Whether a pixel shows colour `c`, within what the display's rounding leaves.
bool IsColour(Rgba px, Color c);
// How many pixels of the box of `o` (in scene units) differ clearly from `ground`: ink drawn.
int InkIn(const Picture& shot, const GameObject& o, Color ground);

// A left click at canvas pixel (x, y), and any event, as the next PollEvents will see them.
void Click(int x, int y);
// A click at a point in scene units.
inline void ClickScene(Vec2 scene) {
    const Vec2 c = CanvasFromScene(scene);
    Click(static_cast<int>(c.x), static_cast<int>(c.y));
}
inline void Push(SDL_Event e) { SDL_PushEvent(&e); }
// Pointer events as a mouse makes them, at points in scene units: a move with the left button
// held or not, the left button going down or up, and wheel notches (negative: towards the player).
void MouseTo(Vec2 at, bool held);
void MouseButton(Vec2 at, bool down);
void Wheel(int notches);

// The window's picture of `root` after drawing it, through the PNG screenshot path.
std::shared_ptr<Picture> Capture(Window& window, const GameObject& root);

// Holds the test's window. A base of its own, named before the scene's fixture, so that the
// window is made before the scene and outlives it.
struct WindowHolder {
    std::unique_ptr<Window> window;
};

// A real window over the fixture `Base` (a scene's test fixture, or none). SetUp skips the
// test without a display, opens `window` titled by the test suite, runs Base's SetUp and then
// Arrange(), where a test puts its scene in the state it needs.
template <class Base = ::testing::Test>
class InWindow : protected WindowHolder, public Base {
protected:
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display and no Xvfb";
        WindowOptions options;
        options.title = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        window = std::make_unique<Window>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        Arrange();
    }
    virtual void Arrange() {}
};

using WindowTest = InWindow<>;

}  // namespace vd::sdl::gui

#define EXPECT_COLOR(pixel, R, G, B)          \
    do {                                      \
        const ::vd::sdl::gui::Rgba px_ = (pixel); \
        EXPECT_NEAR(px_.r, R, 12) << #pixel;  \
        EXPECT_NEAR(px_.g, G, 12) << #pixel;  \
        EXPECT_NEAR(px_.b, B, 12) << #pixel;  \
    } while (0)
