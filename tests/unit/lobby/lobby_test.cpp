// The tournament lobby: the list the server sends row by row, its refresh, filters, joining,
// prize tables, the start countdown and the server's notices.

#include <climits>

#include "engine/scroll.h"
#include "unit/lobby/lobby_fixture.h"

namespace vd::test {
namespace {

// Plays the server and the player against a real scene: tests queue events on the fake link, run
// frames, press controls, and read back slots, panels and sent messages. Each "GetDocuments" event
// is either a row, which fills the slot of its own index, or a closing message, whose count says
// how many slots stay shown and which starts the wait before the next request. Events take effect
// on the following frame, while presses act at once, so the place of each frame call matters. The
// log of sent messages runs on through a test until wire->Clear() empties it, so a count covers
// what was sent since the last clear.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

class LobbyTest : public LobbyFixture {};

TEST_F(LobbyTest, OpeningAsksForTheListAndThreeRowsShowThreeSlots) {
    // Set first, so that the false checked below has to come from opening the lobby.
    LudoValues::instance().enterRouletteChe = true;
    OpenLobby();
    EXPECT_FALSE(objects().GameModeObj->activeSelf());
    EXPECT_TRUE(objects().LobbyPanel->activeSelf());
    EXPECT_FALSE(objects().GameOverPanel->activeSelf());
    EXPECT_EQ(wire->sentNames(), (std::vector<std::string>{"GetDocuments"}));
    EXPECT_TRUE(objects().loadingImg->activeSelf());
    EXPECT_EQ(fake.audio.playedNames(), (std::vector<std::string>{"button"}));
    EXPECT_FALSE(LudoValues::instance().enterRouletteChe) << "online play forgets the way back to roulette";

    // Rows and closing message are handled in one frame. The count of 3 keeps slots 0 to 2 shown,
    // and the closing message also ends the loading state that opening began.
    Rows({LobbyRow(0), LobbyRow(1).Text("name", "2 Winners"), LobbyRow(2).Text("name", "1v1 Battle"),
          LobbyClosing(3)});
    EXPECT_EQ(ShownSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_FALSE(ludo->state().loadingChe);
    EXPECT_EQ(SlotText(0, "EntryAmt"), "₹10");
    EXPECT_EQ(SlotText(0, "WinAmt"), "₹18");
    EXPECT_EQ(SlotText(0, "name"), "1 Winners");
    EXPECT_EQ(SlotText(0, "Timer"), "04:59");
    EXPECT_EQ(SlotColor(0, "Timer"), kGreen);
    EXPECT_EQ(SlotText(0, "usertxt"), "3 Joined");
    EXPECT_EQ(SlotText(2, "name"), "1v1 Battle");

    // A shorter list hides the slots it no longer reaches.
    Rows({LobbyRow(0), LobbyClosing(1)});
    EXPECT_EQ(ShownSlots(), (std::vector<int>{0}));
}

// Every case starts from the same default row, changes a few keys and checks all the texts, so a
// key that spills into another text is caught too. The cases share slot 0, so each must also
// overwrite what the one before left: the red "00:00" of the closed row has to turn green again
// for the next.
TEST_F(LobbyTest, ARowsTextsFollowItsState) {
    // The entry text has an order of precedence: closed, then joined, then free, then the fee. A
    // row with entry 0 and chJoined "yes" reads "Joined", not "FREE", and with running "reconnect"
    // and chJoined "yes" it reads "Close".
    const struct {
        const char* what;
        LobbyRow row;
        const char* entryAmt;
        const char* timer;
        Color timerColor;
        // The default row counts bots in and reads 3. With bot set to "No" or to lower-case "yes"
        // the text falls back to 1, the people alone.
        const char* users;
        // A missing pool leaves the bare currency sign, unlike a missing entry, which counts as a
        // fee of nothing and reads "FREE".
        const char* winAmt;
    } cases[] = {
        {"paid", LobbyRow(0), "₹10", "04:59", kGreen, "3 Joined", "₹18"},
        {"free", LobbyRow(0).Json("entry", "0"), "FREE", "04:59", kGreen, "3 Joined", "₹18"},
        {"fee as text", LobbyRow(0).Text("entry", "25"), "₹25", "04:59", kGreen, "3 Joined", "₹18"},
        {"fee with a fraction", LobbyRow(0).Json("entry", "12.5"), "₹12.5", "04:59", kGreen, "3 Joined", "₹18"},
        {"joined, and free", LobbyRow(0).Json("entry", "0").Text("chJoined", "yes"), "Joined", "04:59", kGreen,
         "3 Joined", "₹18"},
        {"closed, whatever it says of joining", LobbyRow(0).Text("running", "reconnect").Text("chJoined", "yes"),
         "Close", "00:00", kRed, "3 Joined", "₹18"},
        {"an unknown state shows as open", LobbyRow(0).Text("running", "paused"), "₹10", "04:59", kGreen, "3 Joined",
         "₹18"},
        {"people only without bots", LobbyRow(0).Text("bot", "No"), "₹10", "04:59", kGreen, "1 Joined", "₹18"},
        {"bots compared exactly", LobbyRow(0).Text("bot", "yes"), "₹10", "04:59", kGreen, "1 Joined", "₹18"},
        {"pool as text", LobbyRow(0).Text("pricePool", "36"), "₹10", "04:59", kGreen, "3 Joined", "₹36"},
        {"keys left out", LobbyRow(0).Drop("entry").Drop("cMinutes").Drop("totalPlayers").Drop("pricePool"), "FREE",
         "", kGreen, " Joined", "₹"},
    };
    OpenLobby();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rows({c.row, LobbyClosing(1)});
        EXPECT_EQ(SlotText(0, "EntryAmt"), c.entryAmt);
        EXPECT_EQ(SlotText(0, "Timer"), c.timer);
        EXPECT_EQ(SlotColor(0, "Timer"), c.timerColor);
        EXPECT_EQ(SlotText(0, "usertxt"), c.users);
        EXPECT_EQ(SlotText(0, "WinAmt"), c.winAmt);
    }
}

TEST_F(LobbyTest, AFilterHidesTheListAndFillsOnlyItsCategorysSlots) {
    OpenLobby();
    Rows({LobbyRow(0), LobbyRow(1), LobbyRow(2), LobbyClosing(3)});
    wire->Clear();
    // Switched off by hand so that the loading check after the press speaks of the press alone.
    ludo->state().loadingChe = false;
    objects().loadingImg->SetActive(false);

    // No frame runs between this press and the checks below, so the request they see cannot come
    // from the wait that the closing message above started.
    ASSERT_TRUE(Press("2winner"));
    EXPECT_EQ(ludo->tournaments().lobbyFilterStr(), "2 Winners");
    EXPECT_TRUE(ShownSlots().empty());
    EXPECT_EQ(wire->sentNames(), (std::vector<std::string>{"GetDocuments"})) << "at once, without the wait";
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_TRUE(ludo->root().FindDescendant("2winner")->Find("selected")->activeSelf());
    EXPECT_FALSE(ludo->root().FindDescendant("All")->Find("selected")->activeSelf());

    // Another category leaves its slot as it was; the filter's own rows keep their own slots.
    Rows({LobbyRow(0), LobbyRow(4).Text("name", "2 Winners"), LobbyClosing(5)});
    // The row's index picks the slot, and filtered rows are not packed to the top. The closing
    // count of 5 reaches slots 0 to 4 but does not bring back slot 0, whose row belongs to another
    // category.
    EXPECT_EQ(ShownSlots(), (std::vector<int>{4}));

    // The cases run in order and lean on it: an unknown button keeps the filter chosen before it,
    // here "3 Winners", yet still hides the list and asks again.
    const struct {
        const char* button;
        const char* filter;
    } names[] = {{"1v1", "1v1 Battle"}, {"1winner", "1 Winners"}, {"3winner", "3 Winners"},
                 {"somethingElse", "3 Winners"}, {"All", "All"}};
    for (const auto& n : names) {
        wire->Clear();
        // Call hands the name straight to the operation, which lets the table include a name the
        // filter does not know.
        ASSERT_TRUE(Call("clickFilterLobby", n.button));
        EXPECT_EQ(ludo->tournaments().lobbyFilterStr(), n.filter) << n.button;
        EXPECT_TRUE(ShownSlots().empty()) << n.button;
        EXPECT_EQ(CountSent("GetDocuments"), 1) << n.button;
    }
}

TEST_F(LobbyTest, AShorterListIsNotLeftScrolledPastItsEnd) {
    OpenLobby();
    std::vector<std::string> full;
    for (int slot = 0; slot < kLobbySlots; ++slot) full.push_back(LobbyRow(slot));
    // The rows are only queued here. Rows() below adds the closing message and runs the one frame
    // that handles them all.
    for (const std::string& row : full) wire->Event("GetDocuments", row);
    Rows({LobbyClosing(kLobbySlots)});
    GameObject& list = *objects().scrollContent->parent();
    // Far more than the list's length, so the drag ends at the bottom whatever the height of a
    // row. ScrollBy is true when the content moved.
    ASSERT_TRUE(ScrollBy(list, 10'000));
    const float bottom = objects().scrollContent->localPosition().y;
    ASSERT_GT(bottom, 0);

    // Seven rows after fifteen shorten the content while it stands at the old bottom. Nobody drags
    // here, so the position has to be pulled back by the refresh itself.
    Rows({LobbyRow(0), LobbyRow(1), LobbyRow(2), LobbyRow(3), LobbyRow(4), LobbyRow(5), LobbyRow(6), LobbyClosing(7)});
    const float shorter = objects().scrollContent->localPosition().y;
    EXPECT_LT(shorter, bottom);
    EXPECT_FALSE(ScrollBy(list, 1)) << "already at the end of the shorter list";
}

TEST_F(LobbyTest, EachClosingMessageStartsOneQuarterSecondWait) {
    OpenLobby();
    wire->Clear();
    // A power of two has an exact binary value, so adding up frames brings no rounding error that
    // could shift the end of the wait by a frame.
    constexpr double kSixteenth = 1.0 / 16;  // four frames to the quarter second, exactly
    wire->Event("GetDocuments", LobbyClosing(0));
    // This frame handles the message and starts the wait. The next three bring it to 3/16 s with
    // nothing sent, and the fourth completes 4/16 s and sends the request. Had the second message
    // restarted the wait, the request would come one frame later and the check for 1 would fail.
    Frame(kSixteenth);
    wire->Event("GetDocuments", LobbyClosing(0));  // during the wait: swallowed
    Frames(3, kSixteenth);
    EXPECT_EQ(CountSent("GetDocuments"), 0);
    Frame(kSixteenth);
    EXPECT_EQ(CountSent("GetDocuments"), 1);
    Frames(20, kSixteenth);
    EXPECT_EQ(CountSent("GetDocuments"), 1) << "only a new closing message starts the next wait";

    // Back to the game modes: the cycle goes on behind them.
    ASSERT_TRUE(Press("lobbyBackBtn"));
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
    EXPECT_TRUE(objects().topPanel->activeSelf());
    EXPECT_FALSE(objects().LobbyPanel->activeSelf());
    wire->Event("GetDocuments", LobbyClosing(0));
    // One frame to handle the message and four for the wait. The log was not cleared, so the 2
    // below is the earlier request plus this one.
    Frames(5, kSixteenth);
    EXPECT_EQ(CountSent("GetDocuments"), 2);
}

TEST_F(LobbyTest, ARefreshNeedsTheLobbyOpened) {
    Rows({LobbyRow(0), LobbyClosing(1)});
    // Two seconds, many times the wait, so a refresh started by the closing message would have
    // shown up by now.
    Frames(8);
    EXPECT_EQ(ShownSlots(), (std::vector<int>{0})) << "rows fill whether or not the lobby was opened";
    EXPECT_EQ(CountSent("GetDocuments"), 0);
}

TEST_F(LobbyTest, StartingRowsCountDownAndCloseTheLobbyAtOne) {
    OpenLobby();
    Rows({LobbyRow(0), LobbyClosing(1)});
    // Joining first puts the stay panel up, which lets the steps below show how long it outlives
    // the changes of the countdown.
    ASSERT_TRUE(PressPlay(0));
    ASSERT_TRUE(objects().stayPanel->activeSelf());

    // The number in cMinutes2 decides which stage is shown, while the text in cMinutes is what the
    // page prints. At 9 the countdown is still a page over the lobby.
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "9").Text("cMinutes", "00:09").Json("pricePool", "36")});
    EXPECT_TRUE(objects().tournamentStartPage->activeSelf());
    EXPECT_EQ(objects().startPageTimerTxt->text, "Starts in 00:09") << "the page over the lobby keeps the countdown";
    EXPECT_FALSE(objects().startingGamePanel->activeSelf());
    EXPECT_TRUE(objects().topPanel->activeSelf());

