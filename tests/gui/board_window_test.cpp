// The board in a real window, mid-match with the local player at seat 2: the board turned half
// a turn, a token drawn in its seat's colour on its cell, the turn bar filled to the share its
// time gives, and a click on the local dice button sending the roll request.

#include <cmath>

#include "scene/layout_kit.h"
#include "tests/gui/gui_support.h"
#include "tests/unit/match/match_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class BoardOnScreen : public vd::test::MatchFixture {
protected:
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display and no Xvfb";
        WindowOptions options;
        options.title = "board window test";
        window = std::make_unique<Window>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        Open();
        // What the sign-in and the lobby's search leave behind: the menus out of the way.
        objects().loginScreen->SetActive(false);
        objects().MenuScreenObj->SetActive(false);
    }
    void TearDown() override { ludo.reset(); }
    void Poll() { window->PollEvents(ludo->root(), ludo->events()); }

    std::unique_ptr<Window> window;
};

bool IsColour(Rgba px, Color c) {
    return std::abs(px.r - c.r * 255) < 14 && std::abs(px.g - c.g * 255) < 14 && std::abs(px.b - c.b * 255) < 14;
}

TEST_F(BoardOnScreen, ATurnedBoardMidMatch) {
    namespace palette = layout::palette;
    Seat(2, 4);
    for (int seat = 0; seat < kSeats; ++seat)
        Send("PlayerJoin", vd::test::Json("seat", seat, "name", "P" + std::to_string(seat), "bot", seat != 2));
    Send("DiceArranged", vd::test::Json("seat", 2, "score", "10", "value1", 0, "value2", 10, "value3", 0, "value4", 0));
    Send("StartPlay", vd::test::Json("currPlay", 2));
    Frames(19, 0.25);  // with the frame of the turn start, five seconds of the ten the bar takes
    ASSERT_FLOAT_EQ(objects()._bar->fillAmount, 0.5f);

    // Seat 2's route index 10 is cell 37, at the board's right edge as designed; half a turn
    // brings it to the left.
    const Vec2 token = TokenOf(2, 1).position();
    ASSERT_TRUE(vd::test::Near(token, {-245, -35}, 0.05f)) << token.x << " " << token.y;

    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_TRUE(IsColour(At(*shot, token + Vec2{6, 0}), palette::kSeat[2])) << "the token in its seat's colour";
    EXPECT_TRUE(IsColour(At(*shot, token + Vec2{0, 15}), {0.99f, 0.98f, 0.95f, 1})) << "on a track cell";
    EXPECT_TRUE(IsColour(At(*shot, objects().diceBtn[2]->position() + Vec2{20, 10}), palette::kSeat[2]))
        << "the local dice button in the local corner";

    // The bar lies behind the local avatar; half its time fills half of it, from the bottom
    // clockwise. Sampled on a circle outside the avatar.
    const Vec2 centre = objects().avatarPlayer[2].object->position();
    ASSERT_TRUE(vd::test::Near(centre, objects()._bar.object->position()));
    int filled = 0, filledOnTheLeft = 0;
    constexpr int kSamples = 72;
    for (int i = 0; i < kSamples; ++i) {
        const double a = (i + 0.5) * 2 * M_PI / kSamples;
        const Vec2 at = centre + Vec2{static_cast<float>(53 * std::cos(a)), static_cast<float>(53 * std::sin(a))};
        if (!IsColour(At(*shot, at), palette::kGold)) continue;
        ++filled;
        filledOnTheLeft += at.x < centre.x;
    }
    EXPECT_NEAR(filled, kSamples / 2, 2);
    EXPECT_EQ(filledOnTheLeft, filled);

    window->Draw(ludo->root());
    ClickScene(objects().diceBtn[2]->position());
    Poll();
    EXPECT_EQ(CountSent("CLICK"), 1);
    EXPECT_EQ(wire->sent.back(), R"(2["CLICK"])");
}

}  // namespace
}  // namespace vd::sdl
