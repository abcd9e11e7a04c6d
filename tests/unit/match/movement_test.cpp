// Walks and captures on the frame loop's clock: a moved token walks cell by cell with its score
// counting up, a captured one walks back to its start cell.

#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

// Feeds MoveDice and CutDice events into the scene and checks where the tokens stand, what the
// score texts say and which clips were played. Both events start work on the sequencer that later
// frames advance, so a test sends the event and then runs frames until Walking() is false. Frame
// length matters: the counts below depend on a step of 1/60 s, while the longer steps only shorten
// the tests.
constexpr double k60 = 1.0 / 60;

class MovementTest : public MatchFixture {
protected:
    void SetUp() override {
        Open();
        Seat(0, 4);
        // Taken after the seat is set and before a move is sent, so that Walking() counts only
        // what a test starts itself.
        idle_ = ludo->sequencer().running();  // the scene's own, such as the internet check
    }
    // Send() has already run one frame when this returns, and that frame leaves the token on its
    // `from` cell. The counting text starts at `scoreBefore`; `scoreAfter` is what it must show at
    // the end.
    void Move(int seat, int token, int from, int to, int scoreBefore, int scoreAfter, double dt = kFrame) {
        Send("MoveDice", Json("currPlay", seat, "diceSelectValue", token, "preValue", from, "diceSeat", to, "score",
                              scoreAfter, "lScore", scoreBefore),
             dt);
    }
    // `at` is the route index the token is captured on, counted along its own seat's route. The
    // score goes out as text here, while Move() sends a number.
    void Cut(int seat, int token, int at, const char* score, double dt = kFrame) {
        Send("CutDice", Json("seat", seat, "diceSelectValue", token, "diceSeat", at, "score", score, "lScore", 0), dt);
    }
    // Two walks at once also keep this true until the later one ends, because it compares the
    // number running with the idle count.
    bool Walking() { return ludo->sequencer().running() > idle_; }

private:
    std::size_t idle_ = 0;
};

TEST_F(MovementTest, AMoveWalksCellByCellWithTheScoreCountingUp) {
    objects().scoreTxt[1]->text = "20";
    Move(1, 2, 10, 14, 20, 24, 0.05);
    GameObject& token = TokenOf(1, 2);
    EXPECT_TRUE(Near(token.position(), CellAt(1, 10)));
    Frame(0.05);
    // Crossing a cell takes 0.1 s, so one frame of 0.05 s covers half of it.
    EXPECT_TRUE(Near(token.position(), (CellAt(1, 10) + CellAt(1, 11)) * 0.5f)) << "half way across the first cell";

    std::vector<std::string> texts;
    // The text is recorded only when it changes, which makes the list independent of how many
    // frames a cell takes. The limit of 100 frames keeps a walk that never ends from hanging the
    // test.
    for (int frame = 0; frame < 100 && Walking(); ++frame) {
        Frame(0.05);
        const std::string& text = objects().scoreTxt[1]->text;
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"20", "21", "22", "23", "24"}));
    EXPECT_TRUE(Near(token.position(), CellAt(1, 14)));
    EXPECT_EQ(CountPlayed("bubble"), 4);
    EXPECT_EQ(CountPlayed("win"), 0);
    EXPECT_FALSE(objects().winAnimationObj->Get<Animator>()->GetBool("WinAnim"));
    EXPECT_FALSE(token.Get<Animator>()->GetBool("HeroAnim"));
}

TEST_F(MovementTest, ACellTakesEightFramesAtSixtyFramesASecond) {
    Move(2, 0, 20, 24, 0, 4, k60);
    // The frame run by Send() is not in this count. At 60 frames a second 0.1 s is 6 frames and
    // the pause on the cell takes 2 more, so four cells make 32.
    const int frames = FramesUntil([&] { return !Walking(); }, k60);
    EXPECT_EQ(frames, 4 * 8) << "0.1 s across a cell and about 0.03 s on it";
}

TEST_F(MovementTest, ReachingTheFinishingCellCelebrates) {
    // Six steps from 50 would count up to 56 only, so the 62 expected below can come only from the
    // event's score.
    Move(0, 0, 50, 56, 50, 62, 0.1);
    FramesUntil([&] { return !Walking(); }, 0.1);
    EXPECT_EQ(fake.audio.playedNames(),
              (std::vector<std::string>{"bubble", "bubble", "bubble", "bubble", "bubble", "bubble", "win"}));
    Animator& celebration = *objects().winAnimationObj->Get<Animator>();
    EXPECT_TRUE(celebration.GetBool("WinAnim"));
    EXPECT_TRUE(Near(objects().winAnimationObj->position(), CellAt(0, 56)));
    EXPECT_EQ(objects().scoreTxt[0]->text, "62") << "the server's score replaces the running one";

    Move(0, 1, 53, 56, 62, 65, 0.1);
    FramesUntil([&] { return !Walking(); }, 0.1);
    EXPECT_FALSE(celebration.GetBool("WinAnim")) << "a second finish toggles it back";
}

