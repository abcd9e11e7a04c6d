// Server events whose seat, token, route index, die, picture number or result count addresses
// nothing: each stops its handler where the index is used, keeps what it had already done,
// logs one line, and leaves the rest of the scene alone.

#include <functional>

#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

// Sends match events through the fixture, then reads the scene, the state and the captured log to
// see how far each handler got. The first test is a table: a row pairs one event with a check of
// what it left behind, and a shared loop runs the rows and counts their log lines. Two tests then
// cover results, which GameOverDetail brings in and GameOver puts on the screen. The last one
// hands raw events to the wire and lets a single frame deal with them all.
class BadInputTest : public MatchFixture {};

// A check looks at both sides of the stop: what the handler did before it used the index, and what
// it would have done next. Moving a step across that point in a handler therefore fails its row,
// even if the index is still refused.
TEST_F(BadInputTest, EachStopsWhereTheIndexIsUsed) {
    using Check = std::function<void(LudoScene&)>;
    const struct {
        const char* what;
        const char* event;
        std::string data;
        Check check;
    } cases[] = {
        {"a seat outside 0 to 3 joins", "PlayerJoin", Json("seat", 4, "name", "X"),
         [this](LudoScene& s) {
             // Seat 4 is the first number past the last seat, so a limit that is off by one shows
             // here. No seat may change, not even a neighbouring one.
             for (auto& avatar : s.avatarPlayer) EXPECT_FALSE(avatar.activeSelf());
             for (auto& name : s.PlayerNameAvatarTxt) EXPECT_EQ(name->text, "");
         }},
        {"a bot picture outside the list", "PlayerJoin", Json("seat", 1, "name", "Bot", "bot", 1, "botAvatarValue", 8),
         [this](LudoScene& s) {
             // Seat 1 is valid, so only picture 8 stops this join. The name and the search picture
             // are set after the avatar picture and so keep their empty look.
             EXPECT_TRUE(s.avatarPlayer[1].activeSelf()) << "the avatar object is shown first";
             EXPECT_EQ(s.avatarPlayer[1]->sprite, s.avatarImg[1]->sprite) << "its picture stays";
             EXPECT_EQ(s.searchPlaersImg[1]->sprite, s.emptySearchObj->sprite);
             EXPECT_EQ(s.PlayerNameAvatarTxt[1]->text, "");
         }},
        {"the local seat outside 0 to 3", "YOU", Json("email", kEmail, "seat", 5, "player_count", 4),
         [this](LudoScene& s) {
             // The number is stored as it came, before it is used to turn the board or to show the
             // player slots.
             EXPECT_EQ(ludo->state().you, 5);
             EXPECT_FLOAT_EQ(s.gameBoard->rotation(), 0);
             for (GameObject* slot : s.playerObjects) EXPECT_FALSE(slot->activeSelf());
         }},
        {"a turn for seat -1", "StartPlay", Json("currPlay", -1),
         [this](LudoScene& s) {
             EXPECT_FALSE(s.searchPanel->activeSelf()) << "done before the seat is used";
             EXPECT_EQ(ludo->state().playerCurrValue, -1);
             EXPECT_TRUE(s.gameStartPanel->activeSelf()) << "not reached";
         }},
        {"a roll of seat 7 with a skip notice", "CLICKOUT", Json("currPlay", 7, "diceRValue", 3, "cEnableChe", "yes"),
         [this](LudoScene& s) {
             // The notice needs the seat before the sound does. The next row sends the same roll
             // without cEnableChe and gets one step further.
             EXPECT_TRUE(fake.audio.plays.empty()) << "stopped at the notice, before the dice sound";
             EXPECT_FALSE(ludo->turnState().selectDiceAnimateChe);
         }},
        {"a roll of seat 7", "CLICKOUT", Json("currPlay", 7, "diceRValue", 3),
         [this](LudoScene& s) {
             EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"dice"});
             EXPECT_FALSE(ludo->turnState().selectDiceAnimateChe);
             EXPECT_FALSE(s.diceMainBlackImg.activeSelf());
         }},
        {"route indices outside 0 to 56 are never movable", "CLICKOUT",
         Json("currPlay", 0, "diceRValue", 6, "value1", -3, "value2", 57, "value3", 10, "value4", -100),
         [this](LudoScene& s) {
             // value1 to value4 belong to circles 0 to 3. Of -3, 57, 10 and -100 only the 10 lies
             // on the route, so circle 2 alone lights up. An index off the route counts here as a
             // token that cannot move, so the handler runs to its end and logs nothing.
             EXPECT_FALSE(s.heroRotateCircle[0]->activeSelf());
             EXPECT_FALSE(s.heroRotateCircle[1]->activeSelf());
             EXPECT_TRUE(s.heroRotateCircle[2]->activeSelf());
             EXPECT_FALSE(s.heroRotateCircle[3]->activeSelf());
         }},
        {"a token placed beyond the finish", "DiceArranged",
         Json("seat", 2, "score", "9", "value1", 3, "value2", 4, "value3", 57, "value4", 5),
         [this](LudoScene& s) {
             // The values are taken in order: 3 and 4 are placed, 57 is one past the last index 56
             // and stops the loop, and the valid 5 behind it is never reached.
             EXPECT_EQ(s.scoreTxt[2]->text, "9");
             EXPECT_TRUE(Near(TokenOf(2, 1).position(), CellAt(2, 4))) << "the tokens before it are placed";
             EXPECT_FALSE(Near(TokenOf(2, 3).position(), CellAt(2, 5))) << "the ones after it are not";
         }},
        {"arranging seat 4", "DiceArranged", Json("seat", 4, "score", "9"),
         [this](LudoScene& s) {
             for (auto& score : s.scoreTxt) EXPECT_EQ(score->text, "");
         }},
        {"splitting token 4", "SplitDice", Json("seat", 1, "diceSelectValue", 4, "lsValue", 3, "len", 2, "order", 1),
         [this](LudoScene&) {
             // HeroAnim is what a split switches on, so finding it off on each token of the seat
             // shows that token 4 was not mapped to another one.
             for (int i = 0; i < kTokens; ++i) EXPECT_FALSE(TokenOf(1, i).Get<Animator>()->GetBool("HeroAnim"));
         }},
        {"splitting onto route index -1", "SplitDice", Json("seat", 1, "diceSelectValue", 2, "lsValue", -1, "len", 2),
         [this](LudoScene&) { EXPECT_FALSE(TokenOf(1, 2).Get<Animator>()->GetBool("HeroAnim")); }},
        {"hiding a token of seat -1", "DiceHide", Json("seat", -1, "diceSelectValue", 0),
         [this](LudoScene&) {
             for (int seat = 0; seat < kSeats; ++seat) EXPECT_TRUE(TokenOf(seat, 0).activeSelf());
         }},
        {"a move from the finishing cell", "MoveDice",
         Json("currPlay", 1, "diceSelectValue", 0, "preValue", 56, "diceSeat", 58, "score", 70, "lScore", 64),
         [this](LudoScene& s) {
             // The sound comes before the walk. From 56 there is no further cell, so the score
             // text gets neither the old 64 nor the new 70.
             EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"bubble"});
             EXPECT_EQ(s.scoreTxt[1]->text, "");
         }},
        {"a move of seat 4", "MoveDice", Json("currPlay", 4, "diceSelectValue", 0, "preValue", 1, "diceSeat", 3),
         [this](LudoScene&) {
             EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"bubble"});
         }},
        {"a capture of token 9", "CutDice", Json("seat", 2, "diceSelectValue", 9, "diceSeat", 10, "score", "5"),
         [this](LudoScene& s) {
             // The sound is played before the token is looked up, the score written after it. The
             // next row has a valid token and so does get its score.
             EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"cut"});
             EXPECT_EQ(s.scoreTxt[2]->text, "") << "no score text for a capture that addresses nothing";
         }},
        {"a capture beyond the finish", "CutDice", Json("seat", 2, "diceSelectValue", 1, "diceSeat", 70, "score", "5"),
         [this](LudoScene& s) {
             // Seat and token are good here, so the handler gets past the score and stops only at
             // route index 70, where the walk back would begin.
             EXPECT_EQ(s.scoreTxt[2]->text, "5");
             EXPECT_FALSE(ludo->walks().cutDiceMoveChe) << "a stopped walk-back does not hold the flag";
         }},
        {"the end of seat 4", "PlayerEnd", Json("currPlay", 4),
         [this](LudoScene& s) { EXPECT_TRUE(s.boardAnimObj[0]->activeSelf()); }},
        {"a roll again for seat 5", "ReButtonEnable", Json("currPlay", 5),
         [this](LudoScene& s) {
             EXPECT_EQ(ludo->state().playerCurrValue, 5);
             for (GameObject* button : s.diceBtn) EXPECT_FALSE(button->activeSelf());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // The row for seat -1 expects this panel to be still on. Without this line it could not
        // tell a panel left alone from one that was never shown.
        objects().gameStartPanel->SetActive(true);
        // Taken after Open, so that lines logged while the scene starts do not count. Lines from
        // the later frames do, which covers a stop inside a running walk.
        const auto before = logLines.size();
        Send(c.event, c.data, 0.05);
        Frames(40, 0.05);  // any walk the event started has had its time
        c.check(objects());
        // The row that logs nothing is found by its label, so the text here and in the table must
        // change together. The string_view makes this a comparison of characters, not of pointers.
        const bool stopped = std::string_view(c.what) != "route indices outside 0 to 56 are never movable";
        EXPECT_EQ(logLines.size() - before, stopped ? 1u : 0u);
        // Without a new line, back() would read an older entry or an empty list, hence the size
        // test.
        if (stopped && logLines.size() > before) EXPECT_NE(logLines.back().find(c.event), std::string::npos);
    }
}