    // At 8 the stage changes: the page gives way to the starting panel, which prints the number
    // from cMinutes2 itself, and the top bar goes. The lobby still counts as open, so its refresh
    // may go on.
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "8").Json("pricePool", "36")});
    EXPECT_FALSE(objects().tournamentStartPage->activeSelf());
    EXPECT_TRUE(objects().startingGamePanel->activeSelf());
    EXPECT_EQ(objects().startTimerTxt->text, "8");
    EXPECT_EQ(objects().boardPrizePoolTxt->text, "₹36");
    EXPECT_FALSE(objects().topPanel->activeSelf());
    EXPECT_TRUE(objects().stayPanel->activeSelf());
    EXPECT_TRUE(ludo->tournaments().lobbyScreenChe());

    // The refresh in progress still asks once; nothing after that.
    Frames(2);
    wire->Clear();
    // The order inside this frame matters. The closing message comes first and starts a wait while
    // the lobby is still open, then the row at 1 closes the lobby. That wait still ends in its
    // request, which is the single one counted below.
    Rows({LobbyClosing(1), LobbyRow(0).Text("running", "starting").Json("cMinutes2", "1")});
    EXPECT_FALSE(ludo->tournaments().lobbyScreenChe());
    for (GameObject* panel : {objects().LobbyPanel, objects().MenuScreenObj, objects().searchPanel,
                              objects().startingGamePanel, objects().stayPanel})
        EXPECT_FALSE(panel->activeSelf()) << panel->name();
    Frames(2);
    EXPECT_EQ(CountSent("GetDocuments"), 1);
    // With the lobby closed, a further closing message starts no wait, so the count stays at 1
    // over the next two seconds.
    Rows({LobbyClosing(1)});
    Frames(8);
    EXPECT_EQ(CountSent("GetDocuments"), 1);

    // A "starting" row never refilled its slot: it still shows what the last row said.
    EXPECT_EQ(SlotText(0, "EntryAmt"), "₹10");
}

