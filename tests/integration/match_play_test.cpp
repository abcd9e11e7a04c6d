// The match engine on the real transport, played by protocol-level players over loopback:
// quick play filling with bots, whole matches to "GameOver", tables that do not wait on each
// other, and the requests quick play turns down.

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/socket_player.h"
#include "server/matches.h"
#include "server/quick_play.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using test::SocketPlayer;

// Accounts by connection: "SignIn" {"email"} binds one, standing in for the real sign-in.
class SignedInAccounts final : public MatchServices {
public:
    void Bind(ConnectionId c, std::string email) {
        std::lock_guard lock(mutex_);
        accounts_[c] = std::move(email);
    }
    std::optional<TablePlayer> AccountOf(ConnectionId c) override {
        std::lock_guard lock(mutex_);
        auto it = accounts_.find(c);
        if (it == accounts_.end()) return std::nullopt;
        return TablePlayer{c, it->second, "Player " + it->second.substr(0, 1), ""};
    }
    std::optional<std::map<std::string, double>> SettleMatch(const std::string&, const std::vector<Prize>& prizes,
                                                             const std::vector<std::string>& players) override {
        std::lock_guard lock(mutex_);
        std::map<std::string, double> out;
        for (const Prize& p : prizes) out[p.email] = cash_[p.email] += p.amount;
        for (const std::string& e : players) ++played_[e];
        settlements_.push_back(players);
        return out;
    }
    int PlayedCount(const std::string& email) override {
        std::lock_guard lock(mutex_);
        return played_[email];
    }
    std::vector<std::vector<std::string>> settlements() {
        std::lock_guard lock(mutex_);
        return settlements_;
    }

private:
    std::mutex mutex_;
    std::map<ConnectionId, std::string> accounts_;
    std::map<std::string, double> cash_;
    std::map<std::string, int> played_;
    std::vector<std::vector<std::string>> settlements_;
};

MatchSettings Quick() {
    MatchSettings s;
    s.durationSeconds = 5;
    s.turnSeconds = 3;
    s.skipsOut = 3;
    s.searchSeconds = 1;
    s.botMinDelayMs = 5;
    s.botMaxDelayMs = 20;
    s.pacing.answerWait = 1000ms;
    s.pacing.startPause = 50ms;
    s.pacing.stepForward = 2ms;
    s.pacing.stepBack = 1ms;
    s.pacing.settle = 10ms;
    return s;
}

class MatchPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        matches_ = std::make_unique<Matches>(transport_, accounts_, random_, Quick());
        quick_ = std::make_unique<QuickPlay>(transport_, *matches_, accounts_);
        transport_.On("SignIn", [this](const Event& e) {
            if (auto args = net::JsonArgs::Parse(e.data)) accounts_.Bind(e.from, args->String("email"));
        });
        matches_->Install();
        quick_->Install();
        std::string error;
        ASSERT_TRUE(transport_.Start(&error)) << error;
    }
    void TearDown() override { transport_.Stop(); }

    std::unique_ptr<SocketPlayer> SignedIn(const std::string& email) {
        auto p = std::make_unique<SocketPlayer>(transport_.port());
        EXPECT_TRUE(p->joined());
        p->Send("SignIn", R"({"email":")" + email + R"("})");
        return p;
    }
    // Runs `task` on the io thread and waits for its result.
    template <class F>
    auto OnIo(F task) {
        std::promise<decltype(task())> done;
        auto result = done.get_future();
        transport_.Post([&] { done.set_value(task()); });
        return result.get();
    }

    SignedInAccounts accounts_;
    SecureRandom random_;
    Transport transport_;
    std::unique_ptr<Matches> matches_;
    std::unique_ptr<QuickPlay> quick_;
};

