// The roulette scene in a real window: the wheel and the table drawn where the layout puts them,
// and a click on a cell placing a stake once the start menu is closed.

#include "tests/gui/gui_support.h"
#include "tests/unit/roulette/roulette_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

// The scene itself comes from the unit tests' fixture; this test adds the window around it.
class RouletteOnScreen : public vd::test::RouletteFixture {
protected:
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display and no Xvfb";
        WindowOptions options;
        options.title = "roulette window test";
        window = std::make_unique<Window>(options);
        ASSERT_TRUE(window->ok()) << window->error();
    }
    Vec2 WorldOf(std::string_view name) { return scene->root().FindDescendant(name)->position(); }
    void Tap(std::string_view name) {
        window->Draw(scene->root());
        ClickScene(WorldOf(name));
        window->PollEvents(scene->root(), scene->events());
        Frame();
    }
    std::unique_ptr<Window> window;
};

TEST_F(RouletteOnScreen, TheTableTakesAStakeFromAClick) {
    Start(50);
    Frame();
    Tap("playBtn");
    ASSERT_FALSE(objects().menuScreenPanel->activeSelf()) << "the start menu closes";

    const Vec2 cell = WorldOf("3_10");
    Tap("3_10");
    EXPECT_EQ(deck().GetUsage(3), 10);
    EXPECT_TRUE(objects().unStart->interactable);

    const auto shot = Capture(*window, scene->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(scene->root(), keep);
    EXPECT_COLOR(At(*shot, cell + Vec2{11, 10}), 255, 255, 255);            // the stake's check mark
    EXPECT_COLOR(At(*shot, WorldOf("3_50") + Vec2{11, 10}), 199, 36, 36);    // none on an empty cell
    EXPECT_COLOR(At(*shot, WorldOf("5_10") + Vec2{-14, 12}), 199, 36, 36);  // a red number's empty cell
    EXPECT_COLOR(At(*shot, WorldOf("slot[0]") + Vec2{-20, 20}), 26, 140, 77); // the wheel's green zero
}

}  // namespace
}  // namespace vd::sdl
