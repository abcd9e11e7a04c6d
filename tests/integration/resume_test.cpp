// A dropped link mid-match, end to end: a vandoro client playing by itself against a real
// vandoro-server, through a loopback proxy that the test cuts and restores. The client notices
// the silence, rejoins when the link is back, takes its seat over and plays its turns again in
// the same match. A server restarted mid-match loses the match but not the balances.

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "integration/loopback_proxy.h"
#include "server/server.h"
#include "server/store/ledger.h"
#include "server/store/store.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Turns that wait long enough and skips that never run out while the link is cut; a match that
// ends within the test.
constexpr const char* kServerConfig =
    "[match]\nduration_seconds = 36\nturn_seconds = 8\nskips_out = 10\nsearch_seconds = 1\n"
    "bot_min_delay_ms = 200\nbot_max_delay_ms = 400\n";

class ResumeEndToEnd : public EndToEnd {
protected:
    // The client plays by itself on `link`; its text messages go to the server's stand-in.
    std::unique_ptr<ChildProcess> Client(int link, int server) {
        WriteClientSettings(server);
        std::vector<std::string> argv = ClientArgs("client", link);
        argv.insert(argv.end(), {"--autoplay", "--phone", "9876512345", "--quit-after", "170"});
        return std::make_unique<ChildProcess>(argv, Path("client.out"), Path("client.err"));
    }
    std::string ClientLog() const { return ReadFile(Path("client") / "vandoro.log"); }

    // The first group of `pattern` in what `read` gives, once it is there.
    static std::string Await(const std::function<std::string()>& read, const std::string& pattern,
                             std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::string found = Match(read(), pattern); !found.empty()) return found;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }
};

TEST_F(ResumeEndToEnd, ACutLinkRejoinsTheSameMatchAndGetsItsTurnBack) {
    server = LaunchServer(kServerConfig);
    const auto listening = ListeningPort(*server);
    ASSERT_TRUE(listening) << server->errors();
    port = *listening;
    LoopbackProxy proxy(static_cast<std::uint16_t>(port));
    ASSERT_TRUE(proxy.ok());
    auto client = Client(proxy.port(), port);
    const auto serverLog = [&] { return server->output() + server->errors(); };

    // At the table: the client rolls on its turns.
    const std::string first = Await(serverLog, R"(connection (\d+) event CLICK)", 60s);
    ASSERT_FALSE(first.empty()) << "the client never rolled\n" << client->errors();

    proxy.Cut();
    ASSERT_FALSE(Await(serverLog, R"(match \S+: seat (\d) lost its connection)", 10s).empty());
    ASSERT_FALSE(Await([&] { return ClientLog(); }, "heartbeat: (the link dropped)", 10s).empty())
        << "the client never noticed the drop";
    // Cut until the lapse has run its course: the internet check fails too.
    ASSERT_FALSE(Await([&] { return ClientLog(); }, "(internet check failed)", 20s).empty())
        << "the internet check never failed while the link was cut";
    proxy.Restore();

    // Back on a new link, in the same match: its seat taken over, its turn played again.
    const std::string back = Await(serverLog, R"(connection (\d+) took its seat back)", 30s);
    ASSERT_FALSE(back.empty()) << serverLog();
    EXPECT_NE(back, first);
    EXPECT_FALSE(Await([&] { return ClientLog(); }, "rejoin: back at the table, seat (\\d)", 5s).empty());
    EXPECT_FALSE(Await(serverLog, "connection " + back + " event (CLICK)", 40s).empty())
        << "the client did not roll again after its rejoin";
    EXPECT_FALSE(Await([&] { return ClientLog(); }, "autoplay: match over, rank (\\d)", 90s).empty())
        << "the match did not end for the client";
    EXPECT_THAT(ClientLog(), Not(HasSubstr("rejoin: no table holds a place")));
    EXPECT_GE(proxy.cuts(), 1);
}

TEST_F(ResumeEndToEnd, AServerRestartedMidMatchLosesTheMatchButNotTheBalances) {
    server = LaunchServer(kServerConfig, 0, "first-server");
    const auto listening = ListeningPort(*server);
    ASSERT_TRUE(listening) << server->errors();
    port = *listening;
    auto client = Client(port, port);
    const auto serverLog = [&] { return server->output() + server->errors(); };
    ASSERT_FALSE(Await(serverLog, R"(connection (\d+) event CLICK)", 60s).empty()) << client->errors();

    // A crash, not a clean stop: whatever the store had committed must survive it.
    server->Signal(SIGKILL);
    ASSERT_TRUE(server->WaitExit(10s));
    server = LaunchServer(kServerConfig, port, "second-server");
    ASSERT_TRUE(ListeningPort(*server)) << server->errors();
    // The match went with the old process: the client is sent back to the menu, signed in
    // again on the same account, and starts a new search.
    ASSERT_FALSE(Await([&] { return ClientLog(); }, "(rejoin: no table holds a place)", 40s).empty()) << ClientLog();
    EXPECT_FALSE(Await(serverLog, R"(connection (\d+) event StartGame)", 30s).empty());
    client->Signal(SIGTERM);
    server->Signal(SIGTERM);
    EXPECT_EQ(client->WaitExit(20s), 0);
    EXPECT_EQ(server->WaitExit(20s), 0);

    // The account and its balances are as they were: the sign-up bonus, matching the ledger.
    server::Store store;
    ASSERT_TRUE(store.Open((Path("server") / server::kServerStoreFile).string()));
    auto st = store.Prepare("SELECT id, chips, cash FROM accounts WHERE mobile = '9876512345'");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Int(1), 50 * 100);
    EXPECT_EQ(server::LedgerSum(store, st.Int(0), server::Purse::Chips), st.Int(1));
    EXPECT_EQ(server::LedgerSum(store, st.Int(0), server::Purse::Cash), st.Int(2));
}

}  // namespace
}  // namespace vd::test
