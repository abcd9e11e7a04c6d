// The animator flags in a real window: mid-match, the turn highlight ("BoardAnim1") and the
// circles of the tokens a die can move ("cRotate") change what the window draws from one
// moment to the next while the game has the flag set, and stand still while it is clear.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/gui/match_on_screen.h"

namespace vd::sdl {
namespace {

using namespace gui;

class AnimatorOnScreen : public MatchOnScreen {
protected:
    // How many pixels of `object`'s box (and a margin for its motion) differ between pictures
    // of the window taken a little over a tenth of a second apart, at most, over half a second.
    // The game's clock stands still meanwhile: only the drawing's own clock moves.
    int MostPixelsChanged(const GameObject& object) {
        std::vector<std::shared_ptr<Picture>> shots;
        for (int i = 0; i < 5; ++i) {
            if (i) SDL_Delay(110);
            shots.push_back(Capture(*window, ludo->root()));
            if (!shots.back()) ADD_FAILURE() << "no picture";
            if (!shots.back()) return -1;
        }
        const Vec2 half = object.size() * 0.6f;
        int most = 0;
        for (std::size_t i = 1; i < shots.size(); ++i) {
            int changed = 0;
            for (float y = -half.y; y <= half.y; y += 1)
                for (float x = -half.x; x <= half.x; x += 1) {
                    const Vec2 at = object.position() + Vec2{x, y};
                    if (std::abs(at.x) >= kCanvasWidth / 2.0f || std::abs(at.y) >= kCanvasHeight / 2.0f) continue;
                    const Rgba a = At(*shots[i - 1], at), b = At(*shots[i], at);
                    changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
                }
            most = std::max(most, changed);
        }
        return most;
    }

};

TEST_F(AnimatorOnScreen, AFlagTheGameSetsVisiblyMovesTheDrawingAndStandsStillWhenClear) {
    Seat(0, 2);
    for (int seat = 0; seat < 2; ++seat)
        Send("PlayerJoin", vd::test::Json("seat", seat, "name", "P" + std::to_string(seat), "bot", seat != 0));
    Send("StartPlay", vd::test::Json("currPlay", 0));  // the local player's turn: highlight on
    Send("CLICKOUT", vd::test::Json("currPlay", 0, "diceRValue", 6, "cEnableChe", "no", "value1", 0, "value2", 0,
                                    "value3", 0, "value4", 0));  // a six: every token's circle turns

    const struct {
        const char* flag;
        GameObject* object;
    } cases[] = {
        {"BoardAnim1", objects().boardAnimObj[0]},
        {"cRotate", objects().heroRotateCircle[0]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        ASSERT_TRUE(c.object->activeInHierarchy());
        Animator& animator = *c.object->Get<Animator>();
        ASSERT_TRUE(animator.GetBool(c.flag)) << "set by the game";
        const Vec2 place = c.object->position();
        EXPECT_GT(MostPixelsChanged(*c.object), 40) << "the drawing moves";
        EXPECT_TRUE(vd::test::Near(c.object->position(), place)) << "the object stays where the game put it";

        animator.SetBool(c.flag, false);
        EXPECT_EQ(MostPixelsChanged(*c.object), 0) << "cleared: the drawing stands still";
        animator.SetBool(c.flag, true);
    }
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
}

}  // namespace
}  // namespace vd::sdl
