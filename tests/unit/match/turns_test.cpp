// Turns: the roll request, the roll and its animation, the circled tokens, the token choice,
// the skip notice, and the server's arrangement of the tokens between moves.

#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

// Follows a turn from the roll request to the hand-over. A CLICKOUT event starts the roll
// animation, circles the tokens the die can move and, if the roller is the local seat, sets that
// seat's choice flags. A tap uses up those flags and, if it names one of the seat's own tokens,
// sends SelectDice. The circles and the flags are separate state and are cleared by different
// events, so the tests check them apart.
class TurnsTest : public MatchFixture {
protected:
    // A roll of `die` for `seat` with its tokens on the route indices `values`.
    void RollOut(int seat, int die, std::array<int, 4> values, const char* cEnableChe = "no", int skip = 0) {
        // value1 to value4 belong to tokens 0 to 3. Send() runs a frame as well, so the animation
        // and the skip notice have already advanced by kFrame when this returns.
        Send("CLICKOUT", Json("currPlay", seat, "diceRValue", die, "value1", values[0], "value2", values[1], "value3",
                              values[2], "value4", values[3], "cEnableChe", cEnableChe, "skip", skip));
    }
    // Sets the selected name directly instead of pressing an object, which lets a test try names
    // that no token has.
    bool Tap(std::string_view name) {
        ludo->events().SetSelectedName(std::string(name));
        return ludo->operations().Run("ClickDiceSelect");
    }
    // Looks at the flags of the four seats, so a flag set for the wrong seat is noticed too.
    bool AnyFlag() {
        const Turns& t = ludo->turnState();
        for (const auto* flags : {&t.heroRotateChe, &t.heroRotateChe2, &t.heroRotateChe3, &t.heroRotateChe4})
            for (bool f : *flags) if (f) return true;
        return false;
    }
    // There is one set of four circles, indexed by token and moved to whichever seat has rolled.
    bool CircleShown(int token) { return objects().heroRotateCircle[token]->activeSelf(); }
};

TEST_F(TurnsTest, DiceButtonsAskForARollOnlyOnTheLocalTurn) {
    Seat(1, 2);
    Send("StartPlay2", Json("currPlay", 0));
    // The four operations are tried in both halves: whose turn it is decides whether a request
    // goes out, not which of the buttons was used.
    for (const char* op : {"ClickDiceRotate", "ClickDiceRotate2", "ClickDiceRotate3", "ClickDiceRotate4"})
        ASSERT_TRUE(ludo->operations().Run(op));
    EXPECT_EQ(CountSent("CLICK"), 0);

    Send("StartPlay2", Json("currPlay", 1));
    for (const char* op : {"ClickDiceRotate", "ClickDiceRotate2", "ClickDiceRotate3", "ClickDiceRotate4"})
        ASSERT_TRUE(ludo->operations().Run(op));
    ASSERT_TRUE(ludo->events().Press(*objects().diceBtn[1]));
    // Four operations run by name and one press of the button itself.
    EXPECT_EQ(CountSent("CLICK"), 5);
    EXPECT_EQ(wire->sent.back(), R"(2["CLICK"])") << "a roll request carries no data";
    EXPECT_TRUE(objects().diceBtn[1]->activeSelf()) << "the button stays until the roll comes";

    Send("CLICK", Json("diceRandom", 4));
    // The sound belongs to the server's CLICK event; the requests sent above played nothing.
    EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"dice"});
}