// P0 to P3 fill the rows in the order sent. P4 has no row and ends the listing, so the two surplus
// results cost one log line, not two.
TEST_F(BadInputTest, MoreThanFourResultsFillTheFourRows) {
    Seat(0, 4);
    for (int i = 0; i < 6; ++i) Send("GameOverDetail", Json("seat", i, "name", "P" + std::to_string(i), "score", "1"));
    Send("GameOver", "{}");
    for (int row = 0; row < kSeats; ++row) EXPECT_EQ(objects().winPlayerTxt[row]->text, "P" + std::to_string(row));
    // The quotes belong to the search text and keep lines about GameOverDetail out of the count.
    EXPECT_EQ(CountLog("\"GameOver\""), 1);
}

TEST_F(BadInputTest, AResultWithABotPictureOutsideTheListStopsThere) {
    Seat(0, 2);
    Send("GameOverDetail", Json("seat", 0, "name", "Asha", "score", "30"));
    Send("GameOverDetail", Json("seat", 1, "name", "Bot", "score", "20", "bot", 1, "botAvatarValue", -1));
    Send("GameOver", "{}");
    EXPECT_EQ(objects().winPlayerTxt[0]->text, "Asha");
    EXPECT_EQ(objects().winPlayerTxt[1]->text, "");
    // The row is shown for the second of two players, but its name stays blank.
    EXPECT_TRUE(objects().winPlayerPanel[1]->activeSelf());
}

