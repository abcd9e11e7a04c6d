// The result screen in a real window: after a four-player match the four rows stand in rank
// order, each with its rank badge, a round picture, the name and the score drawn; the winner's
// row stands out and the winner's picture is large in its gold frame. Texts are checked as
// regions that are not empty, so the test holds whatever the font draws.

#include <cmath>
#include <memory>

#include "scene/layout_kit.h"
#include "tests/gui/match_on_screen.h"

namespace vd::sdl {
namespace {

using namespace gui;
namespace palette = layout::palette;

using ResultOnScreen = MatchOnScreen;

TEST_F(ResultOnScreen, FourRowsInRankOrderWithTheWinnerShown) {
    Seat(1, 4);
    // Best first, as the server sends them: a bot wins, the local player comes second.
    const char* names[kSeats] = {"Kiran", "Asha", "Meera", "Vikram"};
    const char* scores[kSeats] = {"187", "142", "96", "8"};
    const int seats[kSeats] = {2, 1, 0, 3};
    for (int row = 0; row < kSeats; ++row)
        Send("GameOverDetail", vd::test::Json("seat", seats[row], "name", names[row], "score", scores[row], "bot",
                                              row != 1, "botAvatarValue", row));
    Send("GameOver", "{}");
    LudoScene& s = objects();
    ASSERT_TRUE(s.GameOverPanel->activeInHierarchy());

    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);

    const Color winnerRow = ludo->root().FindDescendant("winPlayerPanel[0]")->Get<Image>()->color;
    EXPECT_FALSE(winnerRow == palette::kRow) << "the winner's row has a colour of its own";
    float lastY = 1e9f;
    for (int row = 0; row < kSeats; ++row) {
        SCOPED_TRACE(names[row]);
        GameObject& line = *s.winPlayerPanel[row];
        ASSERT_TRUE(line.activeInHierarchy());
        EXPECT_LT(line.position().y, lastY) << "rows run down the screen in rank order";
        lastY = line.position().y;
        const Color ground = line.Get<Image>()->color;
        // The row's card, below its texts.
        EXPECT_TRUE(IsColour(At(*shot, line.position() + Vec2{40, -36}), ground));
        // The rank's digit on its badge, the name and the score are drawn.
        GameObject& badge = *line.Find("rankBadge");
        EXPECT_GT(InkIn(*shot, *badge.Find("rank"), badge.Get<Image>()->color), 12) << "rank";
        EXPECT_GT(InkIn(*shot, *s.winPlayerTxt[row].object, ground), 40) << "name";
        EXPECT_GT(InkIn(*shot, *s.winScoreTxt[row].object, ground), 20) << "score";
        EXPECT_EQ(InkIn(*shot, *s.winOutTxt[row].object, ground), 0) << "no reason without one from the server";
        // The picture is round: its corner is the row's card, its middle the picture.
        const Vec2 avatar = s.winAvatarObj[row].object->position();
        EXPECT_TRUE(IsColour(At(*shot, avatar + Vec2{-30, 30}), ground)) << "avatar corner";
        EXPECT_FALSE(IsColour(At(*shot, avatar), ground)) << "avatar middle";
    }
    // The badges of the first three differ from each other (gold, silver, bronze).
    const Rgba gold = At(*shot, s.winPlayerPanel[0]->Find("rankBadge")->position() + Vec2{0, -18});
    const Rgba silver = At(*shot, s.winPlayerPanel[1]->Find("rankBadge")->position() + Vec2{0, -18});
    EXPECT_TRUE(IsColour(gold, palette::kGold));
    EXPECT_GT(std::abs(gold.b - silver.b), 60);

    // The winner's picture, large, in a gold ring, with the caption above the rows.
    const Vec2 winner = s.winnerPlayerImg.object->position();
    EXPECT_EQ(s.winnerPlayerImg->sprite, s.winAvatarObj[0]->sprite);
    EXPECT_TRUE(IsColour(At(*shot, winner + Vec2{0, -72}), palette::kGold)) << "the winner's frame";
    EXPECT_FALSE(IsColour(At(*shot, winner), palette::kMenu)) << "the winner's picture";
    EXPECT_GT(InkIn(*shot, *s.GameOverPanel->Find("winnerLabel"), palette::kMenu), 40);
}

// A player put out for missed turns comes last, and the row says why; a player who left says
// so too; the winner's row gives no reason.
TEST_F(ResultOnScreen, ARowSaysWhyItsPlayerWentOut) {
    Seat(0, 4);
    const struct {
        int seat;
        const char* name;
        const char* out;  // the server's "out", or none
        const char* shown;
    } rows[] = {{2, "Meera", nullptr, ""},
                {1, "Kiran", nullptr, ""},
                {3, "Vikram", "left", "Left the match"},
                {0, "Asha", "skips", "Out for missed turns"}};
    for (const auto& r : rows) {
        std::string detail = vd::test::Json("seat", r.seat, "name", r.name, "score", "12", "bot", 0);
        if (r.out) detail = vd::test::Json("seat", r.seat, "name", r.name, "score", "12", "bot", 0, "out", r.out);
        Send("GameOverDetail", detail);
    }
    Send("GameOver", "{}");
    LudoScene& s = objects();
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    for (int row = 0; row < kSeats; ++row) {
        SCOPED_TRACE(rows[row].name);
        EXPECT_EQ(s.winOutTxt[row]->text, rows[row].shown);
        const int ink = InkIn(*shot, *s.winOutTxt[row].object, s.winPlayerPanel[row]->Get<Image>()->color);
        if (*rows[row].shown) {
            EXPECT_GT(ink, 30) << "the reason is drawn";
        } else {
            EXPECT_EQ(ink, 0);
        }
        EXPECT_GT(InkIn(*shot, *s.winPlayerTxt[row].object, s.winPlayerPanel[row]->Get<Image>()->color), 40)
            << "the name stays readable above it";
    }
}

}  // namespace
}  // namespace vd::sdl