TEST_F(TurnsTest, TheRollCirclesTheTokensTheDieCanMove) {
    const struct {
        int die;
        std::array<int, 4> values;
        std::array<bool, 4> circled;
    } cases[] = {
        {6, {50, 51, 56, 0}, {true, false, false, true}},
        {1, {55, 56, 54, 12}, {true, false, true, true}},
        {2, {55, 56, 0, 54}, {false, false, true, true}},
    };
    // A token can move if its index plus the die is at most 56, the finishing cell. With a six, 50
    // reaches 56 and is circled, 51 would reach 57 and is not. With a two, 54 just fits and 55
    // does not. A token at 0 may leave on any of these dice, not only on a six.
    for (const auto& c : cases)
        for (int roller : {2, 3}) {  // the local seat is 2: seat 3's roll circles but sets no flags
            SCOPED_TRACE("die " + std::to_string(c.die) + ", seat " + std::to_string(roller));
            Open();
            Seat(2, 4);
            Send("StartPlay", Json("currPlay", roller));
            RollOut(roller, c.die, c.values);
            LudoScene& s = objects();
            // The cast is there only to reach FlagsOf(); the flags are read, not changed.
            Turns::Flags* flags = const_cast<Turns&>(ludo->turnState()).FlagsOf(roller);
            for (int i = 0; i < kTokens; ++i) {
                EXPECT_EQ(CircleShown(i), c.circled[i]) << "token " << i;
                EXPECT_EQ((*flags)[i], roller == 2 && c.circled[i]) << "token " << i;
                EXPECT_TRUE(Near(s.heroRotateCircle[i]->position(), TokenOf(roller, i).position()));
                EXPECT_TRUE(s.heroRotateCircle[i]->Get<Animator>()->GetBool("cRotate"));
            }
            EXPECT_FALSE(s.diceBtn[roller]->activeSelf());
            EXPECT_TRUE(s.diceMainBlackImg.activeSelf());
            EXPECT_FALSE(s._bar.activeSelf());
            EXPECT_TRUE(ludo->turnState().selectDiceAnimateChe);
            EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"dice"});
        }
}

TEST_F(TurnsTest, TheTappedTokensNameChoosesTheToken) {
    const struct {
        int seat;
        const char* tapped;
        int chosen;  // 0: nothing is sent
    } cases[] = {
        {0, "Hero11", 1}, {0, "Hero14", 4}, {1, "Hero31", 1}, {1, "Hero33", 3}, {2, "Hero21", 1},
        {2, "Hero24", 4}, {3, "Hero42", 2}, {2, "Hero31", 0}, {1, "Hero21", 0}, {0, "Hero15", 0},
        {0, "Hero1", 0},  {0, "Hero111", 0}, {0, "gameBoard", 0},
    };
    // The name is the seat's prefix and one digit from 1 to 4. Seat 1 uses Hero3 and seat 2 uses
    // Hero2, so Hero31 is seat 1's first token and sends 1, but is a foreign token for seat 2.
    // Hero15 has a digit out of range, Hero1 has none and Hero111 has one too many.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tapped) + " for seat " + std::to_string(c.seat));
        Open();
        Seat(c.seat, 4);
        RollOut(c.seat, 3, {0, 0, 0, 0});
        ASSERT_TRUE(Tap(c.tapped));
        EXPECT_FALSE(AnyFlag()) << "any tap uses up the choice";
        if (c.chosen) {
            ASSERT_EQ(CountSent("SelectDice"), 1);
            EXPECT_EQ(LastSent("SelectDice")->String("select_dice"), std::to_string(c.chosen));
            EXPECT_FALSE(ludo->turnState().selectDiceAnimateChe);
            for (int i = 0; i < kTokens; ++i) EXPECT_FALSE(CircleShown(i));
            continue;
        }
        EXPECT_EQ(CountSent("SelectDice"), 0);
        EXPECT_TRUE(ludo->turnState().selectDiceAnimateChe);
        for (int i = 0; i < kTokens; ++i) EXPECT_TRUE(CircleShown(i)) << "the circles stay";
        // Nothing can be chosen until the next roll.
        std::string own(kTokenNamePrefix[c.seat]);
        // A valid name of the seat's own first token, so only the used-up flags can be the reason
        // that nothing is sent.
        ASSERT_TRUE(Tap(own + "1"));
        EXPECT_EQ(CountSent("SelectDice"), 0);
    }
}

