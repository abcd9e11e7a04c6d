// Seating: the room handshake, the local seat and the board's turn, the players arriving, the
// start of each turn and the match clock.

#include "core/outgoing_record.h"
#include "engine/base64.h"
#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

// Checks what the seating events do to the state and the scene: the join reply, the turn of the
// board, the arrivals, the opening of a turn and the clock. YOU carries the local seat, and the
// corner elements move so that this seat stands in slot 0. Tests that compare places therefore
// read them before sending YOU. Loops over cases that change the scene call Open() first, since a
// second YOU would start from a board already turned.
class SeatingTest : public MatchFixture {
protected:
    // Where each seat's corner elements stand in the scene as designed, by seat.
    struct Corners {
        std::array<Vec2, kSeats> avatar, dice, highlight, name, score, skip;
    };
    // Must run before YOU is sent. Until then seat k stands in corner k, so the arrays can be
    // indexed by slot afterwards.
    Corners DesignedCorners() {
        LudoScene& s = objects();
        Corners c;
        for (int k = 0; k < kSeats; ++k) {
            c.avatar[k] = s.avatarPlayer[k].object->position();
            c.dice[k] = s.diceBtn[k]->position();
            c.highlight[k] = s.boardAnimObj[k]->position();
            c.name[k] = s.PlayerNameAvatarTxt[k].object->position();
            c.score[k] = s.scoreTxt[k].object->position();
            c.skip[k] = s.skipObject[k]->position();
        }
        return c;
    }
    // Base64 text of a picture the fake codec decodes.
    std::string AvatarText(const Picture& picture) { return Base64Encode(fake.images.EncodePng(picture)); }
};

TEST_F(SeatingTest, RoomConnectedIsAnsweredWithThePlayersJoinRecord) {
    LudoValues& player = LudoValues::instance();
    player.commission = 3;
    player.points = 12.5f;
    prefs.SetString("AvatarTex", "QUJD");
    const struct {
        const char* data;
        const char* room;
    } cases[] = {{R"({"room":1234})", "1234"}, {R"({"room":"r7"})", R"("r7")"}, {"{}", ""}};
    // The room goes back as the JSON text it arrived in: 1234 gives 1234, the string "r7" keeps
    // its quotes, and a missing room gives an empty text.
    for (const auto& c : cases) {
        // Without this the reply to the previous case would still be in the list of sent names.
        wire->Clear();
        Send("RoomConnected", c.data);
        ASSERT_EQ(wire->sentNames(), std::vector<std::string>{"PlayerJoin"}) << c.data;
        const auto sent = LastSent("PlayerJoin");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->String("room"), c.room);
        EXPECT_EQ(sent->String("name"), "Asha");
        EXPECT_EQ(sent->String("email"), kEmail);
        EXPECT_EQ(sent->String("commission"), "3");
        EXPECT_EQ(sent->String("points"), "12.5");
        EXPECT_EQ(sent->String("avatarStr"), "QUJD");
        // The same record also carries a token choice in other messages; in a join that field is
        // present but empty.
        EXPECT_EQ(sent->String("select_dice"), "");
    }
}