TEST_F(LobbyTest, PlayJoinsWhenTheRowIsOpenAndTheBalanceCoversTheFee) {
    // The stored picture travels with the join request, so it needs a known value to compare with
    // avatarStr.
    prefs.SetString("AvatarTex", "iVBORw0KGgo=");
    // Joins sends the request and raises the stay panel, AddMoney opens the money panel in place
    // of the lobby and its top bar, and Nothing leaves panels and server alone.
    enum Outcome { Joins, AddMoney, Nothing };
    const struct {
        const char* what;
        LobbyRow row;
        // The fee loses its fraction but the balance keeps its own. A fee of 10.9 counts as 10 and
        // is covered by 10, while a balance of 9.5 does not cover 10. A fee of 1e30 must stay
        // larger than a balance of 1e9 rather than wrap round to something affordable.
        float points;
        Outcome outcome;
    } cases[] = {
        {"open, balance above the fee", LobbyRow(0), 50, Joins},
        {"balance equal to the fee", LobbyRow(0), 10, Joins},
        {"free with nothing", LobbyRow(0).Json("entry", "0"), 0, Joins},
        {"fraction of the fee dropped", LobbyRow(0).Json("entry", "10.9"), 10, Joins},
        {"balance short by half a rupee", LobbyRow(0), 9.5f, AddMoney},
        {"fee beyond the integer range", LobbyRow(0).Json("entry", "1e30"), 1e9f, AddMoney},
        {"already in it", LobbyRow(0).Text("chJoined2", "yes"), 50, Nothing},
        {"closed", LobbyRow(0).Text("running", "reconnect"), 50, Nothing},
        {"another state", LobbyRow(0).Text("running", "paused"), 50, Nothing},
        {"states compared exactly", LobbyRow(0).Text("running", "Running"), 50, Nothing},
    };
    OpenLobby();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The outcome of one case hides or raises these panels, so each case has to start again
        // from an open lobby.
        for (GameObject* panel : {objects().stayPanel, objects().inAppPanel}) panel->SetActive(false);
        for (GameObject* panel : {objects().LobbyPanel, objects().topPanel}) panel->SetActive(true);
        LudoValues::instance().points = c.points;
        Rows({c.row, LobbyClosing(1)});
        // Drops the refresh requests so far, and the join of an earlier case, which would
        // otherwise be counted for this press.
        wire->Clear();
        ASSERT_TRUE(PressPlay(0));

        EXPECT_EQ(CountSent("AddUserTournaments"), c.outcome == Joins ? 1 : 0);
        EXPECT_EQ(objects().stayPanel->activeSelf(), c.outcome == Joins);
        EXPECT_EQ(objects().inAppPanel->activeSelf(), c.outcome == AddMoney);
        EXPECT_EQ(objects().topPanel->activeSelf(), c.outcome != AddMoney);
        EXPECT_EQ(objects().LobbyPanel->activeSelf(), c.outcome != AddMoney);
        if (c.outcome != Joins) continue;
        const auto sent = LastSent("AddUserTournaments");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->String("tournamentID"), "t0");
        EXPECT_EQ(sent->String("email"), "9876543210@vandoro.test");
        EXPECT_EQ(sent->String("name"), "Asha");
        // Numbers are sent as text, and the points without their fraction, so 50 goes out as "50".
        EXPECT_EQ(sent->String("points"), std::to_string(static_cast<int>(c.points)));
        EXPECT_EQ(sent->String("played"), "3");
        EXPECT_EQ(sent->String("avatarStr"), "iVBORw0KGgo=");
    }
}