TEST_F(TurnsTest, ATapOnTheTokenItselfChoosesIt) {
    Seat(2, 2);
    ASSERT_TRUE(ludo->events().Press(TokenOf(2, 1)));
    EXPECT_EQ(CountSent("SelectDice"), 0) << "no roll awaits a choice";
    RollOut(2, 6, {0, 0, 0, 0});
    ASSERT_TRUE(ludo->events().Press(TokenOf(2, 1)));
    ASSERT_EQ(CountSent("SelectDice"), 1);
    // Token indices start at 0 here, while the number sent starts at 1.
    EXPECT_EQ(LastSent("SelectDice")->String("select_dice"), "2");
}

TEST_F(TurnsTest, TheRollAnimationCyclesTheFacesThenLandsUpright) {
    const auto face = [&] { return objects().diceMainBlackImg->sprite; };
    // 4 is a real die value; 0 and 7 lie just outside 1 to 6 and have no face to land on.
    for (int die : {4, 0, 7}) {
        SCOPED_TRACE(die);
        Open();
        const auto& faces = objects().diceBlack;
        // Drops the calls recorded so far, because the number of calls is used below as the number
        // of faces shown.
        fake.random.rangeCalls.clear();
        fake.random.ranges = {11, 22, 33, 44, 55};
        RollOut(1, die, {0, 0, 0, 0}, "no", 0);  // a frame of 0.25 s: the handler shows the first face
        std::vector<SpriteRef> shown = {face()};
        std::vector<float> angles = {objects().diceMainBlackImg.object->rotation()};
        Frames(1, 0.1);  // t = 0.5 after the first frame ... 0.7, 0.9, 1.1
        for (int i = 0; i < 4; ++i) {
            shown.push_back(face());
            angles.push_back(objects().diceMainBlackImg.object->rotation());
            Frame(0.1);
        }
        // The cycle begins at faces[1], not faces[0].
        EXPECT_EQ(shown[0], faces[1]);
        EXPECT_EQ(shown[1], faces[2]);
        EXPECT_EQ(shown[2], faces[3]);
        EXPECT_FLOAT_EQ(angles[0], 11);
        EXPECT_FLOAT_EQ(angles[1], 22);
        for (const auto& call : fake.random.rangeCalls) EXPECT_EQ(call, (std::pair<int, int>{10, 300}));
        // Each face shown takes one random angle, so this is the number of faces shown. As the
        // first was faces[1], the last is faces[frames % 6]: faces[5] after five, faces[0] after
        // six.
        const int frames = static_cast<int>(fake.random.rangeCalls.size());
        if (die >= 1 && die <= 6) {
            // The faces are indexed from 0, so a 4 lands on faces[3], and the tilt is reset to 0.
            EXPECT_EQ(face(), faces[die - 1]);
            EXPECT_FLOAT_EQ(objects().diceMainBlackImg.object->rotation(), 0);
        } else {
            EXPECT_EQ(face(), faces[frames % 6]) << "the last random face stays";
            EXPECT_NE(objects().diceMainBlackImg.object->rotation(), 0);
        }
        const std::size_t after = fake.random.rangeCalls.size();
        Frames(5, 0.1);
        EXPECT_EQ(fake.random.rangeCalls.size(), after) << "the animation has ended";
    }
}

TEST_F(TurnsTest, TheSkipNoticeShowsForTwoSeconds) {
    Seat(0, 2);
    RollOut(1, 3, {0, 0, 0, 0}, "yes", 2);
    LudoScene& s = objects();
    EXPECT_TRUE(s.skipObject[1]->activeSelf());
    EXPECT_EQ(s.skipText[1]->text, "2/3 skip available");
    // The roll's own frame was the first 0.25 s, and six more make 1.75 s. The two frames after
    // the next check take it to 2.25 s, past the end.
    Frames(6, 0.25);  // 1.75 s of the notice's two
    EXPECT_TRUE(s.skipObject[1]->activeSelf());
    Frames(2, 0.25);
    EXPECT_FALSE(s.skipObject[1]->activeSelf());
    EXPECT_EQ(s.skipText[1]->text, "");

    // Only the exact text "yes" brings up the notice; the comparison is case-sensitive.
    for (const char* other : {"no", "YES", ""}) {
        RollOut(1, 3, {0, 0, 0, 0}, other, 1);
        EXPECT_FALSE(s.skipObject[1]->activeSelf()) << other;
    }
}

