// A whole match with real processes: vandoro-server with a short match clock, and two headless
// self-playing clients sent to quick play, which meet at one table with bots and finish it.

#include <chrono>
#include <fstream>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

// Searches the whole error output so far every 100 ms, so text printed before the call counts too.
// Gives false once the limit has passed.
bool WaitForText(ChildProcess& p, std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (p.errors().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST(MatchEndToEnd, TwoSelfPlayingClientsInQuickPlayFinishOneMatchTogetherWithBots) {
    TempDir dir;
    {
        std::ofstream config(dir.path() / "server.toml");
        // The search time gives both client processes a chance to start and join the same table
        // before bots fill it; the short match and quick bots keep the run brief.
        config << "[match]\nduration_seconds = 10\nsearch_seconds = 10\nbot_min_delay_ms = 100\nbot_max_delay_ms = 300\n";
    }
    // Port 0 lets the system choose a free one, so parallel runs don't collide; the test learns it
    // from the line the server prints.
    ChildProcess server({VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir.path() / "server").string(), "--config",
                         (dir.path() / "server.toml").string()},
                        dir.path() / "server.out", dir.path() / "server.err");
    const auto line = server.WaitForLine("listening on ", 10s);
    ASSERT_TRUE(line) << server.errors();
    const std::string address = "ws://" + line->substr(std::string("listening on ").size());

    // Each client gets its own data folder and output files, so the two share no state on disk.
    auto client = [&](const char* phone, const char* name) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{VANDORO_CLIENT_BIN, "--headless", "--autoplay", "--phone", phone, "--data-dir",
                                     (dir.path() / name).string(), "--server", address, "--quit-after", "90"},
            dir.path() / (std::string(name) + ".out"), dir.path() / (std::string(name) + ".err"));
    };
    auto first = client("9123400001", "first");
    auto second = client("9123400002", "second");
    ASSERT_TRUE(WaitForText(*first, "autoplay: match over", 60s)) << first->errors();
    // Ten seconds are enough here: at a shared table the second client's match ends with the
    // first's.
    ASSERT_TRUE(WaitForText(*second, "autoplay: match over", 10s)) << second->errors();
    EXPECT_THAT(first->errors(), ::testing::ContainsRegex("autoplay: match over, rank [1-4], score [0-9]+"));

    // One table for both: the first match was over before any second one began.
    const std::string log = server.errors();
    const auto over = log.find("match m1: over");
    ASSERT_NE(over, std::string::npos) << log;
    EXPECT_NE(log.find("match m1: started with 4 seats"), std::string::npos);
    // Only the log before the end of m1 is searched, so an m2 begun afterwards does not fail the
    // test.
    EXPECT_EQ(log.substr(0, over).find("match m2"), std::string::npos) << "each client had a table of its own";

    // Status 0 asks for an orderly exit on SIGTERM, whose default action would kill the process.
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitExit(10s), 0);
}

}  // namespace
}  // namespace vd::test
