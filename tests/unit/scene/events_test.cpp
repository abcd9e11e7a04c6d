// Server events as the scene receives them: in arrival order, each bad one failing alone.

#include <climits>

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// The inbound events of the Ludo scene, as the server names them.
constexpr const char* kInboundEvents[] = {
    "VerifyUser", "Server_Started", "RoomConnected", "YOU", "PlayerJoin", "StartPlay", "StartPlay2", "CLICK",
    "CLICKOUT", "DiceInit", "SelectDiceEnd", "MoveDice", "PlayerEnd", "CutDice", "SplitDice", "DiceHide",
    "GameOver", "GameOverDetail", "ProfileEdit", "RoomNotAvailable", "DiceArranged", "SocketActive",
    "AlreadyRegisterd", "tTimer", "NextPlayer", "TimeOver", "MoveArrow", "Disable", "SaveSocket", "Withdraw",
    "Settings", "UpdateCash", "GetDocuments", "GetDeposit", "Updated_Cash", "Updated_Chips", "ContinueSockets",
    "connectMonogo", "ReButtonEnable", "AlreadyJoined", "NoOtherPlayer", "RegisterAvailable", "OneDeviceOnly",
    "ApkVersion", "Played", "GetNotifications", "NotificationsAlarm", "GetHistory",
    "FairCommit", "FairReveal",  // the additions of the fair dice
    "EntriesClosed",             // the lobby's refusal of a join after entries closed
};
static_assert(std::size(kInboundEvents) == 51);

class EventsTest : public LudoFixture {
protected:
    void SetUp() override {
        Start();
        wire->Up();
        Frame();
    }
};

TEST_F(EventsTest, EventsOfOneFrameAreHandledInArrivalOrder) {
    wire->Event("Settings", R"({"commission":1,"upgrade_url":"https://first.test"})");
    wire->Event("Settings", R"({"commission":2,"upgrade_url":"https://second.test"})");
    Frame();
    EXPECT_EQ(LudoValues::instance().commission, 2);
    EXPECT_EQ(LudoValues::instance().upgrade_url, "https://second.test");
}

TEST_F(EventsTest, ANonObjectArgumentFailsThatEventOnly) {
    LudoValues::instance().commission = 9;
    wire->Event("Settings", R"([3,"https://array.test"])");
    wire->Event("NoSuchEvent", R"({"commission":4})");  // no handler: dropped
    wire->Event("ApkVersion", "not json");
    wire->Event("Settings", R"({"commission":5})");
    Frame();

    EXPECT_EQ(LudoValues::instance().commission, 5) << "the good event of the same frame still ran";
    EXPECT_EQ(LudoValues::instance().upgrade_url, "");
    EXPECT_EQ(CountLog("\"Settings\""), 1);
    EXPECT_EQ(CountLog("\"ApkVersion\""), 1);
    EXPECT_EQ(CountLog("NoSuchEvent"), 0);
}

TEST_F(EventsTest, SettingsReadsItsKeysWithTheReadingRules) {
    const struct {
        const char* data;
        int commission;
        const char* url;
    } cases[] = {
        {R"({"commission":5,"upgrade_url":"https://example.test/apk"})", 5, "https://example.test/apk"},
        {R"({"commission":"7"})", 7, ""},
        {R"({"commission":2.9})", 2, ""},
        {R"({"commission":-2.9})", -2, ""},
        {R"({"commission":1e30})", INT_MAX, ""},
        {"{}", 0, ""},
    };
    for (const auto& c : cases) {
        wire->Event("Settings", c.data);
        Frame();
        EXPECT_EQ(LudoValues::instance().commission, c.commission) << c.data;
        EXPECT_EQ(LudoValues::instance().upgrade_url, c.url) << c.data;
    }
}

TEST_F(EventsTest, EveryInboundEventHasAHandlerThatSurvivesBadArguments) {
    // A handler that reads its argument logs one line naming its event for a non-object; a
    // name with no handler logs nothing. Malformed texts must not crash any handler.
    for (const char* name : kInboundEvents) {
        logLines.clear();
        wire->Event(name, "[]");
        Frame();
        EXPECT_EQ(CountLog("\"" + std::string(name) + "\""), 1) << name;
    }
    const char* arguments[] = {"", "{", "null", "\"text\"", "{}", R"({"seat":99,"tCount":-1,"currPlay":1e99})"};
    for (const char* name : kInboundEvents)
        for (const char* data : arguments) wire->Event(name, data);
    Frame();
}

}  // namespace
}  // namespace vd::test
