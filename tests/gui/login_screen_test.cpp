// The Ludo scene's sign-in screen in a real window: what a fresh install shows from its first
// frame, before the link is up, and once it is; a number typed and sent with the mouse and the
// keyboard alone.

#include <cstring>

#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

// The scene comes from the unit tests' fixture; this test adds the window around it.
class LoginOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        Start();
        wire->Up();
        Frame();
        ASSERT_TRUE(objects().loginScreen->activeSelf());
    }
    Vec2 WorldOf(std::string_view name) { return ludo->root().FindDescendant(name)->position(); }
    void Poll() { window->PollEvents(ludo->root(), ludo->events()); }
};

#define EXPECT_PALETTE(pixel, colour) \
    EXPECT_COLOR(pixel, int((colour).r * 255 + 0.5f), int((colour).g * 255 + 0.5f), int((colour).b * 255 + 0.5f))

TEST_F(LoginOnScreen, AFreshInstallShowsTheSignInScreenAndANumberGoesOutWithMouseAndKeys) {
    namespace palette = layout::palette;
    const Vec2 field = WorldOf("phoneNumber");
    const Vec2 submit = WorldOf("loginSubmitBtn");

    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_PALETTE(At(*shot, {0, -420}), palette::kMenu);                  // the screen's background
    EXPECT_PALETTE(At(*shot, submit + Vec2{-140, 0}), palette::kAction);   // the submit button
    EXPECT_PALETTE(At(*shot, field + Vec2{170, 0}), palette::kField);      // the number field
    EXPECT_PALETTE(At(*shot, {0, 150}), palette::kMenu);                   // no code step over it
    int gold = 0;  // the title's letters
    for (int y = 270; y < 330; ++y)
        for (int x = -200; x < 200; ++x) {
            const Rgba px = At(*shot, {float(x), float(y)});
            gold += px.r > 200 && px.g > 150 && px.b < 140;
        }
    EXPECT_GT(gold, 300);

    window->Draw(ludo->root());
    ClickScene(field);
    Poll();
    ASSERT_TRUE(objects().phoneNumber->focused);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "9876543210");
    Push(typed);
    Poll();
    EXPECT_EQ(objects().phoneNumber->text, "9876543210");

    ClickScene(submit);
    Poll();
    ASSERT_EQ(CountSent("UserRegister"), 1);
    EXPECT_EQ(LastSent("UserRegister")->String("email"), "9876543210@vandoro.test");
    EXPECT_TRUE(objects().loadingImg->activeSelf());
}

// Before the link is up a fresh install shows the sign-in screen, never the home screen of a
// player who is not signed in.
class FirstFrameOnScreen : public vd::test::LudoFixture {
protected:
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display and no Xvfb";
        window = std::make_unique<Window>(WindowOptions{});
        ASSERT_TRUE(window->ok()) << window->error();
    }
    void TearDown() override { ludo.reset(); }
    std::unique_ptr<Window> window;
};

TEST_F(FirstFrameOnScreen, AFreshInstallShowsTheSignInScreenBeforeTheLinkIsUp) {
    namespace palette = layout::palette;
    Start();
    Frame();
    EXPECT_TRUE(objects().loginScreen->activeSelf());
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    // Under the waiting image's shade: the sign-in's green submit button, and the screen's plain
    // background where the home screen has its tiles.
    const Vec2 submit = ludo->root().FindDescendant("loginSubmitBtn")->position();
    const Rgba button = At(*shot, submit + Vec2{-140, 0});
    EXPECT_TRUE(button.g > button.r + 30 && button.g > button.b + 15) << button.r << "," << button.g << "," << button.b;
    const Rgba ground = At(*shot, submit + Vec2{0, -120});
    const Rgba below = At(*shot, submit + Vec2{0, -200});
    EXPECT_COLOR(ground, below.r, below.g, below.b);
}

}  // namespace
}  // namespace vd::sdl
