// The heartbeat's lapse and recovery: the lost-connection notice, the local player's controls
// hidden, and one rejoin when the server answers again; the account check the server asks for.

#include <algorithm>

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

constexpr const char* kEmail = "9876543210@vandoro.test";

class LapseTest : public LudoFixture {
protected:
    void SetUp() override {
        LudoValues::instance().email = kEmail;
        Start();
        wire->Up();
        Frame();
        // At the table in seat 2, with the dice, the turn highlight and two circles up.
        ludo->state().you = 2;
        LudoScene& s = objects();
        for (int seat = 0; seat < kSeats; ++seat) s.boardAnimObj[seat]->SetActive(true);
        s.diceBtn[2]->SetActive(true);
        s.diceBtn[1]->SetActive(true);
        s.heroRotateCircle[0]->SetActive(true);
        s.heroRotateCircle[3]->SetActive(true);
    }

    // Frames of `seconds`; the server answers each heartbeat on the next frame while `answering`.
    void Run(double seconds, bool answering) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            const int beats = CountSent("ContinueSockets");
            Frame();
            if (answering && CountSent("ContinueSockets") > beats) wire->Event("ContinueSockets", "{}");
            trace.push_back({objects().internetCheckPanel->activeSelf(), CountSent("JoinSocket")});
        }
    }
    struct Step {
        bool notice;
        int rejoins;
    };
    std::vector<Step> trace;  // per frame, since the last clear
};

TEST_F(LapseTest, TenSilentSecondsShowTheNoticeAndTheAnswersRejoinOnce) {
    LudoScene& s = objects();
    Run(6, true);
    EXPECT_FALSE(s.internetCheckPanel->activeSelf());
    EXPECT_EQ(CountSent("JoinSocket"), 0);

    Run(12, false);  // the server goes silent
    EXPECT_TRUE(s.internetCheckPanel->activeSelf());
    EXPECT_TRUE(ludo->connection().reconnectChe());
    EXPECT_FALSE(s.diceBtn[2]->activeSelf());
    EXPECT_FALSE(s.boardAnimObj[2]->activeSelf());
    for (GameObject* circle : s.heroRotateCircle) EXPECT_FALSE(circle->activeSelf());
    // Only the local seat's controls go.
    EXPECT_TRUE(s.diceBtn[1]->activeSelf());
    EXPECT_TRUE(s.boardAnimObj[0]->activeSelf());
    EXPECT_EQ(CountSent("JoinSocket"), 0);
    EXPECT_EQ(CountSent("JoinSocketTest"), 0);

    wire->Clear();
    Run(20, true);  // answers again
    EXPECT_FALSE(s.internetCheckPanel->activeSelf());
    EXPECT_FALSE(ludo->connection().reconnectChe());
    const std::vector<std::string> names = wire->sentNames();
    std::vector<std::string> rejoin;
    for (const std::string& name : names)
        if (name != "ContinueSockets") rejoin.push_back(name);
    EXPECT_EQ(rejoin, (std::vector<std::string>{"JoinSocketTest", "JoinSocket"}));
    EXPECT_EQ(wire->lastData("JoinSocketTest"), "") << "sent without data";
    EXPECT_EQ(LastSent("JoinSocket")->String("email"), kEmail);
}

TEST_F(LapseTest, TheWholeSilenceCountsAlsoPastAMinute) {
    // The silence is counted up to the heartbeat that is answered again, so seven silent
    // seconds, between answers 7.75 s apart, are still in step.
    const struct {
        double silence;
        bool lapses;
    } cases[] = {{6, false}, {7, false}, {12, true}, {65, true}, {130, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silence);
        SetUp();
        Run(4, true);
        trace.clear();
        Run(c.silence, false);
        const bool lapsed = objects().internetCheckPanel->activeSelf();
        EXPECT_EQ(lapsed, c.lapses);
        // Once lapsed, the notice stays up and nothing is sent for as long as the silence lasts:
        // a minute and a few seconds without an answer is no recovery.
        bool seen = false;
        for (const Step& step : trace) {
            seen = seen || step.notice;
            if (seen) EXPECT_TRUE(step.notice);
            EXPECT_EQ(step.rejoins, 0);
        }
        EXPECT_EQ(seen, c.lapses);
        Run(6, true);
        EXPECT_FALSE(objects().internetCheckPanel->activeSelf());
        EXPECT_EQ(CountSent("JoinSocket"), c.lapses ? 1 : 0);
    }
}

TEST_F(LapseTest, ARejoinLostWhileDownIsSentAgainOnceTheLinkIsBack) {
    prefs.SetString("sign", "true");
    prefs.SetString("username", kEmail);
    Run(4, true);
    wire->Down();
    ASSERT_TRUE(fake.http.FailLast());  // the probe fails with the link
    Run(14, false);
    ASSERT_TRUE(objects().internetCheckPanel->activeSelf());
    ASSERT_FALSE(ludo->state().ConnectChe);

    // The probe recovers first: its rejoin goes out on a link that is still down and is lost.
    for (int i = 0; i < 40 && fake.http.openCount() == 0; ++i) Frame();
    ASSERT_TRUE(fake.http.RespondLast(200));
    Frame();
    EXPECT_TRUE(ludo->state().ConnectChe);
    EXPECT_EQ(CountSent("JoinSocket"), 0) << "lost";

    // The link comes back: the sign-in goes first, then the heartbeat's recovery rejoins.
    wire->Up();
    Run(6, true);
    const std::vector<std::string> names = wire->sentNames();
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_EQ(CountSent("JoinSocket"), 1);
    EXPECT_LT(at("UserRegister"), at("JoinSocketTest"));
    EXPECT_LT(at("JoinSocketTest"), at("JoinSocket"));
    EXPECT_FALSE(objects().internetCheckPanel->activeSelf());
}

