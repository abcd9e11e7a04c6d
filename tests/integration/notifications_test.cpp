// Notifications end to end: a vandoro client against a real vandoro-server. A new player's
// welcome waits unread and the bell blinks until it is read; a prize won in a tournament writes
// a personal note, and the bell blinks again until that one is read too. The code refer-and-earn
// shows is the account's own.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "server/server.h"
#include "server/store/store.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// A free two-seat tournament, every ten seconds, that pays both ranks; a short match.
constexpr const char* kServerConfig =
    "[match]\nduration_seconds = 10\nbot_min_delay_ms = 100\nbot_max_delay_ms = 200\n"
    "[[tournament]]\nname = \"1v1 Battle\"\nplayers = 2\nentry = 0\nprizes = [5, 3]\nstart_every_seconds = 10\n"
    "bots = true\n";

class NotificationsEndToEnd : public EndToEnd {
protected:
    // The bell's looks seen in `count` scene dumps taken a quarter second apart.
    std::set<std::string> BellLooks(ChildProcess& client, int count) {
        std::set<std::string> looks;
        for (int i = 0; i < count; ++i) {
            const std::string look = Match(Dump(client, 10s), R"re(/notifyButton"[^}]*"sprite":"([^"]+)")re");
            if (!look.empty()) looks.insert(look);
            std::this_thread::sleep_for(250ms);
        }
        return looks;
    }
    // Opens the inbox on the personal tab and views its newest row; gives that row's message.
    std::string ReadNewest(ChildProcess& client) {
        const auto file = Path("inbox" + std::to_string(++inboxes_) + ".json");
        Steer(client, {"press notifyButton", "press notifyBtn[1]", "wait-for notifyListObjects[0] active 10",
                       "dump " + file.string(), "press notifyListObjects[0]/ViewBtn", "press notifyViewBackBtn",
                       "press notifyBackBtn"});
        return AwaitInFile(
            file, [](const std::string& dump) { return DumpedText(dump, "notifyListObjects[0]/Description"); }, 20s);
    }

    int inboxes_ = 0;
};

TEST_F(NotificationsEndToEnd, TheBellBlinksForAWelcomeAndAPrizeUntilEachIsRead) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kServerConfig));
    std::vector<std::string> argv = ClientArgs("client");
    argv.insert(argv.end(), {"--script", "-"});
    ChildProcess client(argv, Path("client.out"), Path("client.err"), true);
    ASSERT_TRUE(client.started());
    SignUp(client, port, "9876500042", "Player0042", "₹50");

    // The welcome waits unread: the bell shows both its looks in turn.
    EXPECT_EQ(BellLooks(client, 8), (std::set<std::string>{"notifyBell", "notifyBellAlarm"})) << client.errors();
    EXPECT_THAT(ReadNewest(client), HasSubstr("Welcome to Vandoro, Player0042!"));
    EXPECT_EQ(BellLooks(client, 4), std::set<std::string>{"notifyBell"}) << "read: the bell rests";

    // A tournament match, joined well before a start; whichever rank the player takes pays.
    Steer(client, {"call OnlinePlayer", "wait-for lobbyTableObj[0] active 20"});
    ASSERT_FALSE(Dump(client).empty()) << "no lobby\n" << client.errors();
    AwaitRoomBeforeTheNextStart(10, 4);
    Steer(client, {"press lobbyTableObj[0]/play", "wait-for GameOverPanel active 100"});
    ASSERT_FALSE(Dump(client, 110s).empty()) << "no result screen\n" << client.errors();
    EXPECT_EQ(BellLooks(client, 8), (std::set<std::string>{"notifyBell", "notifyBellAlarm"})) << client.errors();
    Steer(client, {"call ClickBackMenu"});
    EXPECT_THAT(ReadNewest(client), HasSubstr("Congratulations! You won ₹"));
    EXPECT_EQ(BellLooks(client, 4), std::set<std::string>{"notifyBell"});

    // The code refer-and-earn shows and copies is the account's own.
    const auto refer = Path("refer.json");
    Steer(client, {"call ClickReferEarnBtn", "dump " + refer.string(), "quit"});
    const std::string code =
        AwaitInFile(refer, [](const std::string& dump) { return DumpedText(dump, "referCopyTxt"); }, 20s);
    EXPECT_EQ(client.WaitExit(30s), 0) << client.errors();
    EXPECT_THAT(server->output() + server->errors(), HasSubstr("event NotificationsRead"));
    server::Store store;
    ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
    auto st = store.Prepare("SELECT referral_code FROM accounts WHERE mobile = '9876500042'");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(code, st.Text(0));
    EXPECT_FALSE(code.empty());
}

}  // namespace
}  // namespace vd::test
