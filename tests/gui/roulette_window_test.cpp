// The roulette scene in a real window: the start menu with a picture of each table skin and the
// sound switch as it is stored; the wheel's thirteen pockets in their numbers' colours, each lit
// by its light, the multipliers and the glow; and a click on a cell placing a stake, shown as a
// chip, once the start menu is closed; Escape in the window closing the panel on top through
// its own control, and leaving the game only from the bare table.

#include <cmath>
#include <set>
#include <string>

#include "tests/support/window_fixture.h"
#include "tests/unit/roulette/roulette_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

// The scene itself comes from the unit tests' fixture; this test adds the window around it.
class RouletteOnScreen : public InWindow<vd::test::RouletteFixture> {
protected:
    Vec2 WorldOf(std::string_view name) { return scene->root().FindDescendant(name)->position(); }
    void Tap(std::string_view name) {
        window->Draw(scene->root());
        ClickScene(WorldOf(name));
        window->PollEvents(scene->root(), scene->events());
        Frame();
    }
    std::shared_ptr<Picture> Shot() {
        auto shot = Capture(*window, scene->root());
        if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(scene->root(), keep);
        return shot;
    }
    // Escape pressed in the window, handed to the scene's back button as the frame loop does.
    BackButton::Result PressEscape() {
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.sym = SDLK_ESCAPE;
        Push(escape);
        if (!window->PollEvents(scene->root(), scene->events()).back) {
            ADD_FAILURE() << "Escape is not the back button";
            return BackButton::Result::Nothing;
        }
        const BackButton::Result result = scene->backButton().Press(scene->root(), scene->operations());
        Frame();
        return result;
    }
};

float ColourDistance(Rgba a, Rgba b) { return std::hypot(float(a.r - b.r), float(a.g - b.g), float(a.b - b.b)); }

enum class Pocket { Green, Red, Black };
Pocket PocketOf(int number) { return number == 0 ? Pocket::Green : number % 2 ? Pocket::Red : Pocket::Black; }
// What a pocket's pixel reads as, shading aside.
Pocket PocketColour(Rgba px) {
    if (px.r > 2 * px.g && px.r > 90) return Pocket::Red;
    if (px.g > px.r + 40 && px.g > px.b) return Pocket::Green;
    return Pocket::Black;
}
bool IsDark(Rgba px) { return px.r + px.g + px.b < 180; }
bool IsLight(Rgba px) { return px.r > 220 && px.g > 190 && px.b > 110; }  // a lamp, white or golden
bool IsChip(Rgba px) { return px.r > 200 && px.g > 130 && px.g < 215 && px.b < 100; }

TEST_F(RouletteOnScreen, TheStartMenuShowsEachSkinAndTheStoredSoundSetting) {
    Start(50);
    Frame();
    ASSERT_TRUE(objects().sound->isOn()) << "sound is on by default";
    const auto shot = Shot();
    ASSERT_TRUE(shot);
    // Seven swatches, each in its skin's own colours: no two alike.
    std::vector<Rgba> swatches;
    for (int skin = 0; skin < kSkins; ++skin) swatches.push_back(At(*shot, WorldOf("skinBtn[" + std::to_string(skin) + "]")));
    for (int a = 0; a < kSkins; ++a)
        for (int b = a + 1; b < kSkins; ++b)
            EXPECT_GT(ColourDistance(swatches[a], swatches[b]), 25) << "skins " << a << " and " << b;
    // The switch shows on: green, its knob on the right.
    const Vec2 sound = WorldOf("sound");
    const Rgba track = At(*shot, sound + Vec2{-22, 0});
    EXPECT_TRUE(track.g > track.r + 40 && track.g > track.b) << "green track";
    EXPECT_COLOR(At(*shot, sound + Vec2{20, 0}), 255, 255, 255);
}

