// Real programs playing real matches beyond quick play (match_e2e_test.cpp): self-playing
// clients (`vandoro --headless --autoplay`), taken to their table by a script, against
// `vandoro-server`. Two join a four-seat tournament, bots take the other seats, and they are
// paid by rank; two friends in a private room play it to the end and the winner's winnings grow
// by the pot. Every balance matches its ledger.

#include <csignal>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "integration/e2e_fixture.h"
#include "server/store/ledger.h"
#include "server/server.h"
#include "server/store/store.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;

// Short matches with quick bots, so that a whole match fits in a test.
constexpr const char* kServerSettings = R"([match]
duration_seconds = 25
turn_seconds = 6
search_seconds = 8
bot_min_delay_ms = 100
bot_max_delay_ms = 300

[[tournament]]
name = "3 Winners"
players = 4
entry = 10
prizes = [20, 10, 5]
start_every_seconds = 10
bots = true
)";
constexpr int kTournamentPeriod = 10;

class AutoplayEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        StartServer(kServerSettings);
    }

    // A fresh self-playing client signing in with `number`; with `steered` it also reads a
    // script from standard input and leaves the choice of the table to it.
    std::unique_ptr<ChildProcess> Client(const std::string& number, bool steered) {
        std::vector<std::string> argv = ClientArgs(number);
        argv.insert(argv.end(), {"--autoplay", "--phone", number});
        if (steered) argv.insert(argv.end(), {"--script", "-"});
        auto client = std::make_unique<ChildProcess>(argv, Path(number + ".out"), Path(number + ".err"), steered);
        EXPECT_TRUE(client->started());
        return client;
    }
    // The standings line a client logged for its first match, once it has.
    std::string Standings(const std::string& number, std::chrono::seconds limit) {
        return AwaitInFile(
            Path(number + ".err"), [](const std::string& log) { return Match(log, "autoplay: standings ([^\n]*)"); },
            limit);
    }
    struct Balances {
        std::int64_t chips = -1, cash = -1, played = -1;
        bool ledgerAgrees = false;
    };
    Balances BalancesOf(const std::string& number) {
        server::Store store;
        Balances b;
        if (!store.Open((Path("server") / server::kServerStoreFile).string())) return b;
        auto account = store.Prepare("SELECT id, chips, cash, played FROM accounts WHERE mobile = ?1");
        account.Bind(1, number);
        if (!account.Next()) return b;
        const std::int64_t id = account.Int(0);
        b = {account.Int(1), account.Int(2), account.Int(3), false};
        b.ledgerAgrees = server::LedgerSum(store, id, server::Purse::Chips) == b.chips &&
                         server::LedgerSum(store, id, server::Purse::Cash) == b.cash;
        return b;
    }
};

TEST_F(AutoplayEndToEnd, TwoSelfPlayingClientsPlayAFourSeatTournamentAndArePaidByRank) {
    const std::string first = "9876500051", second = "9876500052";
    auto a = Client(first, true);
    auto b = Client(second, true);
    for (auto* client : {a.get(), b.get()}) {
        const std::string ready = Path((client == a.get() ? first : second) + ".lobby.json").string();
        Steer(*client, {"wait-text playerCashTxt ₹50", "call OnlinePlayer", "wait-for lobbyTableObj[0] active 20",
                        "dump " + ready});
    }
    for (const std::string& number : {first, second})
        ASSERT_FALSE(AwaitInFile(Path(number + ".lobby.json"), [](const std::string& d) { return d; }, 60s).empty())
            << "not in the lobby\n" << ReadFile(Path(number + ".err"));
    // Both join the same start: well before it.
    AwaitRoomBeforeTheNextStart(kTournamentPeriod, 6);
    for (auto* client : {a.get(), b.get()}) Steer(*client, {"press lobbyTableObj[0]/play"});

    const std::string seenByA = Standings(first, 150s);
    const std::string seenByB = Standings(second, 150s);
    ASSERT_FALSE(seenByA.empty()) << a->errors() << "\n" << server->errors();
    ASSERT_EQ(seenByA, seenByB) << b->errors();
    const auto rankOf = [&](const std::string& number) {
        const std::string place = Match(seenByA, "(\\d)\\. Player" + number.substr(6) + " ");
        return place.empty() ? 0 : std::stoi(place);
    };
    const int rankA = rankOf(first), rankB = rankOf(second);
    ASSERT_TRUE(rankA && rankB && rankA != rankB) << seenByA;
    EXPECT_NE(seenByA.find("4. "), std::string::npos) << "bots took the two empty seats: " << seenByA;

    for (auto* client : {a.get(), b.get()}) {
        Steer(*client, {"quit"});
        EXPECT_EQ(client->WaitExit(20s), 0) << client->errors();
    }
    StopServer();
    constexpr std::int64_t kPrizeByRank[] = {0, 2000, 1000, 500, 0};
    for (const auto& [number, rank] : {std::pair{first, rankA}, std::pair{second, rankB}}) {
        const Balances after = BalancesOf(number);
        EXPECT_EQ(after.chips, 4000) << number << ": the bonus less the entry of 10";
        EXPECT_EQ(after.cash, kPrizeByRank[rank]) << number << " came " << rank;
        EXPECT_EQ(after.played, 1) << number;
        EXPECT_TRUE(after.ledgerAgrees) << number;
    }
}

