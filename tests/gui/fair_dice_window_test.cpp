// The dice check in a real window: after a match whose dice the server committed to, the
// result screen shows a green badge with "Dice verified" under the rows, or a red one with
// "Dice check failed" when a roll does not follow from the seeds; the home screen's Recent
// matches then lists the match with its date, table, rank and check, and its two buttons.

#include <cmath>

#include "fair/dice.h"
#include "fair/reveal.h"
#include "scene/layout_kit.h"
#include "tests/gui/match_on_screen.h"
#include "tests/support/temp_dir.h"

namespace vd::sdl {
namespace {

using namespace gui;
namespace palette = layout::palette;

class FairDiceOnScreen : public MatchOnScreen {
protected:
    FairDiceOnScreen() { settings.matchRecords = (records.path() / "matches").string(); }

    // A two-seat match of four rolls from a committed seed, the local player at seat 0; with
    // `cheat` the reveal shows the third roll's die other than the seeds give.
    void PlayMatch(bool cheat) {
        fair::Reveal reveal;
        reveal.seed.assign(fair::kServerSeedBytes, 42);
        Send("RoomConnected", R"({"room":12})");
        Send("FairCommit", fair::CommitJson("m12", reveal.seed));
        const auto seed = LastSent("FairSeed");
        ASSERT_TRUE(seed) << "the client answers the commitment with its seed";
        reveal.clientSeeds = {*fair::FromHex(seed->String("seed")), {}};
        Seat(0, 2);
        Send("StartPlay", R"({"currPlay":0})");
        const fair::Bytes joined = fair::JoinClientSeeds(reveal.clientSeeds);
        for (int n = 1; n <= 4; ++n) {
            const int seat = (n - 1) % 2, die = fair::Die(reveal.seed, joined, static_cast<std::uint32_t>(n));
            Send("CLICK", vd::test::Json("diceRandom", die));
            Send("CLICKOUT", vd::test::Json("currPlay", seat, "diceRValue", die, "value1", 0, "value2", 0, "value3", 0,
                                            "value4", 0, "cEnableChe", "no", "skip", 3));
            Send("SelectDiceEnd", "{}");
            reveal.rolls.push_back({n, seat, cheat && n == 3 ? 7 - die : die});
        }
        Send("GameOverDetail", vd::test::Json("seat", 1, "name", "Kiran", "score", "12", "bot", 1, "botAvatarValue", 2));
        Send("GameOverDetail", vd::test::Json("seat", 0, "name", "Asha", "score", "9", "bot", 0, "botAvatarValue", 0));
        Send("FairReveal", fair::RevealJson(reveal));
        Send("GameOver", "{}");
        ASSERT_TRUE(objects().GameOverPanel->activeInHierarchy());
    }
    GameObject& Find(std::string_view name) { return *ludo->root().FindDescendant(name); }

    vd::test::TempDir records;
};

TEST_F(FairDiceOnScreen, TheResultScreenShowsTheVerifiedMarkAndRecentMatchesListsTheMatch) {
    PlayMatch(false);
    auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    GameObject& mark = Find("diceCheckMark");
    ASSERT_TRUE(mark.activeInHierarchy());
    EXPECT_FALSE(Find("diceCheckCross").activeInHierarchy());
    EXPECT_TRUE(IsColour(At(*shot, mark.position() + Vec2{0, 13}), palette::kAction)) << "the green badge";
    EXPECT_TRUE(IsColour(At(*shot, mark.position() + Vec2{1, 0}), palette::kText)) << "the tick across it";
    EXPECT_EQ(Find("diceCheckTxt").Get<Text>()->text, "Dice verified");
    EXPECT_GT(InkIn(*shot, Find("diceCheckTxt"), palette::kMenu), 40);

    // Back on the home screen, the list holds the match just kept.
    objects().GameOverPanel->SetActive(false);
    objects().MenuScreenObj->SetActive(true);
    ASSERT_TRUE(ludo->operations().Run("ClickRecentMatches"));
    shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    GameObject& row = Find("recentRow[0]");
    ASSERT_TRUE(row.activeInHierarchy());
    EXPECT_FALSE(Find("recentRow[1]").activeInHierarchy());
    EXPECT_FALSE(Find("recentEmptyTxt").activeInHierarchy());
    EXPECT_EQ(row.Find("tableTxt")->Get<Text>()->text, "2 players, room 12");
    EXPECT_EQ(row.Find("resultTxt")->Get<Text>()->text, "Rank 2, score 9");
    EXPECT_EQ(row.Find("diceTxt")->Get<Text>()->text, "Dice verified");
    const Color ground = row.Get<Image>()->color;
    for (const char* text : {"dateTxt", "tableTxt", "resultTxt", "diceTxt"})
        EXPECT_GT(InkIn(*shot, *row.Find(text), ground), 30) << text;
    EXPECT_TRUE(IsColour(At(*shot, row.Find("replayBtn")->position() + Vec2{0, 18}), palette::kAction)) << "Replay";
    EXPECT_TRUE(IsColour(At(*shot, row.Find("shareBtn")->position() + Vec2{0, 18}), palette::kTile)) << "Share";
}

TEST_F(FairDiceOnScreen, ARollThatDoesNotFollowFromTheSeedsShowsTheFailedMark) {
    PlayMatch(true);
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    GameObject& cross = Find("diceCheckCross");
    ASSERT_TRUE(cross.activeInHierarchy());
    EXPECT_FALSE(Find("diceCheckMark").activeInHierarchy());
    EXPECT_TRUE(IsColour(At(*shot, cross.position() + Vec2{0, 13}), palette::kAlert)) << "the red badge";
    EXPECT_EQ(Find("diceCheckTxt").Get<Text>()->text, "Dice check failed");
    EXPECT_EQ(CountLog("roll 3 shows"), 1) << "the first mismatch in the log";
}

}  // namespace
}  // namespace vd::sdl