TEST_F(RouletteOnScreen, TheWheelsThirteenPocketsLightUp) {
    Start(50);
    Frame();
    Tap("playBtn");
    ASSERT_FALSE(objects().menuScreenPanel->activeSelf()) << "the start menu closes";

    const Vec2 hub = WorldOf("wheel");
    auto outward = [&](Vec2 at, float by) {
        const Vec2 d = at - hub;
        const float length = std::hypot(d.x, d.y);
        return at + d * (by / length);
    };
    const auto dark = Shot();
    ASSERT_TRUE(dark);
    std::set<int> names;
    for (int k = 0; k < kWheelNumbers; ++k) {
        const Ref<Image>& number = objects().numbers[k];
        const int n = std::stoi(number.object->name());
        names.insert(n);
        // The pocket beyond the number, clear of its digits, in the number's colour.
        const Vec2 pocket = outward(number.object->position(), 19);
        EXPECT_TRUE(PocketColour(At(*dark, pocket)) == PocketOf(n)) << "pocket of " << n;
        EXPECT_FALSE(IsLight(At(*dark, outward(number.object->position(), 24)))) << "unlit " << n;
        number->enabled = true;
    }
    EXPECT_EQ(names.size(), std::size_t(kWheelNumbers));
    EXPECT_TRUE(names.count(0) && names.count(12));
    for (const Ref<Image>& reward : objects().rewards) {
        EXPECT_TRUE(IsDark(At(*dark, reward.object->position() + Vec2{0, -20}))) << "multiplier " << reward.object->name();
        reward->enabled = true;
    }
    objects().glow->enabled = true;

    const auto lit = Shot();
    ASSERT_TRUE(lit);
    for (const Ref<Image>& number : objects().numbers)
        EXPECT_TRUE(IsLight(At(*lit, outward(number.object->position(), 24)))) << "lit " << number.object->name();
    for (const Ref<Image>& reward : objects().rewards)
        EXPECT_TRUE(IsLight(At(*lit, reward.object->position() + Vec2{0, -24}))) << "lit x" << reward.object->name();
    const Rgba glow = At(*lit, hub + Vec2{0, -20});
    EXPECT_TRUE(glow.r > 200 && glow.g > 120 && glow.b < 150) << "the golden glow at the wheel's heart";
}

TEST_F(RouletteOnScreen, TheTableTakesAStakeFromAClickAndShowsItsChip) {
    Start(50);
    Frame();
    Tap("playBtn");

    const Vec2 cell = WorldOf("3_10");
    Tap("3_10");
    EXPECT_EQ(deck().GetUsage(3), 10);
    EXPECT_TRUE(objects().unStart->interactable);

    const auto shot = Shot();
    ASSERT_TRUE(shot);
    // Sampled below the amount: the chip's edge on the staked cell, the cell's own colour elsewhere.
    EXPECT_TRUE(IsChip(At(*shot, cell + Vec2{0, -13}))) << "the stake's chip";
    EXPECT_COLOR(At(*shot, WorldOf("3_50") + Vec2{0, -13}), 199, 36, 36);  // none on an empty cell
    EXPECT_COLOR(At(*shot, WorldOf("4_10") + Vec2{0, -13}), 31, 31, 36);   // a black number's empty cell
}

TEST_F(RouletteOnScreen, EscapeClosesTheLeaveQuestionAndTheStartMenuAndQuitsOnlyFromTheTable) {
    Start(50);
    Frame();
    const Vec2 cell = WorldOf("3_10");
    auto tableShows = [&] {
        const auto shot = Shot();
        return shot && At(*shot, cell + Vec2{0, -13}).r > 150;  // the red cell, not the shade over it
    };
    ASSERT_FALSE(tableShows()) << "the start menu covers the table";
    EXPECT_EQ(PressEscape(), BackButton::Result::Ran);
    EXPECT_TRUE(tableShows()) << "Escape on the start menu: Play";

    Tap("menuBtn");
    ASSERT_TRUE(objects().GameMenuScreen->activeSelf()) << "Leave the table?";
    EXPECT_EQ(PressEscape(), BackButton::Result::Ran);
    EXPECT_FALSE(objects().GameMenuScreen->activeSelf());
    EXPECT_TRUE(tableShows()) << "Escape on the question: keep playing";
    EXPECT_EQ(CountSent("GameEnd"), 0);

    EXPECT_EQ(PressEscape(), BackButton::Result::LeaveApp) << "nothing open: the game quits";
}

}  // namespace
}  // namespace vd::sdl
