// Private rooms: the form's tabs and seats, the create and join requests, the server's answer
// to a join, and the room-number notice.

#include "unit/lobby/lobby_fixture.h"

namespace vd::test {
namespace {

// Follows a private room from the form to the server's answer. Creating draws a number, sends
// "Room" and closes the form at once, while joining sends the typed number in the same message
// with join set to "yes" and leaves the form open. Both are answered by the "RoomNotAvailable"
// event, whose status decides: "yes" closes the panels and "no" shows the message on the form. The
// playfriends flag, set by a create, is shared between the steps and decides whether a "yes" also
// shows the room number. Tests open the rooms first, since the tabs and buttons belong to that
// form.
class PrivateRoomsTest : public LobbyFixture {
protected:
    // A failed ASSERT leaves this helper but not the test that called it. The panel is checked
    // with its parents, since its own flag would be true even under a hidden one.
    void OpenRooms() {
        ASSERT_TRUE(Press("friendsTile"));
        ASSERT_TRUE(objects().privateTablePanel->activeInHierarchy());
    }
    // The panels a create or a successful join closes, as they stand now.
    std::vector<bool> TablePanels() {
        // The order is fixed, as tests compare whole lists and pick entries by index: 0 the form,
        // 1 the lobby, 2 the menu, 3 the search panel, 4 the top bar.
        std::vector<bool> shown;
        for (GameObject* p : {objects().privateTablePanel, objects().LobbyPanel, objects().MenuScreenObj,
                              objects().searchPanel, objects().topPanel})
            shown.push_back(p->activeSelf());
        return shown;
    }
};

TEST_F(PrivateRoomsTest, OpensOnTheJoinTabAndSwitchesTabsAndSeats) {
    // Raised first, so that finding it closed below is the work of opening the rooms.
    objects().GameOverPanel->SetActive(true);
    OpenRooms();
    EXPECT_FALSE(objects().GameModeObj->activeSelf());
    EXPECT_FALSE(objects().GameOverPanel->activeSelf());
    EXPECT_TRUE(objects().friendsJoinPanel->activeSelf());
    EXPECT_FALSE(objects().friendsCreatePanel->activeSelf());

    ASSERT_TRUE(Press("friendsCreateBtn"));
    // friendsBtnSprite2 is the look of the chosen tab and friendsBtnSprite1 that of the other, so
    // the two swap with each switch.
    EXPECT_EQ(objects().friendsJoinBtn->sprite, objects().friendsBtnSprite1);
    EXPECT_EQ(objects().friendsCreateBtn->sprite, objects().friendsBtnSprite2);
    EXPECT_FALSE(objects().friendsJoinPanel->activeSelf());
    EXPECT_TRUE(objects().friendsCreatePanel->activeSelf());

    ASSERT_TRUE(Press("friends4Btn"));
    // The sprite names do not follow the buttons: friend2Sprite marks the chosen seat count and
    // friend4Sprite the other one, on either button.
    EXPECT_EQ(objects().friends2Btn->sprite, objects().friend4Sprite);
    EXPECT_EQ(objects().friends4Btn->sprite, objects().friend2Sprite);
    ASSERT_TRUE(Press("friends2Btn"));
    EXPECT_EQ(objects().friends2Btn->sprite, objects().friend2Sprite);
    EXPECT_EQ(objects().friends4Btn->sprite, objects().friend4Sprite);

    // Four seats are left chosen on purpose before changing tabs, to see what survives the way
    // back to the create tab.
    ASSERT_TRUE(Press("friends4Btn"));
    ASSERT_TRUE(Press("friendsJoinBtn"));
    EXPECT_EQ(objects().friendsJoinBtn->sprite, objects().friendsBtnSprite2);
    EXPECT_EQ(objects().friendsCreateBtn->sprite, objects().friendsBtnSprite1);
    EXPECT_TRUE(objects().friendsJoinPanel->activeSelf());
    // Opening the create tab again makes it two seats; the seat buttons keep their looks.
    ASSERT_TRUE(Press("friendsCreateBtn"));
    EXPECT_EQ(ludo->state().player_count, 2);
    EXPECT_EQ(objects().friends4Btn->sprite, objects().friend2Sprite);

    ASSERT_TRUE(Press("friendsBackBtn"));
    EXPECT_FALSE(objects().privateTablePanel->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
}

TEST_F(PrivateRoomsTest, CreateAnnouncesADrawnRoomWithItsSeatsAndTheTypedEntry) {
    const struct {
        const char* what;
        // Pressed after the create tab, which itself sets two seats. The empty list therefore
        // sends "2", and with several presses the last one counts.
        std::vector<const char*> seatButtons;
        const char* playerCount;
    } cases[] = {
        {"the create tab alone", {}, "2"},
        {"four seats", {"friends4Btn"}, "4"},
        {"four, then two", {"friends4Btn", "friends2Btn"}, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The create of the case before closed the menu and top bar, and opening the rooms hid the
        // game modes, so the way to the friends tile has to be put back.
        for (GameObject* p : {objects().MenuScreenObj, objects().topPanel, objects().GameModeObj}) p->SetActive(true);
        wire->Clear();
        fake.random.rangeCalls.clear();
        fake.random.ranges = {49999};
        OpenRooms();
        ASSERT_TRUE(Press("friendsCreateBtn"));
        for (const char* button : c.seatButtons) ASSERT_TRUE(Press(button));
        objects().friendsEntryAmountField->text = "1O";  // not a number: the server judges it
        ASSERT_TRUE(Press("createRoomBtn"));

        // One draw per create, asked for with exactly these bounds, which keeps the number at five
        // digits.
        EXPECT_EQ(fake.random.rangeCalls, (std::vector<std::pair<int, int>>{{10000, 50000}}));
        // No frame has run and no answer has come: a create closes the panels on the press itself.
        EXPECT_EQ(TablePanels(), (std::vector<bool>{false, false, false, false, false}));
        ASSERT_EQ(CountSent("Room"), 1);
        const auto sent = LastSent("Room");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->String("player_count"), c.playerCount);
        EXPECT_EQ(sent->String("room"), "49999");
        EXPECT_EQ(sent->String("entry"), "1O");
        EXPECT_EQ(sent->String("prize1"), "0");
        EXPECT_EQ(sent->String("prize2"), "0");
        EXPECT_EQ(sent->String("prize3"), "0");
        EXPECT_EQ(sent->String("play_friends"), "yes");
        // An empty join marks a create. The join request sends "yes" in the same field.
        EXPECT_EQ(sent->String("join"), "");
        EXPECT_TRUE(ludo->state().playfriends);
        EXPECT_EQ(ludo->state().room, 49999);
        EXPECT_EQ(ludo->state().playFriendsRoom, 49999);
    }
}

TEST_F(PrivateRoomsTest, JoinSendsTheNumberAsTypedAndTheAnswerDecides) {
    OpenRooms();
    objects().friendsRoomIdField->text = "4x2";
    // Set directly in the state, to show that a join passes on the seat count it finds there.
    ludo->state().player_count = 4;
    ASSERT_TRUE(Press("joinRoomBtn"));
    const auto sent = LastSent("Room");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->String("room"), "4x2");
    EXPECT_EQ(sent->String("player_count"), "4");
    EXPECT_EQ(sent->String("play_friends"), "yes");
    EXPECT_EQ(sent->String("join"), "yes");
    EXPECT_EQ(sent->String("entry"), "");
    EXPECT_FALSE(ludo->state().playfriends) << "only the creator shows the number";
    // Taken before any answer, as the measure for the cases that must change no panel.
    const std::vector<bool> open = TablePanels();
    EXPECT_TRUE(open[0] && open[2] && open[4]) << "the form, the menu and its top bar stay until the answer";

    // The cases run on one form without a reset, so their order counts. The message is empty until
    // the first "no", and after that neither an unknown status nor a "yes" clears it.
    const struct {
        const char* answer;
        const char* message;
        std::vector<bool> panels;
    } cases[] = {
        {R"({"status":"maybe"})", "", open},
        {"[]", "", open},
        {R"({"status":"no"})", "Room not Available", open},
        {R"({"status":"maybe"})", "Room not Available", open},  // the message stays
        {R"({"status":"yes"})", "Room not Available", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        wire->Event("RoomNotAvailable", c.answer);
        Frame();
        EXPECT_EQ(objects().roomNotAvailableTxt->text, c.message) << c.answer;
        EXPECT_EQ(TablePanels(), c.panels) << c.answer;
    }
}

TEST_F(PrivateRoomsTest, AConfirmedCreateShowsItsNumberToShareAtOnce) {
    fake.random.ranges = {31415};
    OpenRooms();
    ASSERT_TRUE(Press("friendsCreateBtn"));
    ASSERT_TRUE(Press("createRoomBtn"));
    EXPECT_FALSE(objects().playNotificationPanel->activeSelf()) << "not before the server has the room";
    // The same event that refuses a room also confirms one, with status "yes". The number shown is
    // the one drawn at the press, 31415.
    wire->Event("RoomNotAvailable", R"({"status":"yes"})");
    Frame();
    EXPECT_TRUE(objects().playNotificationPanel->activeInHierarchy());
    EXPECT_EQ(objects().playFriendsIdTxt->text, "31415");

    // A friend who joins has no number to show.
    objects().playNotificationPanel->SetActive(false);
    // Cleared by hand to put this client in the place of the friend. The answer is the same as
    // above, so the flag alone makes the difference.
    ludo->state().playfriends = false;
    wire->Event("RoomNotAvailable", R"({"status":"yes"})");
    Frame();
    EXPECT_FALSE(objects().playNotificationPanel->activeSelf());
}

TEST_F(PrivateRoomsTest, ARefusedCreateBringsTheFormBackWithTheMessage) {
    OpenRooms();
    ASSERT_TRUE(Press("friendsCreateBtn"));
    ASSERT_TRUE(Press("createRoomBtn"));
    ASSERT_EQ(TablePanels(), (std::vector<bool>{false, false, false, false, false}));
    wire->Event("RoomNotAvailable", R"({"status":"no"})");
    Frame();
    // The form, the menu and the top bar return, while the lobby and search panels stay closed.
    EXPECT_EQ(TablePanels(), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(objects().friendsCreatePanel->activeSelf());
    EXPECT_TRUE(objects().roomNotAvailableTxt.object->activeInHierarchy());
    EXPECT_EQ(objects().roomNotAvailableTxt->text, "Room not Available");
    // With the flag taken back, a later "yes" to a join would not show the number of the refused
    // room.
    EXPECT_FALSE(ludo->state().playfriends) << "no room number to show";
}

TEST_F(PrivateRoomsTest, TheRoomNoticeCopiesTheBareNumberAndCloses) {
    fake.random.ranges = {10000};
    OpenRooms();
    ASSERT_TRUE(Press("friendsCreateBtn"));
    ASSERT_TRUE(Press("createRoomBtn"));
    objects().playNotificationPanel->SetActive(true);  // as the seating shows it
    ASSERT_TRUE(Press("copyRoomIdBtn"));
    EXPECT_EQ(fake.clipboard.copies, (std::vector<std::string>{"10000"}));
    EXPECT_TRUE(objects().copiedPanel->activeSelf());
    ASSERT_TRUE(Press("playNotificationBackBtn"));
    EXPECT_FALSE(objects().playNotificationPanel->activeSelf());
}

TEST_F(PrivateRoomsTest, PrivateTablesAskTheServerUntilTheLobbysNextList) {
    OpenLobby();
    // Ends the loading that opening the lobby began, so the loading image seen below was raised by
    // the press.
    Rows({LobbyClosing(0)});
    wire->Clear();
    ASSERT_TRUE(Press("privateTablesBtn"));
    ASSERT_EQ(CountSent("GetPrivate"), 1);
    EXPECT_EQ(LastSent("GetPrivate")->String("email"), "9876543210@vandoro.test");
    EXPECT_TRUE(objects().loadingImg->activeSelf());
    // The private list has no answer of its own here. The closing message of the ordinary list is
    // what takes the loading image down.
    Rows({LobbyClosing(0)});
    EXPECT_FALSE(objects().loadingImg->activeSelf());
}

}  // namespace
}  // namespace vd::test
