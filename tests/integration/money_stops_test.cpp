// Money across stops and leaves, played from outside: protocol-level players on real sockets
// against vandoro-server as a child process. A match stopped by SIGKILL or SIGTERM gives every
// fee back once at the next start; match ids name one match across restarts; a private room
// left before it fills gives its entries back at once.

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/e2e_support.h"
#include "integration/wire_player.h"
#include "net/json.h"
#include "server/server.h"
#include "server/store/ledger.h"
#include "server/store/store.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

class MoneyStops : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ProgramsBuilt()) GTEST_SKIP() << "the programs are not built";
    }
    void TearDown() override {
        if (HasFailure() && server_) std::cerr << "--- server\n" << server_->errors();
    }

    // vandoro-server on a free port with `config`, its data in the folder `data`; its port.
    int Start(const std::string& config, const std::string& data = "data") {
        std::ofstream(dir_.path() / "server.toml") << config;
        const std::string tag = "run" + std::to_string(++runs_);
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{VANDORO_SERVER_BIN, "--port", "0", "--data-dir", (dir_.path() / data).string(),
                                     "--config", (dir_.path() / "server.toml").string()},
            dir_.path() / (tag + ".out"), dir_.path() / (tag + ".err"));
        const auto port = ListeningPort(*server_);
        EXPECT_TRUE(port) << server_->errors();
        return port.value_or(0);
    }
    void Stop(int signal) {
        server_->Signal(signal);
        EXPECT_EQ(server_->WaitExit(10s), signal == SIGKILL ? 128 + SIGKILL : 0) << server_->errors();
    }
    std::unique_ptr<server::Store> OpenStore(const std::string& data = "data") {
        auto store = std::make_unique<server::Store>();
        EXPECT_TRUE(store->Open((dir_.path() / data / server::kServerStoreFile).string()));
        return store;
    }

    // Every account's ledger adds up to its balances.
    static void ExpectLedgerMatchesBalances(server::Store& store) {
        auto st = store.Prepare("SELECT id, chips, cash FROM accounts");
        int accounts = 0;
        while (st.Next()) {
            ++accounts;
            EXPECT_EQ(server::LedgerSum(store, st.Int(0), server::Purse::Chips), st.Int(1)) << "account " << st.Int(0);
            EXPECT_EQ(server::LedgerSum(store, st.Int(0), server::Purse::Cash), st.Int(2)) << "account " << st.Int(0);
        }
        EXPECT_GT(accounts, 0);
    }
    // Each ledger row of `reason`: its account key and reference.
    static std::vector<std::pair<std::string, std::string>> Rows(server::Store& store, std::string_view reason) {
        auto st = store.Prepare(
            "SELECT a.email, l.reference FROM ledger l JOIN accounts a ON a.id = l.account_id WHERE l.reason = ?1 "
            "ORDER BY l.id");
        st.Bind(1, reason);
        std::vector<std::pair<std::string, std::string>> out;
        while (st.Next()) out.emplace_back(st.Text(0), st.Text(1));
        return out;
    }

    TempDir dir_;
    std::unique_ptr<ChildProcess> server_;
    int runs_ = 0;
};

// Matches that last the whole test, a tournament that starts every few seconds with people only.
constexpr const char* kLongMatches =
    "[match]\nduration_seconds = 600\nturn_seconds = 60\n"
    "[account]\nsignup_bonus = 50\n"
    "[[tournament]]\nname = \"1v1 Battle\"\nplayers = 2\nentry = 10\nprizes = [18]\nstart_every_seconds = 4\n"
    "bots = false\n";

