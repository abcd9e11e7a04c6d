// The lobby and private rooms end to end: real headless vandoro clients, steered through their
// script input, against a real vandoro-server on loopback. A signed-in player joins a paid
// tournament, pays its fee and counts down to its start; a room made by one player is joined
// by a second who types its number.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

class LobbyEndToEnd : public EndToEnd {
protected:
    // A fresh install of the client that signs in as `number` through the code step, registers
    // and waits for its sign-up bonus on the home screen.
    std::unique_ptr<ChildProcess> SignedIn(const std::string& number, const std::string& bonus) {
        const std::string tag = "client" + number;
        std::vector<std::string> argv = ClientArgs(tag);
        argv.insert(argv.end(), {"--script", "-"});
        auto client = std::make_unique<ChildProcess>(argv, Path(tag + ".out"), Path(tag + ".err"), true);
        EXPECT_TRUE(client->started());
        SignUp(*client, port, number, "Player" + number.substr(6), bonus);
        return client;
    }

    // Quits the client and expects every one of its waits to have held.
    static void Finish(ChildProcess& client) {
        client.Send("quit");
        EXPECT_EQ(client.WaitExit(30s), 0) << client.errors();
    }
};

// "mm:ss" in seconds, or -1.
int SecondsOf(const std::string& timer) {
    if (timer.size() < 5 || timer[timer.size() - 3] != ':') return -1;
    return std::stoi(timer.substr(0, timer.size() - 3)) * 60 + std::stoi(timer.substr(timer.size() - 2));
}

TEST_F(LobbyEndToEnd, ASignedInPlayerJoinsATournamentPaysItsFeeAndCountsDownToItsStart) {
    ASSERT_NO_FATAL_FAILURE(StartServer(
        "[account]\nsignup_bonus = 50\n"
        "[[tournament]]\nname = \"1v1 Battle\"\nplayers = 2\nentry = 10\nprizes = [18]\nstart_every_seconds = 15\n"
        "bots = true\n"));
    auto client = SignedIn("9811100001", "₹50");
    Steer(*client, {"press tournamentTile", "wait-for lobbyTableObj[0] active 10",
                    "wait-text lobbyTableObj[0]/name 1v1 Battle", "wait-text lobbyTableObj[0]/EntryAmt ₹10"});

    // A join in the last seconds would meet its countdown already over: those wait for the
    // next start.
    std::string dump = Dump(*client);
    ASSERT_FALSE(dump.empty()) << client->errors();
    EXPECT_FALSE(Active(dump, "lobbyTableObj[1]")) << "one tournament, one row";
    for (int left = SecondsOf(DumpedText(dump, "lobbyTableObj[0]/Timer")); left < 12;
         left = SecondsOf(DumpedText(dump, "lobbyTableObj[0]/Timer"))) {
        ASSERT_GE(left, 0) << "the row's timer reads " << DumpedText(dump, "lobbyTableObj[0]/Timer");
        std::this_thread::sleep_for(std::chrono::seconds(left + 1));
        dump = Dump(*client);
    }

    Steer(*client, {"press lobbyTableObj[0]/play", "wait-for stayPanel active 5", "wait-text playerCashTxt ₹40",
                    "wait-text lobbyTableObj[0]/EntryAmt Joined", "wait-for startingGamePanel active 75"});
    dump = Dump(*client, 90s);
    ASSERT_FALSE(dump.empty()) << client->errors();
    const std::string count = DumpedText(dump, "startTimerTxt");
    ASSERT_FALSE(count.empty());
    EXPECT_GE(std::stoi(count), 1);
    EXPECT_LE(std::stoi(count), 8);
    EXPECT_EQ(DumpedText(dump, "boardPrizePoolTxt"), "₹18");

    // At one second or less the lobby makes way for the table.
    Steer(*client, {"wait-for LobbyPanel inactive 15", "wait-for MenuScreenObj inactive 1",
                    "wait-for stayPanel inactive 1"});
    Finish(*client);
}

TEST_F(LobbyEndToEnd, ARoomMadeByOnePlayerIsJoinedByASecondWithItsNumber) {
    ASSERT_NO_FATAL_FAILURE(StartServer("[account]\nsignup_bonus = 50\n"));
    auto creator = SignedIn("9822200001", "₹50");
    auto friendClient = SignedIn("9822200002", "₹50");

    Steer(*creator, {"press friendsTile", "press friendsCreateBtn", "press friends2Btn",
                     "type friendsEntryAmountField 5", "press createRoomBtn", "wait-for playNotificationPanel active 10",
                     "wait-text playerCashTxt ₹45"});
    const std::string created = Dump(*creator);
    const std::string room = DumpedText(created, "playFriendsIdTxt");
    ASSERT_EQ(room.size(), 5u) << "the notice reads \"" << room << "\"\n" << creator->errors();
    EXPECT_GE(std::stoi(room), 10000);
    EXPECT_LE(std::stoi(room), 49999);
    EXPECT_FALSE(Active(created, "MenuScreenObj")) << "the creator waits at the table";

    // A number with no room is refused and the form stays; the right one seats the friend.
    const std::string wrong = room == "10000" ? "10001" : "10000";
    Steer(*friendClient, {"press friendsTile", "type friendsRoomIdField " + wrong, "press joinRoomBtn",
                          "wait-text roomNotAvailableTxt Room not Available", "wait-for privateTablePanel active 1",
                          "type friendsRoomIdField " + room, "press joinRoomBtn",
                          "wait-for privateTablePanel inactive 10", "wait-for MenuScreenObj inactive 1"});
    const std::string joined = Dump(*friendClient);
    ASSERT_FALSE(joined.empty()) << friendClient->errors();
    EXPECT_FALSE(Active(joined, "playNotificationPanel")) << "only the creator shows the number";
    Finish(*friendClient);
    Finish(*creator);
}

}  // namespace
}  // namespace vd::test