TEST_F(MovementTest, AWalkAlwaysTakesOneStep) {
    // With `from` equal to `to` the token still goes on to index 31. One step would count 7 up to
    // 8, and the final text is the server's 9.
    Move(3, 1, 30, 30, 7, 9, 0.1);
    FramesUntil([&] { return !Walking(); }, 0.1);
    EXPECT_TRUE(Near(TokenOf(3, 1).position(), CellAt(3, 31)));
    EXPECT_EQ(CountPlayed("bubble"), 1);
    EXPECT_EQ(objects().scoreTxt[3]->text, "9");
}

TEST_F(MovementTest, WalksOfDifferentTokensRunSideBySide) {
    Move(1, 0, 0, 3, 0, 3, k60);
    Move(2, 3, 40, 42, 0, 2, k60);
    FramesUntil([&] { return !Walking(); }, k60);
    EXPECT_TRUE(Near(TokenOf(1, 0).position(), CellAt(1, 3)));
    EXPECT_TRUE(Near(TokenOf(2, 3).position(), CellAt(2, 42)));
}

TEST_F(MovementTest, ACapturedTokenWalksBackToItsStartCell) {
    const Movement& walks = ludo->walks();
    Cut(1, 0, 40, "15", k60);
    EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"cut"});
    EXPECT_EQ(objects().scoreTxt[1]->text, "15");
    EXPECT_TRUE(walks.cutDiceMoveChe);
    Frame(k60);
    EXPECT_TRUE(walks.cutDiceMoveChe) << "the first step is still running";
    Frame(k60);
    EXPECT_FALSE(walks.cutDiceMoveChe) << "set only during the first step";
    EXPECT_TRUE(Near(TokenOf(1, 0).position(), CellAt(1, 39)));
    const int frames = FramesUntil([&] { return !Walking(); }, k60);
    // The 2 are the frames run by hand above: 80 frames in all for 40 cells.
    EXPECT_EQ(frames + 2, 40 * 2) << "two frames a cell: back from 40 in about 1.3 s";
    EXPECT_TRUE(Near(TokenOf(1, 0).position(), CellAt(1, 0)));
}

TEST_F(MovementTest, ACaptureDuringAWalkBacksFirstStepGoesStraightToTheStart) {
    Cut(1, 0, 30, "10", k60);
    Cut(2, 1, 20, "8", k60);  // while the first walk-back is in its first step
    EXPECT_TRUE(Near(TokenOf(2, 1).position(), CellAt(2, 0)));
    EXPECT_EQ(objects().scoreTxt[2]->text, "8");
    // The first step is over after two frames, so three are enough to clear the flag that makes a
    // capture skip its walk.
    Frames(3, k60);
    ASSERT_FALSE(ludo->walks().cutDiceMoveChe);
    Cut(3, 2, 20, "4", k60);  // later ones are animated again
    EXPECT_FALSE(Near(TokenOf(3, 2).position(), CellAt(3, 0)));
    FramesUntil([&] { return !Walking(); }, k60);
    EXPECT_TRUE(Near(TokenOf(3, 2).position(), CellAt(3, 0)));
    EXPECT_TRUE(Near(TokenOf(1, 0).position(), CellAt(1, 0)));
}

TEST_F(MovementTest, CapturesNearTheStart) {
    const struct {
        int at;
        bool walks;
    } cases[] = {{1, true}, {0, false}, {-4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // Far from the board, so that standing on the start cell afterwards proves the capture put
        // the token there, even where no walk runs.
        TokenOf(2, 2).SetPosition({999, 999});
        Cut(2, 2, c.at, "3", k60);
        EXPECT_EQ(ludo->walks().cutDiceMoveChe, c.walks);
        FramesUntil([&] { return !Walking(); }, k60);
        EXPECT_TRUE(Near(TokenOf(2, 2).position(), CellAt(2, 0)));
        EXPECT_FALSE(ludo->walks().cutDiceMoveChe);
        EXPECT_EQ(objects().scoreTxt[2]->text, "3");
    }
}

}  // namespace
}  // namespace vd::test