TEST_F(TurnsTest, TheEndOfAMoveShowsEveryTokenAndClosesTheChoice) {
    Seat(0, 4);
    RollOut(0, 6, {0, 10, 20, 30});
    // Hides one token first, so that the loop below can tell that SelectDiceEnd shows it again.
    Send("DiceHide", Json("seat", 3, "diceSelectValue", 2));
    EXPECT_FALSE(TokenOf(3, 2).activeSelf());
    Send("SelectDiceEnd", "{}");
    for (int seat = 0; seat < kSeats; ++seat)
        for (int token = 0; token < kTokens; ++token) EXPECT_TRUE(TokenOf(seat, token).activeSelf());
    EXPECT_FALSE(ludo->turnState().selectDiceAnimateChe);
    for (int i = 0; i < kTokens; ++i) EXPECT_FALSE(CircleShown(i));
    // The roll flagged this token because 0 + 6 is within the route. The end of the move removes
    // the circles but leaves the flag set.
    EXPECT_TRUE(ludo->turnState().heroRotateChe[0]) << "only a tap clears the choice";
}

TEST_F(TurnsTest, HandOverAndRollAgain) {
    LudoScene& s = objects();
    Seat(0, 4);
    Send("StartPlay", Json("currPlay", 2));
    // Stands for a die picture left showing by the roll, which the hand-over has to clear along
    // with the buttons and highlights.
    s.diceGifObject3[4]->SetActive(true);
    Send("NextPlayer", "{}");
    for (int seat = 0; seat < kSeats; ++seat) {
        EXPECT_FALSE(s.diceBtn[seat]->activeSelf());
        EXPECT_FALSE(s.boardAnimObj[seat]->activeSelf());
    }
    EXPECT_FALSE(s.diceGifObject3[4]->activeSelf());

    Send("StartPlay2", Json("currPlay", 3));
    RollOut(3, 6, {0, 0, 0, 0});
    const Vec2 bar = s._bar.object->position();
    // The roll has hidden both the button and the bar. Rolling again brings back the button and
    // the highlight for the same seat, but does not restart the bar.
    Send("ReButtonEnable", Json("currPlay", 3));
    EXPECT_EQ(ludo->state().playerCurrValue, 3);
    EXPECT_TRUE(s.diceBtn[3]->activeSelf());
    EXPECT_TRUE(s.boardAnimObj[3]->activeSelf());
    EXPECT_FALSE(s._bar.activeSelf()) << "the bar is not touched";
    EXPECT_TRUE(Near(s._bar.object->position(), bar));
}

TEST_F(TurnsTest, DiceInitAndDiceArrangedSetTheBoardUp) {
    LudoScene& s = objects();
    // Switched on first so that the check after DiceInit can see it being reset.
    TokenOf(1, 2).Get<Animator>()->SetBool("HeroAnim", true);
    Send("DiceInit", "{}");
    EXPECT_TRUE(s.gameStartPanel->activeSelf());
    for (int seat = 0; seat < kSeats; ++seat)
        for (int token = 0; token < kTokens; ++token)
            EXPECT_FALSE(TokenOf(seat, token).Get<Animator>()->GetBool("HeroAnim"));

    Seat(1, 4);  // arranged on the turned board
    Send("DiceArranged", Json("seat", 1, "score", "12", "value1", 0, "value2", 5, "value3", 51, "value4", 56));
    EXPECT_EQ(s.scoreTxt[1]->text, "12");
    // The route indices sent as value1 to value4, in token order. CellAt() reads the cells where
    // they stand now, so the comparison holds on the turned board.
    const int places[] = {0, 5, 51, 56};
    for (int token = 0; token < kTokens; ++token)
        EXPECT_TRUE(Near(TokenOf(1, token).position(), CellAt(1, places[token]))) << token;
}

}  // namespace
}  // namespace vd::test