TEST_F(SeatingTest, YouTurnsTheBoardSoThatTheLocalSeatSitsInSlotZero) {
    const struct {
        int you;
        float angle;
        std::vector<int> twoPlayers;  // playerObjects shown in a two-player match
    } cases[] = {{0, 0, {0, 1}}, {1, -270, {3, 0}}, {2, -180, {2, 3}}, {3, -90, {1, 2}}};
    for (const auto& c : cases)
        for (int count : {2, 4}) {
            SCOPED_TRACE("you " + std::to_string(c.you) + ", " + std::to_string(count) + " players");
            // A fresh scene for each pair of seat and count, because the corners are measured on
            // the next line and must be the unturned ones.
            Open();
            const Corners designed = DesignedCorners();
            Seat(c.you, count);
            LudoScene& s = objects();
            EXPECT_EQ(ludo->state().you, c.you);
            EXPECT_EQ(ludo->state().player_count, count);
            EXPECT_FLOAT_EQ(s.gameBoard->rotation(), c.angle);
            for (int k = 0; k < kSeats; ++k) {
                // The local seat comes out as 0 and the others follow in seat order. For you = 1,
                // seat 1 gives (1 - 1 + 4) % 4 = 0, seat 2 gives 1 and seat 0 gives 3; adding
                // kSeats keeps the left side from going negative.
                const int slot = (k - c.you + kSeats) % kSeats;
                EXPECT_TRUE(Near(s.avatarPlayer[k].object->position(), designed.avatar[slot])) << "seat " << k;
                EXPECT_TRUE(Near(s.diceBtn[k]->position(), designed.dice[slot])) << "seat " << k;
                EXPECT_TRUE(Near(s.boardAnimObj[k]->position(), designed.highlight[slot])) << "seat " << k;
                EXPECT_TRUE(Near(s.PlayerNameAvatarTxt[k].object->position(), designed.name[slot])) << "seat " << k;
                EXPECT_TRUE(Near(s.scoreTxt[k].object->position(), designed.score[slot])) << "seat " << k;
                EXPECT_TRUE(Near(s.skipObject[k]->position(), designed.skip[slot])) << "seat " << k;
                // The tokens must stay upright whatever the board's angle. std::remainder folds
                // the angle into -180 to 180, so a full turn counts as upright too.
                for (int token = 0; token < kTokens; ++token)
                    EXPECT_NEAR(std::remainder(TokenOf(k, token).rotation(), 360.0f), 0, 1e-3) << "upright tokens";
                EXPECT_NEAR(std::remainder(s.scoreTxt2[k].object->rotation(), 360.0f), 0, 1e-3);
                EXPECT_NEAR(std::remainder(s.skipObject[k]->rotation(), 360.0f), 0, 1e-3);
            }
            for (int slot = 0; slot < kSeats; ++slot) {
                // The two slots are those where seats 0 and 1 end up by the formula above. For you
                // = 3 these are (0 - 3 + 4) % 4 = 1 and (1 - 3 + 4) % 4 = 2.
                const bool inTwo = slot == c.twoPlayers[0] || slot == c.twoPlayers[1];
                EXPECT_EQ(s.playerObjects[slot]->activeSelf(), count == 4 || inTwo) << "slot " << slot;
            }
        }
}

TEST_F(SeatingTest, YouOfAnotherPlayerIsIgnored) {
    Send("YOU", Json("email", "1111111111@vandoro.test", "seat", 2, "player_count", 4));
    // Seat 0 is also a valid local seat, so it is the player count of 0 that shows nothing was
    // taken from the event.
    EXPECT_EQ(ludo->state().you, 0);
    EXPECT_EQ(ludo->state().player_count, 0);
    EXPECT_FLOAT_EQ(objects().gameBoard->rotation(), 0);
    for (GameObject* slot : objects().playerObjects) EXPECT_FALSE(slot->activeSelf());
}

TEST_F(SeatingTest, FriendsSeeTheirRoomNumber) {
    // Both fields have to be set before YOU arrives, because that event is what brings up the
    // panel with the number.
    ludo->state().playfriends = true;
    ludo->state().playFriendsRoom = 40721;
    Seat(1, 2);
    EXPECT_TRUE(objects().playNotificationPanel->activeSelf());
    EXPECT_EQ(objects().playFriendsIdTxt->text, "40721");
}

TEST_F(SeatingTest, PlayerJoinShowsTheBotsPictureTheDecodedAvatarOrTheSeatDefault) {
    const Picture face = SolidPicture(3, 2, 10, 200, 30);
    const std::string good = AvatarText(face);
    const struct {
        const char* what;
        int bot;
        std::string avatar;
        const char* expect;  // "bot", "avatar" or "default"
    } cases[] = {
        {"a bot, avatar text or not", 1, good, "bot"},
        {"a person with an avatar", 0, good, "avatar"},
        {"a person without one", 0, "", "default"},
        {"text that is not Base64", 0, "not base64!", "default"},
        {"Base64 of no picture", 0, Base64Encode(std::string_view("plain bytes")), "default"},
    };
    // The bot flag wins over a good avatar text. For a person, a text that is empty, is not Base64
    // or decodes to no picture falls back to the seat's own default sprite, so a bad avatar never
    // leaves the seat without a picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        LudoScene& s = objects();
        // Shown beforehand so that the check below can see the join hide it.
        s._bar.SetActive(true);
        Send("PlayerJoin", Json("seat", 3, "name", "Ravi", "avatarStr", c.avatar, "bot", c.bot, "botAvatarValue", 5));
        EXPECT_TRUE(s.avatarPlayer[3].activeSelf());
        EXPECT_FALSE(s.avatarPlayer[2].activeSelf());
        const SpriteRef shown = s.avatarPlayer[3]->sprite;
        ASSERT_TRUE(shown);
        // The search panel and the board share one sprite reference; the avatar is not decoded
        // into two separate sprites.
        EXPECT_EQ(s.searchPlaersImg[3]->sprite, shown);
        EXPECT_EQ(s.PlayerNameAvatarTxt[3]->text, "Ravi");
        EXPECT_FALSE(s._bar.activeSelf());
        if (std::string_view(c.expect) == "bot") EXPECT_EQ(shown, s.botAvatarSprite[5]);
        if (std::string_view(c.expect) == "default") EXPECT_EQ(shown, s.avatarImg[3]->sprite);
        if (std::string_view(c.expect) == "avatar") {
            ASSERT_TRUE(shown->picture);
            // The decoded sprite is a new object, so its pixels are compared instead of its
            // reference.
            EXPECT_EQ(shown->picture->rgba, face.rgba);
            EXPECT_EQ(shown->pivot, (Vec2{0, 0}));
        }
    }
}

