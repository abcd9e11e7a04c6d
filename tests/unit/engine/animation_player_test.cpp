// What each animator flag shows: a motion while it is set (or just after it changed), and
// nothing once it is cleared or has played out; and how an eased panel is drawn over the
// frames after it opens or closes.

#include "engine/animation_player.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vd {
namespace {

TEST(AnimationPlayer, EachLoopingFlagMovesTheDrawingWhileSet) {
    const struct {
        const char* flag;
        bool moves, turns, scales, fades;
    } cases[] = {
        {"BoardAnim1", false, false, true, true},
        {"cRotate", false, true, true, false},
        {"HeroAnim", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        AnimationPlayer player;
        Animator animator;
        animator.SetBool(c.flag, true);
        // Somewhere in the first second every part of the motion is under way.
        bool moved = false, turned = false, scaled = false, faded = false;
        for (double t = 0.05; t < 1; t += 0.1) {
            const DrawMotion m = player.MotionOf(animator, t);
            moved |= m.offset.y != 0, turned |= m.turn != 0, scaled |= m.scale != 1, faded |= m.alpha != 1;
        }
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(turned, c.turns);
        EXPECT_EQ(scaled, c.scales);
        EXPECT_EQ(faded, c.fades);
        animator.SetBool(c.flag, false);
        EXPECT_TRUE(player.MotionOf(animator, 1.05).still());
    }
    AnimationPlayer player;
    Animator attract;
    EXPECT_TRUE(player.MotionOf(attract, 0.3).still());
    attract.Play("anim");
    EXPECT_NE(player.MotionOf(attract, 0.3).scale, 1) << "the roulette's attract animation";
}

TEST(AnimationPlayer, AChangeOfTheWinFlagSetsOffOneBurst) {
    AnimationPlayer player;
    Animator win;
    EXPECT_TRUE(player.MotionOf(win, 0).still());
    win.SetBool("WinAnim", true);  // the scene toggles the flag for each finished token
    EXPECT_GT(player.MotionOf(win, 1.0).burst, 0);
    EXPECT_GT(player.MotionOf(win, 1.0 + AnimationPlayer::kBurstSeconds / 2).burst, 0.4f);
    EXPECT_EQ(player.MotionOf(win, 1.0 + AnimationPlayer::kBurstSeconds + 0.01).burst, 0) << "played out";
    win.SetBool("WinAnim", false);
    EXPECT_GT(player.MotionOf(win, 5.0).burst, 0) << "toggled back: the next token's celebration";

    Animator laidOut;  // a flag already set when the object is first drawn is its resting state
    laidOut.SetBool("WinAnim", true);
    EXPECT_EQ(player.MotionOf(laidOut, 6.0).burst, 0);
}

TEST(AnimationPlayer, TheSignInSlideRunsOnceAfterEachChange) {
    AnimationPlayer player;
    Animator form;
    form.SetBool("SetLogin", false);
    EXPECT_TRUE(player.MotionOf(form, 0).still());
    form.SetBool("SetLogin", true);
    const DrawMotion in = player.MotionOf(form, 2.0);
    EXPECT_GT(in.offset.x, 100) << "comes in from the right";
    EXPECT_LT(player.MotionOf(form, 2.0 + AnimationPlayer::kSlideSeconds * 0.8).offset.x, in.offset.x);
    EXPECT_TRUE(player.MotionOf(form, 2.0 + AnimationPlayer::kSlideSeconds + 0.01).still());
    form.SetBool("SetLogin", false);
    EXPECT_LT(player.MotionOf(form, 3.0).offset.x, -100) << "and goes back the other way";
}

// A panel of the back button's table drawn at 60 frames a second, as the painter asks: every
// frame, open or closed.
class PanelEaseTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    std::optional<DrawMotion> Frame(bool settled = false) {
        seconds += kFrame;
        return player.PanelMotion(panel, ease, seconds, ++frame, settled);
    }
    // The frames of the next `duration` seconds.
    std::vector<std::optional<DrawMotion>> Frames(double duration) {
        std::vector<std::optional<DrawMotion>> drawn;
        for (double end = seconds + duration - 1e-9; seconds < end;) drawn.push_back(Frame());
        return drawn;
    }

    AnimationPlayer player;
    GameObject panel{"walletPanel"};
    PanelEase ease;  // the panels' own length
    double seconds = 10;
    std::uint64_t frame = 0;
};

TEST_F(PanelEaseTest, AClosedPanelShrinksAndFadesAwayAfterItsFlagIsOff) {
    Frames(1);  // opened and at rest
    const auto resting = Frame();
    ASSERT_TRUE(resting && resting->still());

    panel.SetActive(false);
    EXPECT_FALSE(panel.activeSelf()) << "closed for the game at once";
    const auto closing = Frames(ease.seconds + 0.1);
    ASSERT_TRUE(closing.front()) << "the frame that learns of the close draws it as it was";
    EXPECT_TRUE(closing.front()->still());
    float alpha = 1, scale = 1;
    std::size_t drawn = 1;
    for (; drawn < closing.size() && closing[drawn]; ++drawn) {
        EXPECT_LT(closing[drawn]->alpha, alpha) << "frame " << drawn;
        EXPECT_LT(closing[drawn]->scale, scale) << "frame " << drawn;
        EXPECT_GE(closing[drawn]->scale, 0.94f);
        alpha = closing[drawn]->alpha, scale = closing[drawn]->scale;
    }
    EXPECT_NEAR(double(drawn) * kFrame, ease.seconds, 1.5 * kFrame) << "drawn for as long as the ease takes";
    EXPECT_LT(alpha, 0.15f) << "nearly gone on its last frame";
    for (std::size_t i = drawn; i < closing.size(); ++i) EXPECT_FALSE(closing[i]) << "then gone, frame " << i;
    EXPECT_FALSE(Frame());
}

// A panel that changes its mind turns round where it stands instead of jumping.
TEST_F(PanelEaseTest, AnEaseTurnedRoundMidwayGoesOnFromWhereItStands) {
    const struct {
        const char* what;
        bool firstOpen;    // how the panel starts, at rest
        double turnAfter;  // seconds into the first ease
    } cases[] = {
        {"closed while it opens", false, 0.08},
        {"opened again while it closes", true, 0.08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel.SetActive(c.firstOpen);
        Frames(1);
        panel.SetActive(!c.firstOpen);
        const auto before = Frames(c.turnAfter).back();
        ASSERT_TRUE(before);
        panel.SetActive(c.firstOpen);
        const auto after = Frame();
        ASSERT_TRUE(after);
        EXPECT_NEAR(after->alpha, before->alpha, 0.15f) << "no jump";
        const auto rest = Frames(ease.seconds);
        EXPECT_EQ(rest.back().has_value(), c.firstOpen) << "back as it started";
        if (c.firstOpen) {
            EXPECT_TRUE(rest.back()->still());
        }
    }
}

TEST_F(PanelEaseTest, APanelNotDrawnJustBeforeIsTakenAsItStands) {
    Frames(1);
    seconds += 5, frame += 3;  // its parent was hidden for a while: the painter never met it
    const auto reopened = Frame();
    ASSERT_TRUE(!reopened || reopened->alpha < 0.2f) << "shown again: it eases in";
    Frames(ease.seconds);
    panel.SetActive(false);
    seconds += 5, frame += 3;
    EXPECT_FALSE(Frame()) << "closed while out of sight: nothing left to ease out";

    GameObject never{"never opened"};
    never.SetActive(false);
    EXPECT_FALSE(player.PanelMotion(never, ease, seconds, frame, false));
}

TEST_F(PanelEaseTest, StillsShowPanelsAtRestWithoutDisturbingTheEase) {
    Frames(1);
    panel.SetActive(false);
    Frame();
    EXPECT_FALSE(Frame(true)) << "a still shows the closing panel gone";
    const auto next = Frame();
    ASSERT_TRUE(next) << "the window goes on easing it out";
    EXPECT_LT(next->alpha, 1);

    Frames(1);
    panel.SetActive(true);
    const auto still = Frame(true);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->still()) << "a still shows the opening panel open";
    const auto easing = Frame();
    ASSERT_TRUE(easing);
    EXPECT_LT(easing->alpha, 0.5f);
}

}  // namespace
}  // namespace vd