TEST_F(LobbyTest, PlayActsOnTheSlotsLatestRowWithOneListener) {
    OpenLobby();
    Rows({LobbyRow(0), LobbyClosing(1)});
    // The same slot is filled again, now with a closed row. If the first row's listener were still
    // attached, the press would join through it and the count would not be 0.
    Rows({LobbyRow(0).Text("running", "reconnect"), LobbyClosing(1)});
    ASSERT_TRUE(PressPlay(0));
    EXPECT_EQ(CountSent("AddUserTournaments"), 0) << "the row closed since it was first shown";

    // A "starting" row leaves the binding of the row before it.
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "30")});
    ASSERT_TRUE(PressPlay(0));
    EXPECT_EQ(CountSent("AddUserTournaments"), 0);

    Rows({LobbyRow(0).Text("tournamentID", "next"), LobbyClosing(1)});
    ASSERT_TRUE(PressPlay(0));
    // The log has not been cleared in this test, so a total of 1 covers all three presses: two
    // sent nothing and the last sent one request.
    ASSERT_EQ(CountSent("AddUserTournaments"), 1);
    EXPECT_EQ(LastSent("AddUserTournaments")->String("tournamentID"), "next");
    EXPECT_EQ(Slot(0).Find("play")->Get<Button>()->listenerCount(), 1u);
    EXPECT_EQ(Slot(0).Find("prize")->Get<Button>()->listenerCount(), 1u);
}

