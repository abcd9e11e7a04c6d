// A whole two-player match as the server sends it, through the real link dispatcher and every
// handler, with the local player's taps where a person would make them: the local player sits
// at seat 1 (the board turned), a bot at seat 0.

#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

class ReplayTest : public MatchFixture {
protected:
    static constexpr double kDt = 1.0 / 30;

    void In(std::string_view event, const std::string& data) { Send(event, data, kDt); }
    void Settle() { Frames(45, kDt); }  // a six-cell walk takes 0.8 s
    void Tap(std::string_view name) { ASSERT_TRUE(ludo->events().Press(*ludo->root().FindDescendant(name))) << name; }
    void Roll(int seat, int die, std::array<int, 4> v) {
        In("CLICK", Json("diceRandom", die));
        In("CLICKOUT", Json("currPlay", seat, "diceRValue", die, "value1", v[0], "value2", v[1], "value3", v[2],
                            "value4", v[3], "cEnableChe", "no", "skip", 3));
    }
    void Move(int seat, int token, int from, int to, int before, int after) {
        In("MoveDice", Json("currPlay", seat, "diceSelectValue", token, "preValue", from, "diceSeat", to, "score",
                            after, "lScore", before));
        Settle();
    }
    std::vector<std::string> GameSent() const {
        std::vector<std::string> names;
        for (const std::string& name : wire->sentNames())
            if (name != "ContinueSockets") names.push_back(name);
        return names;
    }
};

TEST_F(ReplayTest, ATwoPlayerMatchFromTheRoomToTheMenu) {
    LudoScene& s = objects();
    s.MenuScreenObj->SetActive(false);  // the lobby's search has hidden the menu

    In("RoomConnected", Json("room", 3));
    In("PlayerJoin", Json("seat", 0, "name", "Bot Kiran", "bot", 1, "botAvatarValue", 2));
    In("YOU", Json("email", kEmail, "seat", 1, "player_count", 2));
    In("PlayerJoin", Json("seat", 1, "name", "Asha"));
    In("DiceInit", "{}");
    for (int seat = 0; seat < 2; ++seat)
        In("DiceArranged", Json("seat", seat, "score", "0", "value1", 0, "value2", 0, "value3", 0, "value4", 0));
    EXPECT_FLOAT_EQ(s.gameBoard->rotation(), -270);
    EXPECT_TRUE(s.gameStartPanel->activeSelf());
    EXPECT_EQ(s.avatarPlayer[0]->sprite, s.botAvatarSprite[2]);
    EXPECT_TRUE(Near(TokenOf(1, 2).position(), CellAt(1, 0)));

    // The bot's turn: a six and another roll.
    In("StartPlay", Json("currPlay", 0));
    In("tTimer", Json("tTimer", "10:00"));
    EXPECT_FALSE(s.searchPanel->activeSelf());
    EXPECT_FALSE(s.gameStartPanel->activeSelf());
    Tap("diceBtn[0]");  // not the local turn: nothing is sent
    Roll(0, 6, {0, 0, 0, 0});
    EXPECT_TRUE(s.heroRotateCircle[0]->activeSelf());
    EXPECT_FALSE(ludo->turnState().heroRotateChe[0]) << "the bot's tokens are not the local player's to choose";
    Move(0, 0, 0, 6, 0, 6);
    In("SelectDiceEnd", "{}");
    In("ReButtonEnable", Json("currPlay", 0));
    Roll(0, 5, {6, 0, 0, 0});
    Move(0, 0, 6, 11, 6, 11);
    In("SelectDiceEnd", "{}");
    EXPECT_EQ(s.scoreTxt[0]->text, "11");

    // The local turn: roll, choose, walk.
    In("NextPlayer", "{}");
    In("StartPlay2", Json("currPlay", 1));
    EXPECT_EQ(fake.vibrator.count, 1);
    Tap("diceBtn[1]");
    Roll(1, 4, {0, 0, 0, 0});
    EXPECT_TRUE(ludo->turnState().heroRotateChe2[0]);
    Tap("Hero31");
    Move(1, 0, 0, 4, 0, 4);
    In("SelectDiceEnd", "{}");
    In("NextPlayer", "{}");
    EXPECT_TRUE(Near(TokenOf(1, 0).position(), CellAt(1, 4)));

    // The bot lands on the local token (cell 18) and sends it home; a capture rolls again.
    In("StartPlay2", Json("currPlay", 0));
    Roll(0, 6, {11, 0, 0, 0});
    Move(0, 0, 11, 17, 11, 17);
    ASSERT_EQ(ludo->routes().CellOf(0, 17), ludo->routes().CellOf(1, 4));
    In("CutDice", Json("seat", 1, "diceSelectValue", 0, "diceSeat", 4, "score", "0", "lScore", 4));
    Settle();
    for (int token = 0; token < kTokens; ++token)
        In("SplitDice", Json("seat", 1, "diceSelectValue", token, "lsValue", 0, "len", 4, "order", token));
    In("DiceHide", Json("seat", 0, "diceSelectValue", 3));
    In("SelectDiceEnd", "{}");
    EXPECT_TRUE(Near(TokenOf(1, 0).position(), CellAt(1, 0) + Board::StackOffset(4, 0)));
    EXPECT_TRUE(TokenOf(0, 3).activeSelf());
    EXPECT_EQ(s.scoreTxt[1]->text, "0");
    EXPECT_EQ(s.scoreTxt[0]->text, "17");

    // The clock runs out; the server ranks the players and closes the match.
    In("tTimer", Json("tTimer", "00:00"));
    In("PlayerEnd", Json("currPlay", 0));
    In("PlayerEnd", Json("currPlay", 1));
    In("GameOverDetail", Json("seat", 0, "name", "Bot Kiran", "score", "17", "bot", 1, "botAvatarValue", 2));
    In("GameOverDetail", Json("seat", 1, "name", "Asha", "score", "0", "avatarStr", ""));
    In("GameOver", "{}");
    In("Played", Json("playedValue", 8));
    EXPECT_TRUE(s.GameOverPanel->activeSelf());
    EXPECT_EQ(s.winPlayerTxt[0]->text, "Bot Kiran");
    EXPECT_EQ(s.winnerPlayerImg->sprite, s.botAvatarSprite[2]);
    EXPECT_EQ(s.winPlayerTxt[1]->text, "Asha");
    EXPECT_EQ(s.winScoreTxt[1]->text, "0");
    EXPECT_EQ(LudoValues::instance().played, 8);

    Tap("backMenuBtn");
    EXPECT_TRUE(s.MenuScreenObj->activeSelf());
    EXPECT_FALSE(s.GameOverPanel->activeSelf());
    EXPECT_EQ(GameSent(), (std::vector<std::string>{"PlayerJoin", "CLICK", "SelectDice", "Played", "GetDeposit"}));
    EXPECT_EQ(LastSent("SelectDice")->String("select_dice"), "1");
    EXPECT_EQ(CountLog("out of range"), 0);
    EXPECT_EQ(CountPlayed("bubble"), 6 + 5 + 4 + 6);
    EXPECT_EQ(CountPlayed("cut"), 1);
}

}  // namespace
}  // namespace vd::test
