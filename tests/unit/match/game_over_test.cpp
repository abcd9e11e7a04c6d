// The end of a match: the results in rank order, the result screen for two, three and four
// players, the count of played matches, and the ways back from the table with the reset.

#include "core/outgoing_record.h"
#include "engine/base64.h"
#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

// Brings a match to its end with server events, then checks which results are kept and answered,
// what the result screen shows, and what is left after each way back to the menu. Detail builds
// the payload of one result; GameOver lists those collected so far. PlayUntilTheEnd leaves marks
// across the scene and the state, so that the leaving tests can tell a field that was reset from
// one that was never set. Leaving is started by pressing buttons or by running an operation by
// name, and the recorded packets and sounds show what it caused.
class GameOverTest : public MatchFixture {
protected:
    // The defaults describe a person without a picture. A picture is passed as the Base64 text of
    // an encoded image, and an empty string means there is none.
    std::string Detail(int seat, const char* name, const char* score, int bot = 0, int botAvatar = 0,
                       std::string avatar = {}) {
        return Json("seat", seat, "name", name, "score", score, "avatarStr", avatar, "bot", bot, "botAvatarValue",
                    botAvatar);
    }
    // A match under way: seated, players shown, a turn started, circles and a choice open.
    void PlayUntilTheEnd(int you, int count) {
        Seat(you, count);
        // Everyone but the local player joins as a bot.
        for (int seat = 0; seat < count; ++seat) Send("PlayerJoin", Json("seat", seat, "name", "P", "bot", seat != you));
        Send("StartPlay", Json("currPlay", you));
        Send("CLICKOUT", Json("currPlay", you, "diceRValue", 6));
        Send("DiceArranged", Json("seat", 1, "score", "33"));
        // Set by hand to the opposite of what the menu needs, so that leaving has to change each
        // of them back.
        ludo->state().playfriends = true;
        objects().playNotificationPanel->SetActive(true);
        objects().MenuScreenObj->SetActive(false);
        objects().searchPanel->SetActive(false);
    }
};

// Seat 1 is the local one. Results are not filtered for repeats: three events give three stored
// results, and the two for seat 1 give two Played packets.
TEST_F(GameOverTest, ResultsAreCollectedAndTheLocalOneIsCounted) {
    Seat(1, 2);
    Send("GameOverDetail", Detail(0, "Bot", "40", 1, 2));
    EXPECT_EQ(CountSent("Played"), 0) << "another seat's result sends nothing";
    Send("GameOverDetail", Detail(1, "Asha", "31"));
    ASSERT_EQ(CountSent("Played"), 1);
    EXPECT_EQ(LastSent("Played")->String("email"), kEmail);
    Send("GameOverDetail", Detail(1, "Asha", "31"));
    EXPECT_EQ(CountSent("Played"), 2) << "once per event";
    EXPECT_EQ(ludo->results().results().size(), 3u);
    EXPECT_FALSE(objects().GameOverPanel->activeSelf()) << "nothing is shown before GameOver";

    // The server uses the same event name for its answer, which carries the total. It is stored as
    // sent, not added to a local count.
    Send("Played", Json("playedValue", 17));
    EXPECT_EQ(LudoValues::instance().played, 17);
}