TEST_F(LobbyTest, PrizeTableShowsTheRanksOfItsTournament) {
    OpenLobby();
    // Four players give four ranks. No fourth prize is set, and that rank is still listed, with
    // ₹0.
    Rows({LobbyRow(0)
              .Text("name", "3 Winners")
              .Json("players", "4")
              .Json("entry", "20")
              .Text("firstprize", "40")
              .Text("secondprize", "25")
              .Text("thirdprize", "10"),
          LobbyRow(1).Text("name", "1v1 Battle").Json("players", "2"), LobbyClosing(2)});

    ASSERT_TRUE(Press(*Slot(0).Find("prize")));
    EXPECT_TRUE(objects().priceDistriPanel->activeSelf());
    EXPECT_EQ(objects().prizePlayerTxt->text, "3 Winners");
    EXPECT_EQ(objects().prizeEntryTxt->text, "Entry Fee ₹20");
    EXPECT_EQ(objects().prizeFirstTxt->text, "Rank 1   ₹40");
    EXPECT_EQ(objects().prizeSecondTxt->text, "Rank 2   ₹25");
    EXPECT_EQ(objects().prizeThirdTxt->text, "Rank 3   ₹10");
    EXPECT_EQ(objects().prizeFourTxt->text, "Rank 4   ₹0");
    ASSERT_TRUE(Press("prizeOkBtn"));
    EXPECT_FALSE(objects().priceDistriPanel->activeSelf());

    // The same text objects serve both tables, so the third and fourth lines must be emptied for
    // two players, or the "Rank 3   ₹10" of the table before would stay on view.
    ASSERT_TRUE(Press(*Slot(1).Find("prize")));
    EXPECT_EQ(objects().prizePlayerTxt->text, "1v1 Battle");
    EXPECT_EQ(objects().prizeFirstTxt->text, "Rank 1   ₹18");
    EXPECT_EQ(objects().prizeSecondTxt->text, "Rank 2   ₹0");
    EXPECT_EQ(objects().prizeThirdTxt->text, "") << "two seats have two ranks";
    EXPECT_EQ(objects().prizeFourTxt->text, "");
}