TEST_F(MatchPlayTest, TwoPeopleInQuickPlayMeetBotsAfterTheSearchAndPlayToTheEnd) {
    auto anna = SignedIn("anna@v");
    auto ben = SignedIn("ben@v");
    const auto asked = std::chrono::steady_clock::now();
    anna->Send("StartGame");
    ben->Send("StartGame");

    bool annaDone = false;
    std::thread annaPlays([&] { annaDone = anna->PlayToGameOver("anna@v", 20s); });
    const bool benDone = ben->PlayToGameOver("ben@v", 20s);
    annaPlays.join();
    ASSERT_TRUE(annaDone && benDone);

    // The table waited for people for the whole search, then took two bots.
    ASSERT_FALSE(ben->Named("RoomConnected").empty());
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_NE(anna->seat, ben->seat);
    const auto joins = ben->Named("PlayerJoin");
    ASSERT_EQ(joins.size(), 4u);
    int bots = 0;
    for (const auto& j : joins) bots += net::JsonArgs::Parse(j.data)->Int("bot") != 0;
    EXPECT_EQ(bots, 2);
    EXPECT_EQ(net::JsonArgs::Parse(ben->Named("YOU")[0].data)->Int("player_count"), 4);
    EXPECT_EQ(ben->Named("GameOverDetail").size(), 4u);
    EXPECT_FALSE(ben->Named("tTimer").empty());
    EXPECT_FALSE(ben->Named("MoveDice").empty());

    // The count of finished matches answers the client's "Played".
    auto played = ben->Named("Played").empty() ? ben->WaitFor("Played", 2s) : ben->Named("Played")[0];
    ASSERT_TRUE(played);
    EXPECT_EQ(played->data, R"({"playedValue":1})");
    const auto settled = accounts_.settlements();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_THAT(settled[0], ::testing::UnorderedElementsAre("anna@v", "ben@v"));
}

TEST_F(MatchPlayTest, AVanishedPlayersTableNeverHoldsAnother) {
    auto silent = SignedIn("silent@v");  // never reads, never answers
    auto active = SignedIn("active@v");
    silent->Send("StartGame");
    std::this_thread::sleep_for(1500ms);  // its table is made with bots and starts waiting on it
    const auto asked = std::chrono::steady_clock::now();
    active->Send("StartGame");
    ASSERT_TRUE(active->PlayToGameOver("active@v", 15s));
    // The search, the seating and the clock, with no wait for the silent player's turns.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s);
    // The silent table plays on by itself, its turns skipped, until its own clock ends it.
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (OnIo([&] { return matches_->running(); }) != 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(OnIo([&] { return matches_->running(); }), 0u);
}

TEST_F(MatchPlayTest, QuickPlayTurnsDownWhoCannotBeSeated) {
    auto seated = SignedIn("seated@v");
    seated->Send("StartGame");
    ASSERT_TRUE(seated->WaitFor("RoomConnected", 3s));
    seated->Send("StartGame");  // already at a table: no table can be made
    EXPECT_TRUE(seated->WaitFor("NoOtherPlayer", 2s));

    auto stranger = std::make_unique<SocketPlayer>(transport_.port());
    stranger->Send("StartGame");  // not signed in: no search, no answer
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(OnIo([&] { return quick_->waiting(); }), 0u);

    TableRequest room;
    room.kind = TableRequest::Kind::PrivateRoom;
    room.seats = 2;
    room.bots = false;
    room.people.push_back({99, "x@v", "X", ""});
    EXPECT_FALSE(OnIo([&] { return matches_->StartMatch(room); })) << "a private room plays only when full";
}

TEST_F(MatchPlayTest, LeavingTheSearchOrTheTableFreesThePlayer) {
    auto anna = SignedIn("anna@v");
    anna->Send("StartGame");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(OnIo([&] { return quick_->waiting(); }), 1u);
    anna->Send("RemoveUser", "{}");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(OnIo([&] { return quick_->waiting(); }), 0u);

    anna->Send("StartGame");
    ASSERT_TRUE(anna->WaitFor("StartPlay", 5s));
    anna->Send("RemoveUser", "{}");
    std::this_thread::sleep_for(100ms);
    // Left alone with bots, the match is over, and Anna may search again.
    EXPECT_EQ(OnIo([&] { return matches_->running(); }), 0u);
    anna->Send("StartGame");
    EXPECT_TRUE(anna->WaitFor("RoomConnected", 3s));
}

}  // namespace
}  // namespace vd::server