// Rows follow arrival and not the seat number: the first result is for seat 2 and still takes row
// 0.
TEST_F(GameOverTest, TheResultScreenListsThePlayersInTheOrderSent) {
    // The pixels are compared in full further down, so the picture has to come through encoding,
    // Base64 and decoding unchanged.
    const Picture face = SolidPicture(2, 2, 200, 10, 10);
    const std::string avatar = Base64Encode(fake.images.EncodePng(face));
    const struct {
        int count;
        std::vector<bool> rowsShown;
    } cases[] = {{2, {true, true, false, false}}, {3, {false, false, false, false}}, {4, {true, true, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " players");
        Open();
        Seat(0, c.count);
        const char* names[] = {"Ravi", "Asha", "Bot", "Mia"};
        const char* scores[] = {"88", "61", "40", "12"};
        // Picture number 6 goes out with each result, but only row 2 has the bot flag that makes
        // it count. Row 0 alone brings an avatar, so row 1 has to fall back to the default.
        for (int row = 0; row < c.count; ++row)
            Send("GameOverDetail", Detail(row == 0 ? 2 : row, names[row], scores[row], row == 2, 6, row == 0 ? avatar : ""));
        Send("GameOver", "{}");

        LudoScene& s = objects();
        EXPECT_TRUE(s.GameOverPanel->activeSelf());
        for (int row = 0; row < kSeats; ++row) EXPECT_EQ(s.winPlayerPanel[row]->activeSelf(), c.rowsShown[row]) << row;
        // Texts are written for each result whether or not its panel is on, so this loop goes by
        // the player count and not by rowsShown.
        for (int row = 0; row < c.count; ++row) {
            EXPECT_EQ(s.winPlayerTxt[row]->text, names[row]);
            EXPECT_EQ(s.winScoreTxt[row]->text, scores[row]);
        }
        // Stops the test here if there is no picture, since the next line reads through both
        // pointers.
        ASSERT_TRUE(s.winAvatarObj[0]->sprite && s.winAvatarObj[0]->sprite->picture);
        EXPECT_EQ(s.winAvatarObj[0]->sprite->picture->rgba, face.rgba);
        EXPECT_EQ(s.winnerPlayerImg->sprite, s.winAvatarObj[0]->sprite) << "the first row is the winner";
        EXPECT_EQ(s.winAvatarObj[1]->sprite, s.avatarImg[0]->sprite) << "no avatar: the first seat's default";
        if (c.count >= 3) EXPECT_EQ(s.winAvatarObj[2]->sprite, s.botAvatarSprite[6]);
        EXPECT_TRUE(fake.audio.plays.empty());
    }
}

TEST_F(GameOverTest, NoResultsShowsTheScreenAndLeavesTheRowsAlone) {
    // Planted so that a cleared row would show. GameOver writes only the rows it has results for;
    // emptying them is part of leaving the table.
    objects().winPlayerTxt[2]->text = "earlier";
    Seat(0, 4);
    Send("GameOver", "{}");
    EXPECT_TRUE(objects().GameOverPanel->activeSelf());
    EXPECT_EQ(objects().winPlayerTxt[2]->text, "earlier");
}

TEST_F(GameOverTest, PlayerEndTakesTheTurnHighlightAway) {
    Seat(0, 2);
    // Gives seat 1 the turn first, so that there is a highlight to take away.
    Send("StartPlay", Json("currPlay", 1));
    Send("PlayerEnd", Json("currPlay", 1));
    EXPECT_FALSE(objects().boardAnimObj[1]->activeSelf());
}

TEST_F(GameOverTest, LeavingFromTheResultScreenResetsTheBoardAndReturnsToTheMenu) {
    LudoScene& s = objects();
    // Must be read before PlayUntilTheEnd, because seating the local player moves the avatars to
    // other corners.
    const Vec2 designed = s.avatarPlayer[2].object->position();
    PlayUntilTheEnd(2, 4);
    Send("GameOverDetail", Detail(2, "Asha", "50"));
    Send("GameOver", "{}");
    // Drops what the match itself sent and played, such as the Played packet for the local result,
    // so that the exact lists below hold only what the button caused.
    wire->Clear();
    fake.audio.plays.clear();

    ASSERT_TRUE(ludo->events().Press(*ludo->root().FindDescendant("leaveRoomBtn")));
    EXPECT_EQ(wire->sentNames(), std::vector<std::string>{"RemoveUser"});
    EXPECT_EQ(LastSent("RemoveUser")->String("email"), "") << "an empty record";
    EXPECT_EQ(fake.audio.playedNames(), std::vector<std::string>{"button"});
    EXPECT_FALSE(s.GameOverPanel->activeSelf());
    EXPECT_TRUE(s.GameModeObj->activeSelf());
    EXPECT_TRUE(s.MenuScreenObj->activeSelf());
    EXPECT_TRUE(s.searchPanel->activeSelf());
    EXPECT_FALSE(s.loadingImg->activeSelf());
    EXPECT_FALSE(ludo->state().loadingChe);
    // Stays on after leaving and is cleared by the next connection, as the last test of this file
    // shows.
    EXPECT_TRUE(ludo->state().backLoadingChe);
    for (int k = 0; k < kSeats; ++k) {
        EXPECT_FALSE(s.avatarPlayer[k].activeSelf()) << k;
        EXPECT_EQ(s.scoreTxt[k]->text, "") << k;
        EXPECT_FALSE(s.playerObjects[k]->activeSelf()) << k;
        EXPECT_FALSE(s.winPlayerPanel[k]->activeSelf()) << k;
        EXPECT_FALSE(s.heroRotateCircle[k]->activeSelf()) << k;
        EXPECT_FALSE(s.diceBtn[k]->activeSelf()) << k;
        // The highlight is not switched off but goes back to seat 0, its place before a match.
        EXPECT_EQ(s.boardAnimObj[k]->activeSelf(), k == 0) << k;
        EXPECT_EQ(s.searchPlaersImg[k]->sprite, s.emptySearchObj->sprite) << k;
    }
    EXPECT_TRUE(Near(s.avatarPlayer[2].object->position(), designed)) << "the corners are back as designed";
    EXPECT_FALSE(ludo->turnState().heroRotateChe3[0]);
    EXPECT_EQ(s.winPlayerTxt[0]->text, "");
    EXPECT_TRUE(ludo->results().results().empty());
    EXPECT_TRUE(s.topPanel->activeSelf());
    EXPECT_FLOAT_EQ(ludo->state().bar_value, 0);
    EXPECT_FLOAT_EQ(s._bar->fillAmount, 0);
    EXPECT_FALSE(ludo->state().playfriends);
    EXPECT_FALSE(s.playNotificationPanel->activeSelf());
    // Playing from seat 2 had turned the board to -180, and the reset leaves that angle alone.
    EXPECT_FLOAT_EQ(s.gameBoard->rotation(), -180) << "the next seating turns the board again";
}

// This way back differs from leaving the room: it asks for the deposit with the player's email,
// sends no RemoveUser, and does not set backLoadingChe.
TEST_F(GameOverTest, BackToTheMenuRefreshesTheWallet) {
    PlayUntilTheEnd(1, 2);
    // Both panels are switched on so that closing them can be seen.
    objects().timedOutPanel->SetActive(true);
    objects().GameOverPanel->SetActive(true);
    wire->Clear();
    ASSERT_TRUE(ludo->operations().Run("ClickBackMenu"));
    EXPECT_EQ(wire->sentNames(), std::vector<std::string>{"GetDeposit"});
    EXPECT_EQ(LastSent("GetDeposit")->String("email"), kEmail);
    EXPECT_FALSE(objects().timedOutPanel->activeSelf());
    EXPECT_FALSE(objects().GameOverPanel->activeSelf());
    EXPECT_TRUE(objects().MenuScreenObj->activeSelf());
    EXPECT_FALSE(objects().avatarPlayer[1].activeSelf());
    EXPECT_FALSE(ludo->state().backLoadingChe);
}

// Goes through the question twice. Staying closes the panel and sends nothing; leaving sends a
// single RemoveUser and resets the table.
TEST_F(GameOverTest, LeavingAMatchUnderWayAsksFirst) {
    PlayUntilTheEnd(0, 2);
    LudoScene& s = objects();
    ASSERT_TRUE(ludo->events().Press(*ludo->root().FindDescendant("backBtn")));
    EXPECT_TRUE(s.backPanel->activeSelf());
    ASSERT_TRUE(ludo->events().Press(*ludo->root().FindDescendant("stayBtn")));
    EXPECT_FALSE(s.backPanel->activeSelf());
    EXPECT_EQ(CountSent("RemoveUser"), 0);

    ASSERT_TRUE(ludo->events().Press(*ludo->root().FindDescendant("backBtn")));
    ASSERT_TRUE(ludo->events().Press(*ludo->root().FindDescendant("leaveBtn")));
    EXPECT_EQ(CountSent("RemoveUser"), 1);
    EXPECT_FALSE(s.backPanel->activeSelf());
    EXPECT_TRUE(ludo->state().backLoadingChe);
    EXPECT_TRUE(s.GameModeObj->activeInHierarchy());
    EXPECT_FALSE(s.avatarPlayer[0].activeSelf());
    // One sound per press: back, stay, back, leave.
    EXPECT_EQ(CountPlayed("button"), 4);

    // The next connection brings the player to the game modes.
    wire->Down();
    // The frame in between lets the drop be handled before the new connection comes up.
    Frame();
    wire->Up();
    Frame();
    EXPECT_FALSE(ludo->state().backLoadingChe);
}

}  // namespace
}  // namespace vd::test
