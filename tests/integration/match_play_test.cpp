// The real local server on loopback, its matches played by protocol-level players: quick play
// filling with bots, a private room of two people paying its pot through the ledger, a table
// that never waits on another, two tables played at once, and a seat taken back on a new link
// after a drop mid-turn. Each runs with one thread, and with three: the game's and two
// connection threads that are also match threads, where the tables and the links of one match
// are spread over both.

#include <atomic>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/socket_player.h"
#include "server/store/ledger.h"
#include "server/server.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using test::SocketPlayer;

class MatchPlayTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        ServerOptions options;
        options.ioThreads = GetParam();
        options.logEvents = false;
        options.clock = [this] { return now_.load(); };
        // A four-seat tournament that pays every rank, every minute on the clock.
        TournamentConfig t;
        t.id = "t1";
        t.name = "3 Winners";
        t.players = 4;
        t.entry = 2000;
        t.prizes = {4000, 3000, 2000, 1000};
        t.start_every_seconds = 60;
        t.bots = true;
        options.config.tournaments = {t};
        options.config.match.duration_seconds = 10;
        options.config.match.search_seconds = 1;
        options.config.match.bot_min_delay_ms = 10;
        options.config.match.bot_max_delay_ms = 50;
        server_ = std::make_unique<Server>(options);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
    }
    void TearDown() override { server_->Stop(); }

    // A new account on a connection of its own, signed in.
    std::unique_ptr<SocketPlayer> SignedIn(const std::string& mobile) {
        auto p = std::make_unique<SocketPlayer>(server_->port());
        EXPECT_TRUE(p->joined());
        p->Send("RegisterAvailable", R"({"name":"P)" + mobile.substr(6) + R"(","email":")" + Email(mobile) +
                                         R"(","mobile":")" + mobile + R"(","refer":"","deviceID":"device-)" + mobile +
                                         R"("})");
        EXPECT_TRUE(p->WaitFor("VerifyUser", 3s));
        return p;
    }
    static std::string Email(const std::string& mobile) { return mobile + "@vandoro.test"; }
    // A known account signing in again on a new connection of its own.
    std::unique_ptr<SocketPlayer> SignedInAgain(const std::string& mobile) {
        auto p = std::make_unique<SocketPlayer>(server_->port());
        EXPECT_TRUE(p->joined());
        p->Send("UserRegister", R"({"email":")" + Email(mobile) + R"(","deviceID":"device-)" + mobile + R"("})");
        EXPECT_TRUE(p->WaitFor("VerifyUser", 3s));
        return p;
    }

    // Runs `task` on the server's io thread and waits for its result.
    template <class F>
    auto OnIo(F task) {
        std::promise<decltype(task())> done;
        auto result = done.get_future();
        server_->transport().Post([&] { done.set_value(task()); });
        return result.get();
    }
    // Every account's ledger adds up to its balances.
    void ExpectLedgersMatchBalances() {
        const auto wrong = OnIo([&] {
            Store& store = server_->services().store();
            auto st = store.Prepare("SELECT id, chips, cash FROM accounts");
            int mismatches = 0, accounts = 0;
            while (st.Next()) {
                ++accounts;
                mismatches += LedgerSum(store, st.Int(0), Purse::Chips) != st.Int(1);
                mismatches += LedgerSum(store, st.Int(0), Purse::Cash) != st.Int(2);
            }
            return std::pair{accounts, mismatches};
        });
        EXPECT_GT(wrong.first, 0);
        EXPECT_EQ(wrong.second, 0) << "balances that their ledger does not add up to";
    }
    // Both players play to "GameOver" at once.
    static bool PlayBoth(SocketPlayer& a, const std::string& aEmail, SocketPlayer& b, const std::string& bEmail) {
        bool aDone = false;
        std::thread aPlays([&] { aDone = a.PlayToGameOver(aEmail, 30s); });
        const bool bDone = b.PlayToGameOver(bEmail, 30s);
        aPlays.join();
        return aDone && bDone;
    }
    static int Int(const test::Received& r, std::string_view key) { return net::JsonArgs::Parse(r.data)->Int(key); }

    std::atomic<std::int64_t> now_{1'700'000'080};  // twenty seconds before a start on the minute
    std::unique_ptr<Server> server_;
};

