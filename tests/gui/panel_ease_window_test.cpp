// A panel closed by the back button in a real window: the game, the dump and the taps see it
// closed at once, while the window goes on drawing it for the moment its closing ease takes;
// a still of the screen taken meanwhile shows it already gone.

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "platform/sdl/letterbox.h"
#include "tests/gui/shown_on_screen.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class PanelEaseOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        StartLinked();
        objects().loginScreen->SetActive(false);  // signed in: the menu
    }

    // What the display shows of the window at a scene point, once it has drawn a frame.
    Rgba OnScreen(Vec2 scene) {
        window->Draw(ludo->root());
        const auto shot = ShownOnScreen(*window);
        if (!shot) ADD_FAILURE() << "the display cannot be read";
        if (!shot) return {-1, -1, -1, -1};
        const Placement at = FitCanvas(shot->width, shot->height);
        const Vec2 c = CanvasFromScene(scene);
        const auto x = std::size_t(std::lround(at.x + c.x * at.scale)), y = std::size_t(std::lround(at.y + c.y * at.scale));
        const auto* px = &shot->rgba[(y * std::size_t(shot->width) + x) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
    // Frames of the window for `seconds` of real time; what the last showed at `scene`.
    Rgba After(double seconds, Vec2 scene) {
        const Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
        Rgba shown = OnScreen(scene);
        while (SDL_GetTicks64() < end) {
            SDL_Delay(15);
            shown = OnScreen(scene);
        }
        return shown;
    }
    static bool Same(Rgba a, Rgba b) { return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8; }
};

TEST_F(PanelEaseOnScreen, APanelClosedByTheBackButtonIsClosedAtOnceAndFadesOutOnScreen) {
    GameObject& wallet = *objects().walletPanel;
    ASSERT_TRUE(ludo->operations().Run("ClickWalletBtn"));
    const Vec2 probe = wallet.position() + Vec2{-wallet.size().x / 2 + 12, 0};  // inside its left edge
    const Rgba open = After(0.5, probe);  // eased in and at rest

    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    Push(escape);
    ASSERT_TRUE(window->PollEvents(ludo->root(), ludo->events()).back);
    ASSERT_EQ(ludo->backButton().Press(ludo->root(), ludo->operations()), BackButton::Result::Ran);
    EXPECT_FALSE(wallet.activeSelf()) << "closed for the game at once";
    EXPECT_FALSE(wallet.activeInHierarchy());

    EXPECT_TRUE(Same(OnScreen(probe), open)) << "the window still draws it as it was";
    const auto still = Capture(*window, ludo->root());
    ASSERT_TRUE(still);
    const Rgba beneath = At(*still, probe);
    EXPECT_FALSE(Same(beneath, open)) << "a still shows it gone";
    EXPECT_TRUE(Same(After(0.5, probe), beneath)) << "once the ease is over the window shows what lies under it";
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
}

}  // namespace
}  // namespace vd::sdl
