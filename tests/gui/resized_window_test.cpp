// The real window dragged to other shapes, as the display shows it: the portrait canvas stays
// whole, as large as fits, in the middle, with bars in the bar colour on the sides left over,
// though nothing in the scene changes; and a click where a control shows still presses it.

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/event_system.h"
#include "platform/sdl/letterbox.h"
#include "tests/gui/shown_on_screen.h"
#include "tests/support/window_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

constexpr Color kBackground{0.2f, 0.4f, 0.8f, 1};

// A blue canvas-sized background with a red button near the upper right corner.
struct Board {
    GameObject canvas{"Canvas"};
    EventSystem events;
    int presses = 0;
    static constexpr Vec2 kButton{180, 380}, kButtonSize{120, 80};

    Board() {
        canvas.SetSize({540, 960});
        GameObject& back = canvas.CreateChild("background");
        back.SetSize({540, 960});
        back.Add<Image>().color = kBackground;
        GameObject& button = canvas.CreateChild("button");
        button.SetLocalPosition(kButton);
        button.SetSize(kButtonSize);
        button.Add<Image>().color = {1, 0, 0, 1};
        button.Add<Button>().AddListener([this] { ++presses; });
    }
};

Rgba PixelOf(const Picture& p, int x, int y) {
    const auto* px = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
    return {px[0], px[1], px[2], px[3]};
}

bool Is(Rgba px, int r, int g, int b) { return std::abs(px.r - r) < 14 && std::abs(px.g - g) < 14 && std::abs(px.b - b) < 14; }
bool IsBar(Rgba px) { return Is(px, kBarColour.r, kBarColour.g, kBarColour.b); }
bool IsBackground(Rgba px) { return Is(px, 51, 102, 204); }

// Where a scene point shows in a window of that placement, in its pixels (here also its points).
SDL_Point OnScreen(const Placement& at, Vec2 scene) {
    const Vec2 c = CanvasFromScene(scene);
    return {int(std::lround(at.x + c.x * at.scale)), int(std::lround(at.y + c.y * at.scale))};
}

// The last size the window reported, as SDL tells the window and its renderer.
struct SizeChanges {
    SDL_Point last{0, 0};
    SizeChanges() { SDL_AddEventWatch(&Watch, this); }
    ~SizeChanges() { SDL_DelEventWatch(&Watch, this); }
    static int Watch(void* self, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            static_cast<SizeChanges*>(self)->last = {e->window.data1, e->window.data2};
        return 0;
    }
};
bool operator==(SDL_Point a, SDL_Point b) { return a.x == b.x && a.y == b.y; }

TEST_F(WindowTest, AResizedWindowLetterboxesTheCanvasAndClicksStillLand) {
    // Shapes that stay on the test display's screen from where the window opened, so all of
    // the window can be read back.
    const struct {
        const char* what;
        int width, height;
        bool barsBeside;  // else above and below
    } shapes[] = {{"landscape", 800, 400, true}, {"very tall", 300, 1000, false}, {"portrait, as designed", 540, 960, true}};
    Board scene;
    SizeChanges sizes;
    // The window on screen as the game's loop keeps it, before anyone drags its border.
    for (int frame = 0; frame < 10; ++frame, SDL_Delay(10)) {
        window->PollEvents(scene.canvas, scene.events);
        window->Draw(scene.canvas);
    }
    for (const auto& shape : shapes) {
        window->Resize(shape.width, shape.height);
        // The display takes the new size in its own time, and says so.
        for (const Uint64 end = SDL_GetTicks64() + 2000; !(sizes.last == SDL_Point{shape.width, shape.height}) &&
                                                          SDL_GetTicks64() < end;
             SDL_Delay(5))
            window->PollEvents(scene.canvas, scene.events);
        // A few frames of the loop with nothing changing, then what the display shows.
        for (int frame = 0; frame < 5; ++frame, SDL_Delay(10)) {
            window->PollEvents(scene.canvas, scene.events);
            window->Draw(scene.canvas);
        }
        const auto shot = ShownOnScreen(*window);
        ASSERT_TRUE(shot) << shape.what;
        ASSERT_EQ(shot->width, shape.width) << shape.what;
        ASSERT_EQ(shot->height, shape.height) << shape.what;
        const Placement at = FitCanvas(shape.width, shape.height);
        const int w = shape.width, h = shape.height;
        const bool exact = at.x < 1 && at.y < 1;  // the canvas's own shape: no bars at all

        // The canvas, whole and scaled, in the middle; the bars where it leaves room.
        EXPECT_TRUE(IsBackground(PixelOf(*shot, w / 2, h / 2))) << shape.what;
        const SDL_Point topLeft = OnScreen(at, {-265, 475}), bottomRight = OnScreen(at, {265, -475});
        EXPECT_TRUE(IsBackground(PixelOf(*shot, topLeft.x, topLeft.y))) << shape.what << ": the canvas's corner";
        EXPECT_TRUE(IsBackground(PixelOf(*shot, bottomRight.x, bottomRight.y))) << shape.what << ": the canvas's corner";
        if (!exact) {
            if (shape.barsBeside) {
                EXPECT_TRUE(IsBar(PixelOf(*shot, 3, h / 2))) << shape.what << ": the left bar";
                EXPECT_TRUE(IsBar(PixelOf(*shot, w - 4, h / 2))) << shape.what << ": the right bar";
                EXPECT_TRUE(IsBar(PixelOf(*shot, int(at.x) - 3, 3))) << shape.what << ": the left bar, top";
            } else {
                EXPECT_TRUE(IsBar(PixelOf(*shot, w / 2, 3))) << shape.what << ": the bar above";
                EXPECT_TRUE(IsBar(PixelOf(*shot, w / 2, h - 4))) << shape.what << ": the bar below";
                EXPECT_TRUE(IsBar(PixelOf(*shot, w - 3, int(at.y) - 3))) << shape.what << ": the bar above, right";
            }
        }
        const SDL_Point button = OnScreen(at, Board::kButton);
        EXPECT_TRUE(Is(PixelOf(*shot, button.x, button.y), 255, 0, 0)) << shape.what << ": the button, scaled into place";
        const SDL_Point beside = OnScreen(at, Board::kButton + Vec2{-Board::kButtonSize.x / 2 - 8, 0});
        EXPECT_TRUE(IsBackground(PixelOf(*shot, beside.x, beside.y))) << shape.what << ": the button's size scaled";

        // A click on the button as it shows presses it; one on a bar or beside the button does not.
        const int before = scene.presses;
        Click(button.x, button.y);
        if (!exact) Click(shape.barsBeside ? 3 : w / 2, shape.barsBeside ? h / 2 : 3);
        Click(beside.x, beside.y);
        window->PollEvents(scene.canvas, scene.events);
        EXPECT_EQ(scene.presses, before + 1) << shape.what;
    }
}

}  // namespace
}  // namespace vd::sdl
