// A private room's waiting board in a real window, after a match: the board the creator waits
// at is empty (every token home in its yard, the board upright, no names, no die, no avatar
// circles) and the room's number stays on it after the notice is closed, until the match starts.

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "scene/layout_kit.h"
#include "tests/gui/match_on_screen.h"

namespace vd::sdl {
namespace {

using namespace gui;
namespace palette = layout::palette;

// How many pixels of the box of `o` differ clearly from the pixel at its corner: ink drawn.
int InkIn(const Picture& shot, const GameObject& o) {
    const Vec2 c = o.position(), half = o.size() * 0.5f;
    const Rgba ground = At(shot, c - half + Vec2{1, 1});
    int ink = 0;
    for (float y = c.y - half.y + 1; y < c.y + half.y - 1; ++y)
        for (float x = c.x - half.x + 1; x < c.x + half.x - 1; ++x) {
            const Rgba px = At(shot, {x, y});
            ink += std::abs(px.r - ground.r) + std::abs(px.g - ground.g) + std::abs(px.b - ground.b) > 90;
        }
    return ink;
}

class RoomOnScreen : public MatchOnScreen {
protected:
    void Arrange() override {
        MatchOnScreen::Arrange();
        for (int seat = 0; seat < kSeats; ++seat)
            for (int token = 0; token < kTokens; ++token) home[seat][token] = TokenOf(seat, token).position();
    }
    bool Run(const char* op) { return ludo->operations().Run(op); }

    // A four-player match on a turned board, played to its result screen and left.
    void PlayAMatchAndLeave() {
        Seat(2, 4);
        for (int seat = 0; seat < kSeats; ++seat)
            Send("PlayerJoin", vd::test::Json("seat", seat, "name", "Bot" + std::to_string(seat), "bot", seat != 2,
                                              "botAvatarValue", seat));
        for (int seat = 0; seat < kSeats; ++seat)
            Send("DiceArranged", vd::test::Json("seat", seat, "score", "10", "value1", 3, "value2", 10, "value3", 0,
                                                "value4", 20));
        Send("StartPlay", vd::test::Json("currPlay", 2));
        Send("CLICKOUT", vd::test::Json("currPlay", 2, "diceRValue", 5, "value1", 3, "value2", 10, "value3", 0,
                                        "value4", 20, "cEnableChe", "no", "skip", 0));
        Frames(8);
        for (int seat = 0; seat < kSeats; ++seat)
            Send("GameOverDetail", vd::test::Json("seat", seat, "name", "Bot" + std::to_string(seat), "score", "40",
                                                  "bot", 1, "botAvatarValue", seat));
        Send("GameOver", "{}");
        ASSERT_TRUE(Run("ClickBackMenu"));
        Frame();
    }

    std::array<std::array<Vec2, kTokens>, kSeats> home{};
};

TEST_F(RoomOnScreen, TheWaitingBoardIsEmptyAndKeepsTheRoomNumber) {
    PlayAMatchAndLeave();
    ASSERT_TRUE(Run("ClickPlayWithFriends"));
    ASSERT_TRUE(Run("FriendsCreateBtn"));
    ASSERT_TRUE(Run("ClickCreateTable"));
    Send("RoomNotAvailable", vd::test::Json("status", "yes"));
    LudoScene& s = objects();
    const std::string room = std::to_string(ludo->state().playFriendsRoom);
    ASSERT_TRUE(s.playNotificationPanel->activeInHierarchy());
    Frames(4);

    auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_FLOAT_EQ(s.gameBoard->rotation(), 0) << "the board stands upright again";
    for (int seat = 0; seat < kSeats; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        for (int token = 0; token < kTokens; ++token)
            EXPECT_TRUE(vd::test::Near(TokenOf(seat, token).position(), home[seat][token], 0.05f)) << "token " << token;
        EXPECT_TRUE(s.PlayerNameAvatarTxt[seat]->text.empty()) << "the last match's names";
        EXPECT_FALSE(s.avatarPlayer[seat].object->activeInHierarchy());
        EXPECT_FALSE(s.boardAnimObj[seat]->activeInHierarchy()) << "no circle waits for a player";
        EXPECT_FALSE(s.diceBtn[seat]->activeInHierarchy());
    }
    // Where the last match's tokens stood, the track shows.
    EXPECT_TRUE(IsColour(At(*shot, CellAt(2, 10) + Vec2{0, 12}), {0.99f, 0.98f, 0.95f, 1}));
    EXPECT_FALSE(s.diceMainBlackImg.object->activeInHierarchy()) << "the last match's die";

    // Closed, the notice leaves the number on the board.
    ASSERT_TRUE(Run("playNotificationBack"));
    Frame();
    EXPECT_FALSE(s.playNotificationPanel->activeInHierarchy());
    GameObject* kept = ludo->root().FindDescendant("roomWaitTxt");
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(kept->activeInHierarchy());
    EXPECT_NE(kept->Get<Text>()->text.find(room), std::string::npos) << kept->Get<Text>()->text;
    shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_GT(InkIn(*shot, *kept), 40) << "the number is drawn";
    for (int seat = 0; seat < kSeats; ++seat)
        for (int token = 0; token < kTokens; ++token)
            EXPECT_TRUE(IsColour(At(*shot, home[seat][token] + Vec2{5, 0}), palette::kSeat[seat]))
                << "seat " << seat << " token " << token << " drawn in its yard";

    // The players come and the match starts: the number goes.
    Seat(0, 2);
    Send("StartPlay", vd::test::Json("currPlay", 0));
    EXPECT_FALSE(kept->activeInHierarchy());
}

// A friend who joins waits at the same empty board under the number typed; a create the server
// refuses takes the number off again, as the form comes back.
TEST_F(RoomOnScreen, AJoinedFriendWaitsUnderTheNumberAndARefusalTakesItOff) {
    PlayAMatchAndLeave();
    LudoScene& s = objects();
    ASSERT_TRUE(Run("ClickPlayWithFriends"));
    s.friendsRoomIdField->text = "23456";
    ASSERT_TRUE(Run("ClickJoinRoom"));
    Send("RoomNotAvailable", vd::test::Json("status", "yes"));
    GameObject* kept = ludo->root().FindDescendant("roomWaitTxt");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->activeInHierarchy());
    EXPECT_EQ(kept->Get<Text>()->text, "Room 23456");
    EXPECT_TRUE(vd::test::Near(TokenOf(2, 1).position(), home[2][1], 0.05f));
    EXPECT_TRUE(s.PlayerNameAvatarTxt[1]->text.empty());

    ASSERT_TRUE(Run("ClickBackMenu"));
    ASSERT_TRUE(Run("ClickPlayWithFriends"));
    ASSERT_TRUE(Run("FriendsCreateBtn"));
    ASSERT_TRUE(Run("ClickCreateTable"));
    EXPECT_TRUE(kept->activeInHierarchy()) << "the creator waits under the new number";
    Send("RoomNotAvailable", vd::test::Json("status", "no"));
    EXPECT_FALSE(kept->activeInHierarchy());
    EXPECT_TRUE(s.privateTablePanel->activeInHierarchy());
}

}  // namespace
}  // namespace vd::sdl