// An array is valid JSON without named fields, so these events get past the parser and fail when a
// handler wants an object.
TEST_F(BadInputTest, ArgumentsThatAreNoObjectFailThatEventOnly) {
    const char* events[] = {"RoomConnected", "YOU",      "PlayerJoin",   "StartPlay", "StartPlay2",    "tTimer",
                            "CLICK",         "CLICKOUT", "DiceInit",     "SelectDiceEnd", "MoveDice",  "CutDice",
                            "SplitDice",     "DiceHide", "DiceArranged", "NextPlayer", "ReButtonEnable", "PlayerEnd",
                            "GameOverDetail", "GameOver", "Played"};
    for (const char* event : events) wire->Event(event, "[1,2]");
    // A good event behind all the bad ones, in the same frame and under a name that has just
    // failed: its text appears only if neither the frame nor that handler was given up.
    wire->Event("tTimer", Json("tTimer", "01:00"));
    Frame();
    // The closing quote keeps StartPlay from matching StartPlay2, and CLICK from matching
    // CLICKOUT.
    for (const char* event : events) EXPECT_EQ(CountLog(std::string("\"") + event + "\""), 1) << event;
    EXPECT_EQ(objects().tTimer->text, "01:00");
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_TRUE(ludo->results().results().empty());
    EXPECT_FALSE(objects().GameOverPanel->activeSelf());
}

}  // namespace
}  // namespace vd::test
