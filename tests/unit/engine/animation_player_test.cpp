// What each animator flag shows: a motion while it is set (or just after it changed), and
// nothing once it is cleared or has played out.

#include "engine/animation_player.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vd