TEST_F(AutoplayEndToEnd, TwoFriendsPlayAPrivateRoomToTheEndAndTheWinnerTakesThePot) {
    const std::string creator = "9876500041", friendNumber = "9876500042";
    auto a = Client(creator, true);
    auto b = Client(friendNumber, true);
    // Signed in by self-play; the scripts take both to the room.
    Steer(*a, {"wait-text playerCashTxt ₹50", "call ClickPlayWithFriends", "call FriendsCreateBtn",
               "call FriendsSelectPlayer2", "type friendsEntryAmountField 10", "call ClickCreateTable"});
    std::int64_t room = 0;
    for (auto deadline = std::chrono::steady_clock::now() + 60s; !room && std::chrono::steady_clock::now() < deadline;) {
        server::Store store;
        if (store.Open((Path("server") / server::kServerStoreFile).string())) {
            auto open = store.Prepare("SELECT number FROM rooms WHERE state = 'open'");
            if (open.Next()) room = open.Int(0);
        }
        if (!room) std::this_thread::sleep_for(200ms);
    }
    ASSERT_NE(room, 0) << "the room was never created\n" << a->errors();
    Steer(*b, {"wait-text playerCashTxt ₹50", "call ClickPlayWithFriends", "call FriendsJoinBtn",
               "type friendsRoomIdField " + std::to_string(room), "call ClickJoinRoom"});

    const std::string seenByA = Standings(creator, 120s);
    const std::string seenByB = Standings(friendNumber, 120s);
    ASSERT_FALSE(seenByA.empty()) << a->errors() << "\n" << server->errors();
    ASSERT_EQ(seenByA, seenByB) << b->errors();
    std::smatch ranks;
    ASSERT_TRUE(std::regex_match(seenByA, ranks, std::regex(R"(1\. Player(\d{4}) \d+, 2\. Player(\d{4}) \d+)")))
        << "two people and nobody else: " << seenByA;
    const std::string winner = ranks[1] == "0041" ? creator : friendNumber;
    const std::string other = winner == creator ? friendNumber : creator;
    ASSERT_NE(ranks[1], ranks[2]);

    for (auto* client : {a.get(), b.get()}) {
        Steer(*client, {"quit"});
        EXPECT_EQ(client->WaitExit(20s), 0) << client->errors();
    }
    StopServer();
    const Balances won = BalancesOf(winner), lost = BalancesOf(other);
    EXPECT_EQ(won.chips, 4000) << "the bonus less the entry of 10";
    EXPECT_EQ(lost.chips, 4000);
    EXPECT_EQ(won.cash, 2000) << "the pot of both entries";
    EXPECT_EQ(lost.cash, 0);
    EXPECT_EQ(won.played, 1);
    EXPECT_EQ(lost.played, 1);
    EXPECT_TRUE(won.ledgerAgrees);
    EXPECT_TRUE(lost.ledgerAgrees);
}

}  // namespace
}  // namespace vd::test