TEST_P(MatchPlayTest, TwoPeopleInQuickPlayMeetBotsAfterTheSearchAndPlayToTheEnd) {
    auto anna = SignedIn("9000000001");
    auto ben = SignedIn("9000000002");
    const auto asked = std::chrono::steady_clock::now();
    anna->Send("StartGame");
    ben->Send("StartGame");
    ASSERT_TRUE(PlayBoth(*anna, Email("9000000001"), *ben, Email("9000000002")));

    ASSERT_FALSE(ben->Named("RoomConnected").empty());
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 1s) << "the table waited the search out";
    EXPECT_NE(anna->seat, ben->seat);
    const auto joins = ben->Named("PlayerJoin");
    ASSERT_EQ(joins.size(), 4u);
    int bots = 0;
    for (const auto& j : joins) bots += Int(j, "bot") != 0;
    EXPECT_EQ(bots, 2);
    EXPECT_EQ(Int(ben->Named("YOU")[0], "player_count"), 4);
    EXPECT_EQ(ben->Named("GameOverDetail").size(), 4u);
    EXPECT_GE(ben->Named("tTimer").size(), 10u);
    EXPECT_FALSE(ben->Named("MoveDice").empty());

    // The store counted the match, and "Played" tells the count.
    auto played = ben->Named("Played").empty() ? ben->WaitFor("Played", 2s) : ben->Named("Played")[0];
    ASSERT_TRUE(played);
    EXPECT_EQ(played->data, R"({"playedValue":1})");
}

TEST_P(MatchPlayTest, APrivateRoomOfTwoPlaysToTheEndAndTheWinnerTakesThePotThroughTheLedger) {
    auto host = SignedIn("9000000003");
    auto guest = SignedIn("9000000004");
    host->Send("Room", R"({"play_friends":"yes","room":"24680","player_count":"2","entry":"10"})");
    ASSERT_TRUE(host->WaitFor("RoomNotAvailable", 2s));
    guest->Send("Room", R"({"play_friends":"yes","join":"yes","room":"24680"})");
    ASSERT_TRUE(PlayBoth(*host, Email("9000000003"), *guest, Email("9000000004")));

    EXPECT_EQ(host->Named("RoomConnected")[0].data, R"({"room":24680})");
    const auto details = host->Named("GameOverDetail");
    ASSERT_EQ(details.size(), 2u);
    const bool hostWon = Int(details[0], "seat") == host->seat;
    SocketPlayer& winner = hostWon ? *host : *guest;
    SocketPlayer& loser = hostWon ? *guest : *host;
    auto cash = winner.Named("Updated_Cash").empty() ? winner.WaitFor("Updated_Cash", 2s) : winner.Named("Updated_Cash")[0];
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->data, R"({"cash":20})");
    EXPECT_TRUE(loser.Named("Updated_Cash").empty());

    const std::string winnerEmail = Email(hostWon ? "9000000003" : "9000000004");
    const auto books = OnIo([&] {
        Store& store = server_->services().store();
        const auto account = FindAccount(store, winnerEmail);
        return std::array<Paise, 4>{account->cash, LedgerSum(store, account->id, Purse::Cash), account->chips,
                                    LedgerSum(store, account->id, Purse::Chips)};
    });
    EXPECT_EQ(books[0], 2000);
    EXPECT_EQ(books[1], books[0]) << "the winnings and their ledger agree";
    EXPECT_EQ(books[2], 4000) << "the sign-up bonus less the entry";
    EXPECT_EQ(books[3], books[2]);
}