TEST_F(LobbyTest, RefusalsShowTheNoticeForTwoSeconds) {
    const struct {
        const char* event;
        const char* text;
    } cases[] = {
        {"AlreadyJoined", "Already you joined!  Only one tournament allowed at a time."},
        {"NoOtherPlayer", "No Opponent Players"},
    };
    // Raised by hand in place of a real join, so that the notice can be seen to take it down.
    objects().stayPanel->SetActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        wire->Event(c.event, "{}");
        // Handles the event and starts the two seconds, so the frames counted below begin after
        // it: seven make 1.75 s and the eighth makes 2 s.
        Frame();
        EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
        EXPECT_EQ(objects().lobbyInfoTxt->text, c.text);
        Frames(7);  // 1.75 s
        EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
        Frame();  // 2 s
        EXPECT_FALSE(objects().alreadyJoinedPanel->activeSelf());
        EXPECT_FALSE(objects().stayPanel->activeSelf()) << "a refusal ends the wait it answers";
        objects().stayPanel->SetActive(true);
    }

    // A second notice gets its own two seconds.
    wire->Event("AlreadyJoined", "{}");
    // The first of these frames shows the first notice, and the second notice is handled four
    // frames after that, at 1 s. The first one's time would run out four frames later, inside the
    // seven below, so a timer left running would close the panel too soon.
    Frames(4);
    wire->Event("NoOtherPlayer", "{}");
    Frame();
    Frames(7);  // 1.75 s after the second
    EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
    EXPECT_EQ(objects().lobbyInfoTxt->text, "No Opponent Players");
    Frame();
    EXPECT_FALSE(objects().alreadyJoinedPanel->activeSelf());
}

TEST_F(LobbyTest, StayingOnThePageShowsItsAlertForTwoSeconds) {
    OpenLobby();
    Rows({LobbyRow(0), LobbyClosing(1)});
    ASSERT_TRUE(PressPlay(0));
    // The press itself shows the alert and starts its two seconds, with no frame spent on an
    // event. The stay panel remains underneath and outlasts it.
    ASSERT_TRUE(Press("stayBackBtn"));
    EXPECT_TRUE(objects().stayAlertPanel->activeSelf());
    EXPECT_TRUE(objects().stayPanel->activeSelf());
    Frames(7);
    EXPECT_TRUE(objects().stayAlertPanel->activeSelf());
    Frame();
    EXPECT_FALSE(objects().stayAlertPanel->activeSelf());
    EXPECT_TRUE(objects().stayPanel->activeSelf());
}

TEST_F(LobbyTest, TheBackButtonKeepsAJoinedPlayerWaiting) {
    // The fixture signs the player in by setting values, not through the login screen, so the test
    // takes the screen away itself.
    objects().loginScreen->SetActive(false);
    OpenLobby();
    Rows({LobbyRow(0), LobbyClosing(1)});
    ASSERT_TRUE(PressPlay(0));
    auto back = [&] { return ludo->backButton().Press(ludo->root(), ludo->operations()); };
    // While the player waits, back does the same as the stay panel's own button: it raises the
    // alert and closes nothing.
    back();
    EXPECT_TRUE(objects().stayAlertPanel->activeSelf());
    EXPECT_TRUE(objects().stayPanel->activeSelf());
    EXPECT_TRUE(objects().LobbyPanel->activeSelf());

    // A count of 5 lies in the stage of the starting panel, where back is held as well.
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "5")});
    back();
    EXPECT_TRUE(objects().startingGamePanel->activeSelf());
    EXPECT_TRUE(objects().LobbyPanel->activeSelf()) << "the countdown is not left either";
}