TEST_F(MoneyStops, EveryFeeAStopLeftHeldComesBackOnceAtTheNextStart) {
    enum class Table { Room, Tournament, UnfilledRoom };
    struct Case {
        const char* what;
        Table table;
        int signal;
        const char* note;       // what the refund's notification says
        const char* reference;  // what the refund rows refer to
    } cases[] = {
        {"a private room, killed", Table::Room, SIGKILL, "server stopped during your match", "m[0-9]+"},
        {"a private room, stopped cleanly", Table::Room, SIGTERM, "server stopped during your match", "m[0-9]+"},
        {"a tournament table, killed", Table::Tournament, SIGKILL, "server stopped during your match", "m[0-9]+"},
        {"a tournament table, stopped cleanly", Table::Tournament, SIGTERM, "server stopped during your match",
         "m[0-9]+"},
        {"a room still filling, killed", Table::UnfilledRoom, SIGKILL, "closed when the server stopped", "room 31415"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = "data" + std::to_string(++n);
        {
            const int port = Start(kLongMatches, data);
            WirePlayer asha(port, "98765" + std::to_string(10000 + n * 2)), ravi(port, "98765" + std::to_string(10001 + n * 2));
            ASSERT_TRUE(asha.Register() && ravi.Register());
            if (c.table == Table::Tournament) {
                asha.JoinTournament("t1");
                ravi.JoinTournament("t1");
            } else {
                asha.CreateRoom("31415", c.table == Table::Room ? "2" : "4", "10");
                ASSERT_EQ(asha.RoomAnswer(), "yes");
                ravi.JoinRoom("31415");
                ASSERT_EQ(ravi.RoomAnswer(), "yes");
            }
            // Seated at one table (or waiting in the room), both fees taken.
            if (c.table != Table::UnfilledRoom) {
                ASSERT_TRUE(asha.Await("RoomConnected", 10s));
                ASSERT_TRUE(ravi.Await("RoomConnected", 1s));
            }
            EXPECT_EQ(asha.Chips(), 40);
            EXPECT_EQ(ravi.Chips(), 40);
            Stop(c.signal);
        }
        // The next start gives both fees back and says so; a start after that gives nothing more.
        for (int restart = 0; restart < 2; ++restart) {
            SCOPED_TRACE(restart);
            const int port = Start(kLongMatches, data);
            WirePlayer asha(port, "98765" + std::to_string(10000 + n * 2)), ravi(port, "98765" + std::to_string(10001 + n * 2));
            ASSERT_TRUE(asha.SignIn() && ravi.SignIn());
            EXPECT_EQ(asha.Chips(), 50);
            EXPECT_EQ(ravi.Chips(), 50);
            if (restart == 0) {
                const auto notes = asha.Notes();
                ASSERT_FALSE(notes.empty());
                EXPECT_THAT(notes.front(), HasSubstr(c.note));
                EXPECT_THAT(notes.front(), HasSubstr("\u20B910 is back in your chips"));
            }
            Stop(SIGTERM);
        }
        auto store = OpenStore(data);
        ExpectLedgerMatchesBalances(*store);
        // One refund row per player, both naming the same match (or room).
        const auto refunds = Rows(*store, "refund");
        ASSERT_EQ(refunds.size(), 2u);
        EXPECT_NE(refunds[0].first, refunds[1].first);
        EXPECT_EQ(refunds[0].second, refunds[1].second);
        EXPECT_TRUE(std::regex_match(refunds[0].second, std::regex(c.reference))) << refunds[0].second;
    }
}

TEST_F(MoneyStops, MatchIdsNameOneMatchAcrossRestartsSoEachPrizeTracesToItsMatch) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const int port = Start(kLongMatches);
        WirePlayer asha(port, "9876520001"), ravi(port, "9876520002");
        ASSERT_TRUE(run == 0 ? asha.Register() && ravi.Register() : asha.SignIn() && ravi.SignIn());
        asha.CreateRoom("27182", "2", "5");
        ASSERT_EQ(asha.RoomAnswer(), "yes");
        ravi.JoinRoom("27182");
        ASSERT_EQ(ravi.RoomAnswer(), "yes");
        ASSERT_TRUE(asha.Await("RoomConnected", 10s));
        ASSERT_TRUE(ravi.Await("RoomConnected", 1s));
        ravi.Leave();  // gives the match up: the other takes the pot
        ASSERT_TRUE(asha.Await("GameOver", 10s));
        Stop(SIGTERM);
    }
    auto store = OpenStore();
    ExpectLedgerMatchesBalances(*store);
    const auto prizes = Rows(*store, "prize");
    ASSERT_EQ(prizes.size(), 2u);
    EXPECT_NE(prizes[0].second, prizes[1].second) << "two matches, one reference";
}

TEST_F(MoneyStops, LeavingARoomBeforeItFillsClosesItAndGivesEveryEntryBackAtOnce) {
    const int port = Start(kLongMatches);
    WirePlayer asha(port, "9876530001"), ravi(port, "9876530002");
    ASSERT_TRUE(asha.Register() && ravi.Register());

    // The creator alone leaves by the table's leave control.
    asha.CreateRoom("16180", "4", "10");
    ASSERT_EQ(asha.RoomAnswer(), "yes");
    asha.Leave();
    const auto back = asha.Await("Updated_Chips", 1s);
    ASSERT_TRUE(back) << "no refund within a second";
    EXPECT_EQ(back->Double("chips"), 50);
    // ...and is no longer held at a table: a tournament takes the join.
    asha.JoinTournament("t1");
    const auto paid = asha.Await("Updated_Chips", 2s);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->Double("chips"), 40);
    EXPECT_FALSE(asha.Saw("AlreadyJoined"));

    // A friend who joined and leaves closes the room for everyone; the creator is told.
    ravi.CreateRoom("16181", "4", "10");
    ASSERT_EQ(ravi.RoomAnswer(), "yes");
    WirePlayer meera(port, "9876530003");
    ASSERT_TRUE(meera.Register());
    meera.JoinRoom("16181");
    ASSERT_EQ(meera.RoomAnswer(), "yes");
    EXPECT_EQ(meera.Chips(), 40);
    meera.Leave();
    const auto ravisBack = ravi.Await("Updated_Chips", 1s);
    ASSERT_TRUE(ravisBack) << "no refund within a second";
    EXPECT_EQ(ravisBack->Double("chips"), 50);
    const auto told = ravi.Await("SocketActive", 1s);
    ASSERT_TRUE(told) << "the one left at the table goes back to the menu";
    EXPECT_EQ(told->String("active"), "no");
    EXPECT_EQ(meera.Chips(), 50);
    EXPECT_THAT(ravi.Notes().front(), HasSubstr("Private room 16181 closed before it filled"));
    ravi.JoinRoom("16181");
    EXPECT_EQ(ravi.RoomAnswer(), "no") << "the room is closed";
    Stop(SIGTERM);
    ExpectLedgerMatchesBalances(*OpenStore());
}

}  // namespace
}  // namespace vd::test