TEST_P(MatchPlayTest, TwoPeopleAndBotsPlayATournamentAndThePrizesOfTheirRanksReachTheirWinnings) {
    const std::string emails[] = {Email("9000000007"), Email("9000000008")};
    auto anna = SignedIn("9000000007");
    auto ben = SignedIn("9000000008");
    for (auto* p : {anna.get(), ben.get()}) {
        p->Send("AddUserTournaments", R"({"tournamentID":"t1","avatarStr":""})");
        ASSERT_TRUE(p->WaitFor("Updated_Chips", 2s)) << "the entry fee was taken";
    }
    now_ += 21;  // the start is due: the lobby's next tick seats the table
    ASSERT_TRUE(PlayBoth(*anna, emails[0], *ben, emails[1]));

    EXPECT_EQ(Int(anna->Named("YOU")[0], "player_count"), 4);
    const auto details = anna->Named("GameOverDetail");
    ASSERT_EQ(details.size(), 4u);
    const Paise prizes[] = {4000, 3000, 2000, 1000};
    SocketPlayer* players[] = {anna.get(), ben.get()};
    for (int i = 0; i < 2; ++i) {
        int rank = 0;
        while (rank < 4 && Int(details[rank], "seat") != players[i]->seat) ++rank;
        ASSERT_LT(rank, 4);
        const auto books = OnIo([&] {
            Store& store = server_->services().store();
            const auto account = FindAccount(store, emails[i]);
            return std::array<Paise, 3>{account->cash, LedgerSum(store, account->id, Purse::Cash),
                                        LedgerSum(store, account->id, Purse::Chips) - account->chips};
        });
        EXPECT_EQ(books[0], prizes[rank]) << "rank " << rank + 1;
        EXPECT_EQ(books[1], books[0]) << "the winnings and their ledger agree";
        EXPECT_EQ(books[2], 0) << "the chips and their ledger agree";
        auto cash = players[i]->Named("Updated_Cash").empty() ? players[i]->WaitFor("Updated_Cash", 2s)
                                                              : players[i]->Named("Updated_Cash")[0];
        ASSERT_TRUE(cash);
        EXPECT_EQ(net::JsonArgs::Parse(cash->data)->Double("cash") * 100, prizes[rank]);
    }
}

TEST_P(MatchPlayTest, AVanishedPlayersTableNeverHoldsAnother) {
    auto silent = SignedIn("9000000005");  // asks for a table, then never reads or answers
    auto active = SignedIn("9000000006");
    silent->Send("StartGame");
    std::this_thread::sleep_for(1500ms);
    const auto asked = std::chrono::steady_clock::now();
    active->Send("StartGame");
    ASSERT_TRUE(active->PlayToGameOver(Email("9000000006"), 30s));
    // The search, the start and the clock, and nothing of the silent table's waits.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 16s);
    EXPECT_EQ(Int(active->Named("YOU")[0], "seat"), 0) << "a table of its own";
}