// A joined player is never stranded: a refusal ends the wait it answers, the stay panel's alert
// leads to the menu, and a countdown the server stopped sending lets the player go.
TEST_F(LobbyTest, EveryWaitForATournamentHasAWayBackToTheMenu) {
    objects().loginScreen->SetActive(false);
    auto back = [&] { return ludo->backButton().Press(ludo->root(), ludo->operations()); };
    OpenLobby();
    Rows({LobbyRow(0), LobbyClosing(1)});
    struct Refusal {
        const char* event;
        const char* notice;
    };
    // Each pass presses Play again, which works because the refusal before it brought the player
    // back to the list. The previous notice may still be up by then, so the text is what tells the
    // passes apart.
    for (const Refusal& r : {Refusal{"AlreadyJoined", "Already you joined!  Only one tournament allowed at a time."},
                             Refusal{"NoOtherPlayer", "No Opponent Players"},
                             Refusal{"EntriesClosed", "Entries for this start have closed: join the next one"}}) {
        SCOPED_TRACE(r.event);
        ASSERT_TRUE(PressPlay(0));
        ASSERT_TRUE(objects().stayPanel->activeSelf());
        wire->Event(r.event, "{}");
        Frame();
        EXPECT_FALSE(objects().stayPanel->activeSelf()) << "the refused join's wait is over";
        EXPECT_TRUE(objects().alreadyJoinedPanel->activeSelf());
        EXPECT_EQ(objects().lobbyInfoTxt->text, r.notice);
        EXPECT_TRUE(objects().LobbyPanel->activeSelf()) << "back on the list it was chosen from";
    }

    // Joined and waiting: Escape asks the player to stay, a second Escape (or the alert's button)
    // goes to the menu, where the countdown still finds them.
    ASSERT_TRUE(PressPlay(0));
    back();
    ASSERT_TRUE(objects().stayAlertPanel->activeSelf());
    // No frame has passed since the first press, so the alert is still showing, and that is what
    // turns this press into the way out.
    back();
    EXPECT_FALSE(objects().stayPanel->activeSelf());
    EXPECT_FALSE(objects().LobbyPanel->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
    // The lobby panel is closed but the player is still joined, so a row counting 6 raises the
    // starting panel over the menu.
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "6")});
    EXPECT_TRUE(objects().startingGamePanel->activeSelf()) << "the countdown comes to the menu";

    // A countdown that goes quiet: after a few seconds without a row, Escape leaves it.
    back();
    EXPECT_TRUE(objects().startingGamePanel->activeSelf()) << "held while it runs";
    // Turns 3.5 s into a whole number of frames. No row arrives meanwhile, which is the difference
    // between this back press and the one held above.
    Frames(static_cast<int>(3.5 / kFrame));
    back();
    EXPECT_FALSE(objects().startingGamePanel->activeSelf());
    EXPECT_TRUE(objects().MenuScreenObj->activeSelf());
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
    EXPECT_TRUE(objects().topPanel->activeSelf());
}

TEST_F(LobbyTest, BadRowsChangeNothingButWhatTheyCanSay) {
    OpenLobby();
    Rows({LobbyRow(0), LobbyRow(1), LobbyClosing(2)});
    wire->Clear();
    // Starts the log afresh, so the counts below belong to the bad rows alone.
    logLines.clear();
    // Three arguments are not objects and are logged as such. The empty object and the unknown
    // status pass without effect: had the count of 1 been obeyed, slot 1 would be hidden. Slots
    // run from 0 to 14, so 15, -1 and INT_MAX are each reported as outside.
    Rows({"not json", "[1,2]", R"("text")", "{}", R"({"status":"maybe","tCount":1})",
          LobbyRow(15).Text("name", "outside"), LobbyRow(-1).Text("name", "outside"),
          LobbyRow(INT_MAX).Text("name", "outside")});
    EXPECT_EQ(ShownSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(SlotText(0, "name"), "1 Winners");
    EXPECT_EQ(CountLog("outside the list"), 3);
    EXPECT_EQ(CountLog("\"GetDocuments\""), 3) << "one line per argument that is not an object";

    // A closing count beyond the list hides nothing; a negative one hides every slot.
    Rows({LobbyClosing(99)});
    EXPECT_EQ(ShownSlots(), (std::vector<int>{0, 1}));
    Rows({R"({"status":"complete","tCount":-3})"});
    EXPECT_TRUE(ShownSlots().empty());

    // A countdown beyond the integer range is clamped, not wrapped into "about to start".
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "1e30")});
    EXPECT_TRUE(objects().tournamentStartPage->activeSelf());
    EXPECT_TRUE(ludo->tournaments().lobbyScreenChe());
    // The lower end is clamped as well: the count ends up below 1 and closes the lobby, just as a
    // count of 1 does.
    Rows({LobbyRow(0).Text("running", "starting").Json("cMinutes2", "-1e30")});
    EXPECT_FALSE(ludo->tournaments().lobbyScreenChe());
}

}  // namespace
}  // namespace vd::test