TEST_F(LapseTest, AShortDropAlsoAsksForTheSeatBackOnceTheLinkIsUp) {
    prefs.SetString("sign", "true");
    prefs.SetString("username", kEmail);
    Run(4, true);
    wire->Down();
    Frame();
    // The drop shows the notice at once and takes the local controls away.
    EXPECT_TRUE(objects().internetCheckPanel->activeSelf());
    EXPECT_FALSE(objects().diceBtn[2]->activeSelf());
    EXPECT_TRUE(ludo->connection().reconnectChe());
    Run(3, false);
    EXPECT_TRUE(objects().internetCheckPanel->activeSelf()) << "no rejoin while the link is down";

    wire->Clear();
    wire->Up();
    Run(4, true);
    std::vector<std::string> names;
    for (const std::string& name : wire->sentNames())
        if (name != "ContinueSockets") names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"UserRegister", "JoinSocketTest", "JoinSocket"}));
    EXPECT_FALSE(objects().internetCheckPanel->activeSelf());
    EXPECT_FALSE(ludo->connection().reconnectChe());
}

TEST_F(LapseTest, AnAccountCheckAnswersWithTheStoredKeyAndTheDevice) {
    prefs.SetString("username", kEmail);
    wire->Event("connectMonogo", "{}");
    Frame();
    ASSERT_EQ(CountSent("VerifyUser"), 1);
    const auto sent = LastSent("VerifyUser");
    EXPECT_EQ(sent->String("email"), kEmail);
    EXPECT_EQ(sent->String("password"), "") << "nothing ever stores a password";
    EXPECT_EQ(sent->String("deviceID"), fake.device.id);

    wire->Event("connectMonogo", "[]");  // not an object: no answer
    wire->Event("SaveSocket", "{}");
    Frame();
    EXPECT_EQ(CountSent("VerifyUser"), 1);
}

class SocketActiveTest : public LapseTest {
protected:
    // What the board shows: the seats with their dice button and their turn highlight up.
    struct Board {
        std::vector<int> dice, highlights;
        bool search, top, timedOut, gameOver, menu;
        bool operator==(const Board&) const = default;
    };
    Board Seen() {
        LudoScene& s = objects();
        Board b{{}, {}, s.searchPanel->activeSelf(), s.topPanel->activeSelf(), s.timedOutPanel->activeSelf(),
                s.GameOverPanel->activeSelf(), s.MenuScreenObj->activeSelf()};
        for (int seat = 0; seat < kSeats; ++seat) {
            if (s.diceBtn[seat]->activeSelf()) b.dice.push_back(seat);
            if (s.boardAnimObj[seat]->activeSelf()) b.highlights.push_back(seat);
        }
        return b;
    }
    // The drop came while the search panel and the top bar were still up.
    void InMatch() {
        LudoScene& s = objects();
        s.MenuScreenObj->SetActive(false);
        s.searchPanel->SetActive(true);
        s.topPanel->SetActive(true);
        s.GameOverPanel->SetActive(false);
        ludo->state().playerCurrValue = 1;
    }
};

TEST_F(SocketActiveTest, EachAnswerPutsTheBoardInItsState) {
    const struct {
        const char* what;
        const char* data;
        Board board;
        int playerCurrValue;
        bool asksForBalance;
    } cases[] = {
        {"turn restored", R"({"active":"yes","gameOver":0,"currPlay":3})",
         {{}, {3}, false, false, false, false, false}, 3, false},
        {"numbers as text", R"({"active":"yes","gameOver":"0","currPlay":"0"})",
         {{}, {0}, false, false, false, false, false}, 0, false},
        {"the match ended while away", R"({"active":"yes","gameOver":1,"currPlay":3})",
         {{1, 2}, {0, 1, 2, 3}, true, true, true, false, false}, 1, false},
        {"no place kept: back to the menu", R"({"active":"no"})",
         {{}, {0}, true, true, false, false, true}, 1, true},
        {"anything else changes nothing", R"({"active":"maybe","currPlay":2})",
         {{1, 2}, {0, 1, 2, 3}, true, true, false, false, false}, 1, false},
        {"a seat out of range clears the board and stops", R"({"active":"yes","currPlay":4})",
         {{}, {}, true, true, false, false, false}, 1, false},
        {"not an object", "[1]", {{1, 2}, {0, 1, 2, 3}, true, true, false, false, false}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        InMatch();
        wire->Clear();
        wire->Event("SocketActive", c.data);
        Frame();
        EXPECT_EQ(Seen(), c.board);
        EXPECT_EQ(ludo->state().playerCurrValue, c.playerCurrValue);
        EXPECT_EQ(CountSent("GetDeposit"), c.asksForBalance ? 1 : 0);
    }
}

TEST_F(SocketActiveTest, TheTimedOutNoticeLeadsBackToTheMenu) {
    InMatch();
    wire->Event("SocketActive", R"({"active":"yes","gameOver":1})");
    Frame();
    ASSERT_TRUE(objects().timedOutPanel->activeSelf());
    ASSERT_TRUE(ludo->events().Press(*objects().timedOutPanel->FindDescendant("timedOutBackBtn")));
    EXPECT_FALSE(objects().timedOutPanel->activeSelf());
    EXPECT_TRUE(objects().MenuScreenObj->activeSelf());
    EXPECT_EQ(CountSent("GetDeposit"), 1);
}

}  // namespace
}  // namespace vd::test