TEST_F(SeatingTest, APlayerWhoArrivesBeforeTheLocalSeatEndsUpInTheirCorner) {
    // Both places are read before any event, while corner and seat numbers still agree. With the
    // local seat 3, seat 3 moves to slot 0 and seat 0 to (0 - 3 + 4) % 4 = 1.
    const Vec2 slotZero = objects().avatarPlayer[0].object->position();
    const Vec2 slotOne = objects().avatarPlayer[1].object->position();
    Send("PlayerJoin", Json("seat", 3, "name", "Me"));
    Send("PlayerJoin", Json("seat", 0, "name", "Bot", "bot", 1, "botAvatarValue", 0));
    Seat(3, 4);
    EXPECT_TRUE(Near(objects().avatarPlayer[3].object->position(), slotZero));
    EXPECT_TRUE(Near(objects().avatarPlayer[0].object->position(), slotOne));
    EXPECT_EQ(objects().PlayerNameAvatarTxt[3]->text, "Me");
}

TEST_F(SeatingTest, StartPlayOpensTheFirstTurn) {
    LudoScene& s = objects();
    // Together with the start panel switched on below, this gives StartPlay something to hide.
    // Otherwise the two checks at the end could pass without the event doing anything.
    ludo->state().playfriends = true;
    Seat(0, 2);
    s.gameStartPanel->SetActive(true);
    Send("StartPlay", Json("currPlay", 1), 0.1);

    EXPECT_FALSE(s.searchPanel->activeSelf());
    EXPECT_FALSE(s.topPanel->activeSelf());
    EXPECT_EQ(ludo->state().playerCurrValue, 1);
    EXPECT_TRUE(s.diceBtn[1]->activeSelf());
    EXPECT_FALSE(s.diceBtn[0]->activeSelf());
    EXPECT_TRUE(s.boardAnimObj[1]->activeSelf());
    EXPECT_TRUE(s.boardAnimObj[1]->Get<Animator>()->GetBool("BoardAnim1"));
    // The die and the bar are single objects shared by the seats, so opening a turn has to move
    // them to the seat that plays.
    EXPECT_TRUE(Near(s.diceMainBlackImg.object->position(), s.diceBtn[1]->position()));
    EXPECT_TRUE(Near(s._bar.object->position(), s.avatarPlayer[1].object->position()));
    EXPECT_TRUE(s._bar.activeSelf());
    EXPECT_FLOAT_EQ(ludo->state().bar_value, 2) << "restarted, then one frame of 0.1 s";
    EXPECT_FALSE(s.playNotificationPanel->activeSelf());
    EXPECT_FALSE(s.gameStartPanel->activeSelf());
    EXPECT_TRUE(fake.audio.plays.empty());
    EXPECT_EQ(fake.vibrator.count, 0);
}

// The vibration depends on the event and the seat: StartPlay2 for the local seat gives one, while
// StartPlay for that same seat gives none. The MuteAll setting has no say in it.
TEST_F(SeatingTest, StartPlay2VibratesForTheLocalSeatEvenWhenMuted) {
    const struct {
        const char* event;
        int currPlay;
        bool muted;
        int vibrations;
    } cases[] = {
        {"StartPlay2", 2, true, 1}, {"StartPlay2", 2, false, 1}, {"StartPlay2", 1, false, 0}, {"StartPlay", 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " for seat " + std::to_string(c.currPlay));
        Open();
        prefs.SetInt("MuteAll", c.muted ? 1 : 0);
        Seat(2, 4);
        Send(c.event, Json("currPlay", c.currPlay));
        EXPECT_EQ(fake.vibrator.count, c.vibrations);
        EXPECT_TRUE(objects().diceBtn[c.currPlay]->activeSelf());
        // Each case expects its count to start from zero.
        fake.vibrator.count = 0;
    }
}

TEST_F(SeatingTest, TheMatchClockShowsWhatTheServerSends) {
    Send("tTimer", Json("tTimer", "09:58"));
    EXPECT_EQ(objects().tTimer->text, "09:58");
    // A number is shown as its plain digits, with no padding to a clock form.
    Send("tTimer", R"({"tTimer":7})");
    EXPECT_EQ(objects().tTimer->text, "7");
}

}  // namespace
}  // namespace vd::test