TEST_P(MatchPlayTest, TwoRoomsPlayedAtOnceEachPayTheirOwnPotOnce) {
    // Links alternate between the connection threads: each room's host, and so its match, on
    // one of them, each guest on the other.
    const std::string mobiles[] = {"9000000011", "9000000012", "9000000013", "9000000014"};
    std::vector<std::unique_ptr<SocketPlayer>> p;
    for (const auto& m : mobiles) p.push_back(SignedIn(m));
    p[0]->Send("Room", R"({"play_friends":"yes","room":"11111","player_count":"2","entry":"10"})");
    p[1]->Send("Room", R"({"play_friends":"yes","room":"22222","player_count":"2","entry":"10"})");
    ASSERT_TRUE(p[0]->WaitFor("RoomNotAvailable", 2s));
    ASSERT_TRUE(p[1]->WaitFor("RoomNotAvailable", 2s));
    p[2]->Send("Room", R"({"play_friends":"yes","join":"yes","room":"11111"})");
    p[3]->Send("Room", R"({"play_friends":"yes","join":"yes","room":"22222"})");
    std::atomic<int> over{0};
    std::vector<std::thread> plays;
    for (int i = 0; i < 4; ++i)
        plays.emplace_back([&, i] { over += p[i]->PlayToGameOver(Email(mobiles[i]), 30s); });
    for (auto& t : plays) t.join();
    ASSERT_EQ(over, 4);

    for (int room = 0; room < 2; ++room) {
        SocketPlayer& host = *p[room];
        SocketPlayer& guest = *p[room + 2];
        EXPECT_EQ(host.Named("RoomConnected")[0].data, room == 0 ? R"({"room":11111})" : R"({"room":22222})");
        ASSERT_EQ(host.Named("GameOverDetail").size(), 2u);
        EXPECT_EQ(host.Named("GameOverDetail")[0].data, guest.Named("GameOverDetail")[0].data) << "one match for both";
        SocketPlayer& winner = Int(host.Named("GameOverDetail")[0], "seat") == host.seat ? host : guest;
        auto cash = winner.Named("Updated_Cash").empty() ? winner.WaitFor("Updated_Cash", 2s) : winner.Named("Updated_Cash")[0];
        ASSERT_TRUE(cash) << "room " << room;
        EXPECT_EQ(cash->data, R"({"cash":20})");
    }
    const auto prizes = OnIo([&] {
        auto st = server_->services().store().Prepare("SELECT COUNT(*), COUNT(DISTINCT reference) FROM ledger WHERE reason = 'prize'");
        st.Next();
        return std::pair{st.Int(0), st.Int(1)};
    });
    EXPECT_EQ(prizes.first, 2) << "one prize per room";
    EXPECT_EQ(prizes.second, 2) << "each naming its own match";
    ExpectLedgersMatchBalances();
}

TEST_P(MatchPlayTest, ASeatCutMidTurnIsTakenBackOnANewLinkAndPlayedToTheEnd) {
    auto anna = SignedIn("9000000021");
    auto ben = SignedIn("9000000022");
    anna->Send("Room", R"({"play_friends":"yes","room":"33333","player_count":"2","entry":"10"})");
    ASSERT_TRUE(anna->WaitFor("RoomNotAvailable", 2s));
    ben->Send("Room", R"({"play_friends":"yes","join":"yes","room":"33333"})");
    // Anna's link is cut as her first turn is offered, before she rolls.
    const std::string annaEmail = Email("9000000021");
    ASSERT_TRUE(anna->WaitFor("RoomConnected", 2s));
    anna->Send("PlayerJoin", R"({"email":")" + annaEmail + R"(","avatarStr":""})");
    std::thread benPlays([&] { ben->PlayToGameOver(Email("9000000022"), 40s); });
    std::optional<test::Received> you;
    while (!you || net::JsonArgs::Parse(you->data)->String("email") != annaEmail) {
        you = anna->WaitFor("YOU", 3s);
        ASSERT_TRUE(you);
    }
    const int seat = Int(*you, "seat");
    ASSERT_TRUE(anna->WaitFor(seat == 0 ? "StartPlay" : "StartPlay2", 5s));
    anna.reset();

    // Back on a new link: with the one between, the round robin puts it on the connection thread
    // that is not the match's.
    SocketPlayer between(server_->port());
    auto back = SignedInAgain("9000000021");
    back->Send("JoinSocket", R"({"email":")" + annaEmail + R"("})");
    auto active = back->WaitFor("SocketActive", 3s);
    ASSERT_TRUE(active);
    EXPECT_EQ(Int(*active, "gameOver"), 0) << active->data;
    EXPECT_FALSE(back->Named("SaveSocket").empty()) << "the seat's answer comes before its board";
    back->seat = seat;
    ASSERT_TRUE(back->PlayToGameOver(annaEmail, 40s));
    benPlays.join();
    EXPECT_FALSE(back->Named("DiceArranged").empty()) << "the board was sent again";
    EXPECT_FALSE(back->Named("MoveDice").empty());
    EXPECT_EQ(back->Named("GameOverDetail").size(), 2u);
    ExpectLedgersMatchBalances();
}

INSTANTIATE_TEST_SUITE_P(Threads, MatchPlayTest, ::testing::Values(std::size_t{1}, std::size_t{3}),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "ThreeThreads"; });

}  // namespace
}  // namespace vd::server
