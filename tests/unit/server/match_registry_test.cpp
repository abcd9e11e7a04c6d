// The running matches as the server's match host and the router of the match events, and
// quick play's search, driven through the server's dispatcher on a manual clock.

#include "server/match/matches.h"
#include "server/match/quick_play.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "unit/server/match_fixture.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using test::Args;

// Tests the registry of running matches and the quick play search through the same dispatcher that
// client events take. SignIn gives a connection its session and account, Send passes an event in,
// and StartMatch seats a table directly where no search is needed. Delayed work, such as search
// timers and turns, runs only when a test calls Advance on the manual link, so a test can stop
// just before or exactly at a deadline. Results are read from the messages recorded on the link,
// the log lines and the settlements kept by the in-memory services.
class MatchRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        vd::log::SetCapture([this](std::string_view, std::string_view line) { log_.emplace_back(line); });
        // Set before the registry is built, since the settings are passed to it there.
        settings_.searchSeconds = 5;
        matches_ = std::make_unique<Matches>(link_, services_, random_, settings_);
        // Needs the registry to exist already, because a finished search starts its match there.
        quick_ = std::make_unique<QuickPlay>(link_, *matches_, services_);
        matches_->Register(dispatcher_);
        quick_->Register(dispatcher_);
    }
    void TearDown() override { vd::log::SetCapture(nullptr); }

    // Two separate facts: the session says which account the connection has, and the services say
    // who that account is. A test that wants an unreadable account calls Bind alone.
    void SignIn(ConnectionId c, const std::string& email) {
        sessions_.Bind(c, email);
        services_.accounts[c] = TablePlayer{c, email, "Name of " + email, ""};
    }
    void Send(ConnectionId c, std::string_view name, std::string_view data = "") { dispatcher_.Handle(c, name, data); }
    // On one thread the answer comes at once, before the board.
    Rejoined Rejoin(std::string_view email, ConnectionId c) {
        Rejoined got;
        bool answered = false;
        // The callback writes to locals of this function, which works because the answer comes
        // before Rejoin returns; the check on `answered` holds it to that.
        matches_->Rejoin(email, c, [&](Rejoined where) {
            got = where;
            answered = true;
            EXPECT_TRUE(link_.NamesTo(c).empty() || where.state != Rejoined::State::Playing) << "the answer before the board";
        });
        EXPECT_TRUE(answered);
        return got;
    }
    // The emails have the form that SignIn is given in the tests, "p1@v" for connection 1, so
    // events and rejoins match the seats.
    TableRequest Table(int seats, std::vector<ConnectionId> people, bool bots = true) {
        TableRequest t;
        t.kind = TableRequest::Kind::Tournament;
        t.seats = seats;
        t.bots = bots;
        for (ConnectionId c : people) t.people.push_back({c, "p" + std::to_string(c) + "@v", "P", ""});
        return t;
    }
    // Counts the bots as one player was told of them, from the PlayerJoin messages with a non-zero
    // `bot`.
    int Bots(ConnectionId c) const {
        int bots = 0;
        for (const auto& j : link_.Named(c, "PlayerJoin")) bots += Args(j.data).Int("bot") != 0;
        return bots;
    }
    bool Logged(std::string_view part) const {
        return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    MatchSettings settings_ = test::TestSettings();
    test::ManualLink link_;
    test::ScriptedRandom random_;
    test::MemoryServices services_;
    SessionRegistry sessions_;
    Dispatcher dispatcher_{sessions_};
    std::unique_ptr<Matches> matches_;
    std::unique_ptr<QuickPlay> quick_;
    std::vector<std::string> log_;
};

TEST_F(MatchRegistryTest, TablesThatCannotBePlayedAreTurnedDown) {
    // Seats connection 7 first, so that the last case below has somebody busy to ask for.
    ASSERT_TRUE(matches_->StartMatch(Table(2, {7})));
    struct Case {
        const char* what;
        TableRequest table;
    } cases[] = {
        {"three seats", Table(3, {1})},
        {"nobody", Table(4, {})},
        {"more people than seats", Table(2, {1, 2, 3})},
        {"empty seats and no bots", Table(2, {1}, false)},
        {"one link twice", Table(4, {1, 1})},
        {"nobody on a link", Table(4, {0, 0})},
        {"nobody free: the one link is at a table", Table(4, {7})},
    };
    // Each refused request has one thing wrong with it. Connection 0 stands for a person without a
    // link, so two of them are not taken for one link used twice.
    for (Case& c : cases) EXPECT_FALSE(matches_->StartMatch(std::move(c.table))) << c.what;
    // Two people for two seats would make a playable table; the negative prize is the sole reason
    // to refuse it.
    TableRequest badPrize = Table(2, {1, 2}, false);
    badPrize.prizes = {-5};
    EXPECT_FALSE(matches_->StartMatch(std::move(badPrize)));
    // Just the table of connection 7 is running, so the refusals left no match behind.
    EXPECT_EQ(matches_->running(), 1u);

    TableRequest room = Table(2, {1, 2}, false);
    room.kind = TableRequest::Kind::PrivateRoom;
    room.room = 48213;
    room.prizes = {18.5};
    ASSERT_TRUE(matches_->StartMatch(std::move(room)));
    EXPECT_EQ(link_.Named(1, "RoomConnected")[0].data, R"({"room":48213})");
    EXPECT_EQ(Bots(1), 0);

    // Someone busy at another table keeps the new seat, without a link.
    const std::size_t seventh = link_.To(7).size();
    // Connection 7 alone was not enough for a table, but with connection 3 free the match can
    // start. The unchanged message count shows that 7 hears nothing of it.
    ASSERT_TRUE(matches_->StartMatch(Table(4, {3, 7})));
    EXPECT_EQ(link_.Named(3, "RoomConnected").size(), 1u);
    EXPECT_EQ(link_.To(7).size(), seventh);
    // The first table, the private room and this one.
    EXPECT_EQ(matches_->running(), 3u);
}

TEST_F(MatchRegistryTest, EventsReachTheMatchThatSeatsTheConnectionFromItsOwnAccountOnly) {
    SignIn(1, "p1@v");
    SignIn(2, "p2@v");
    ASSERT_TRUE(matches_->StartMatch(Table(2, {1, 2}, false)));
    Send(2, "PlayerJoin", R"({"email":"p1@v","avatarStr":""})");  // someone else's key
    EXPECT_TRUE(Logged("the email is not the connection's account"));
    // This refusal must not count as the player's answer, since the corrected PlayerJoin that
    // follows is still accepted.
    Send(1, "PlayerJoin", R"({"email":"p1@v","name":"P","avatarStr":"<svg onload=x>"})");
    EXPECT_TRUE(Logged("PlayerJoin from connection 1 refused: bad email or avatarStr field"));
    Send(1, "PlayerJoin", R"({"email":"p1@v","name":"P","avatarStr":"QUJD"})");
    Send(2, "PlayerJoin", R"({"email":"p2@v"})");
    ASSERT_EQ(link_.Named(2, "YOU").size(), 1u) << "both answered: seating needs no wait";
    // The avatar of the other player arrives as it was sent.
    EXPECT_EQ(Args(link_.Named(2, "PlayerJoin")[0].data).String("avatarStr"), "QUJD");
    link_.Advance(settings_.pacing.startPause);

    Send(3, "CLICK");  // not signed in
    EXPECT_TRUE(Logged("the connection has not signed in"));
    // Signing in moves the refusal on to the next check: the connection now has an account but no
    // seat.
    SignIn(3, "p3@v");
    Send(3, "CLICK");
    EXPECT_TRUE(Logged("CLICK from connection 3 refused: not at a table"));
    EXPECT_TRUE(link_.Named(1, "CLICK").empty());

    // Scripted just before the roll, so this is the die that the next CLICK draws.
    random_.dice = {3};
    Send(1, "CLICK");
    // There is no token 9. The refusal leaves the roll open, so the valid choice after it still
    // goes through.
    Send(1, "SelectDice", R"({"select_dice":"9"})");
    EXPECT_TRUE(Logged("refused SelectDice from connection 1: a move the rules forbid"));
    Send(1, "SelectDice", R"({"select_dice":"3","email":""})");
    ASSERT_EQ(link_.Named(2, "MoveDice").size(), 1u);
    // The client numbers its tokens from 1 and the message to the table from 0, so "3" comes out
    // as 2.
    EXPECT_EQ(Args(link_.Named(2, "MoveDice")[0].data).Int("diceSelectValue"), 2);
}

TEST_F(MatchRegistryTest, LeavingOrLosingTheLinkFreesTheConnectionAndAFinishedMatchIsForgotten) {
    SignIn(1, "p1@v");
    SignIn(2, "p2@v");
    ASSERT_TRUE(matches_->StartMatch(Table(4, {1, 2})));
    // A lost link stops counting as playing at once, but the seat stays in the match, unlike after
    // RemoveUser, by which the player gives up.
    Send(2, "disconnect");
    EXPECT_FALSE(matches_->Playing(2));
    EXPECT_TRUE(matches_->Playing(1));
    EXPECT_EQ(matches_->running(), 1u) << "a lost link keeps its seat";
    Send(1, "RemoveUser", "{}");
    EXPECT_FALSE(matches_->Playing(1));
    link_.Advance(1ms);
    EXPECT_EQ(matches_->running(), 1u) << "the lost link's turns have yet to run out";
    // Ninety seconds is far short of the 600-second match of TestSettings, so the match ends
    // because nobody is left and not because its time is up.
    link_.Advance(90s);
    EXPECT_EQ(matches_->running(), 0u) << "with no person left in play, the match ended and is forgotten";
    ASSERT_EQ(services_.settled.size(), 1u);

    // Written after the settlement, which also raises this count, so the reply has a known value.
    services_.played["p1@v"] = 4;
    Send(1, "Played", R"({"email":"p1@v"})");
    EXPECT_EQ(link_.Named(1, "Played").back().data, R"({"playedValue":4})");
    Send(1, "Played", R"({"email":"p2@v"})");
    EXPECT_EQ(link_.Named(1, "Played").size(), 1u) << "another account's count is not told";
}

TEST_F(MatchRegistryTest, APlayerBackOnANewLinkTakesTheSeatAndTheBoardAndAMatchThatEndedMeanwhileSaysSoOnce) {
    SignIn(1, "p1@v");
    SignIn(2, "p2@v");
    ASSERT_TRUE(matches_->StartMatch(Table(2, {1, 2}, false)));
    Send(1, "PlayerJoin", R"({"email":"p1@v"})");
    Send(2, "PlayerJoin", R"({"email":"p2@v"})");
    link_.Advance(settings_.pacing.startPause);
    Send(1, "disconnect");
    // Taken after the disconnect, as the mark against which any later message to the old link
    // would show.
    const std::size_t oldHad = link_.To(1).size();

    // A new connection number with the same account; the seat is found by the email.
    SignIn(5, "p1@v");
    const Rejoined back = Rejoin("p1@v", 5);
    EXPECT_EQ(back.state, Rejoined::State::Playing);
    EXPECT_EQ(back.currPlay, 0);
    std::vector<std::string> names = link_.NamesTo(5);
    EXPECT_EQ(std::count(names.begin(), names.end(), "DiceArranged"), 2);
    // Two seats with four tokens each.
    EXPECT_EQ(std::count(names.begin(), names.end(), "SplitDice"), 8);
    // It is seat 0's turn, so the board alone is not enough: without this message the returned
    // player could not roll.
    EXPECT_EQ(link_.Named(5, "ReButtonEnable").back().data, R"({"currPlay":0})") << "its dice button again";

    // The roll proves the takeover: the match accepts it from connection 5 and sends the result to
    // both players.
    random_.dice = {2};
    Send(5, "CLICK");
    EXPECT_EQ(link_.Named(2, "CLICKOUT").size(), 1u);
    EXPECT_EQ(link_.Named(5, "CLICKOUT").size(), 1u);
    EXPECT_EQ(link_.To(1).size(), oldHad) << "the old link hears nothing more";
    EXPECT_EQ(Rejoin("p9@v", 6).state, Rejoined::State::None);

    Send(2, "disconnect");
    Send(5, "RemoveUser", "{}");  // Ben is away, Anna gives up: the match is over
    // The first question uses up the news that the match is over; the same question again finds
    // nothing.
    EXPECT_EQ(Rejoin("p2@v", 7).state, Rejoined::State::Over);
    EXPECT_EQ(Rejoin("p2@v", 7).state, Rejoined::State::None) << "told once";
}

TEST_F(MatchRegistryTest, QuickPlayWaitsForPeopleThenFillsWithBots) {
    SignIn(1, "p1@v");
    SignIn(2, "p2@v");
    Send(1, "StartGame");
    // The search lasts five seconds. The first began at 0 and the second at 2, so 3 more seconds
    // bring the first to its end while the second has 2 left.
    link_.Advance(2s);
    Send(2, "StartGame");
    Send(2, "StartGame");  // a second tap does not search twice
    EXPECT_EQ(quick_->waiting(), 2u);
    // Stops one millisecond short of the deadline to show that nobody is seated early.
    link_.Advance(3s - 1ms);
    EXPECT_TRUE(link_.Named(1, "RoomConnected").empty());
    link_.Advance(1ms);  // the first searcher's time is up: both are seated, with two bots
    EXPECT_EQ(quick_->waiting(), 0u);
    ASSERT_EQ(link_.Named(2, "RoomConnected").size(), 1u);
    // Nobody sends PlayerJoin here, so seating waits out the full answer time. Two people in four
    // seats then leave room for two bots.
    link_.Advance(settings_.pacing.answerWait);
    EXPECT_EQ(Bots(1), 2);
    EXPECT_EQ(Args(link_.Named(1, "YOU")[0].data).Int("player_count"), 4);
    // Seats count from 0 in the order of searching, so the second searcher has seat 1.
    EXPECT_EQ(Args(link_.Named(2, "YOU")[0].data).Int("seat"), 1);
    link_.Advance(5s);
    EXPECT_EQ(link_.Named(2, "RoomConnected").size(), 1u) << "the second searcher's own timer finds nobody";
}

TEST_F(MatchRegistryTest, FourSearchersPlayTogetherAtOnceAndLeaversAreNotSeated) {
    for (ConnectionId c = 1; c <= 5; ++c) SignIn(c, "p" + std::to_string(c) + "@v");
    Send(5, "StartGame");
    // Connection 5 leaves before the others come. Were it still waiting, connection 3 would
    // complete the four and connection 4 would be left searching.
    Send(5, "RemoveUser", "{}");  // gave up the search
    // The clock stands still through these calls, so the fourth request itself must start the
    // match.
    for (ConnectionId c = 1; c <= 4; ++c) Send(c, "StartGame");
    EXPECT_EQ(quick_->waiting(), 0u);
    EXPECT_EQ(link_.Named(4, "RoomConnected").size(), 1u) << "no wait once four are there";
    EXPECT_TRUE(link_.Named(5, "RoomConnected").empty());
    link_.Advance(settings_.pacing.answerWait);
    EXPECT_EQ(Bots(1), 0);

    Send(3, "StartGame");  // already at a table
    EXPECT_EQ(link_.Named(3, "NoOtherPlayer").size(), 1u);
    // Longer than a whole search, so any timer left over from connection 5 has run out without
    // seating it.
    link_.Advance(10s);
    EXPECT_TRUE(link_.Named(5, "RoomConnected").empty());
}

// Every "StartGame" that starts no search is answered, so the client's search panel never waits
// on silence; a second request while searching is the same search.
TEST_F(MatchRegistryTest, ARefusedSearchIsAnsweredWithNoOtherPlayer) {
    Send(7, "StartGame");  // not signed in
    EXPECT_EQ(link_.Named(7, "NoOtherPlayer").size(), 1u);
    EXPECT_EQ(quick_->waiting(), 0u);

    // Bound without an entry in the services' accounts, which makes the account lookup return
    // nothing.
    sessions_.Bind(8, "gone@v");  // signed in, but the account cannot be read
    Send(8, "StartGame");
    EXPECT_EQ(link_.Named(8, "NoOtherPlayer").size(), 1u);

    SignIn(1, "p1@v");
    Send(1, "StartGame");
    Send(1, "StartGame");
    // The repeat gets no refusal, since that would close a search which is still running.
    EXPECT_TRUE(link_.Named(1, "NoOtherPlayer").empty()) << "still the one search";
    EXPECT_EQ(quick_->waiting(), 1u);
}

// Two desks, each on a link of its own (run here on one thread): the game's side keeps who sits
// where without asking a desk, passes each event to the desk that seats its connection, and
// learns of each end from its desk.
TEST_F(MatchRegistryTest, TablesOnTwoDesksKeepTheirOwnSeatsEventsAndEnds) {
    // Has its own clock and messages, so it shows which desk handled a table.
    test::ManualLink second;
    // The last argument picks the desk from a connection number: even gives 0, which is link_, and
    // odd gives 1, which is `second`.
    Matches two(link_, {&link_, &second}, services_, random_, settings_, [](ConnectionId c) { return c % 2; });
    // A dispatcher of its own, because the fixture's already passes these events to another
    // registry.
    Dispatcher dispatcher(sessions_);
    two.Register(dispatcher);
    for (ConnectionId c = 1; c <= 4; ++c) SignIn(c, "p" + std::to_string(c) + "@v");
    ASSERT_TRUE(two.StartMatch(Table(2, {2, 4}, false)));  // first link even: the first desk
    ASSERT_TRUE(two.StartMatch(Table(2, {1, 3}, false)));  // odd: the second
    EXPECT_EQ(link_.Named(2, "RoomConnected").size(), 1u);
    EXPECT_EQ(second.Named(1, "RoomConnected").size(), 1u);
    EXPECT_TRUE(second.Named(2, "RoomConnected").empty());
    EXPECT_EQ(two.running(), 2u);

    for (ConnectionId c = 1; c <= 4; ++c)
        dispatcher.Handle(c, "PlayerJoin", R"({"email":"p)" + std::to_string(c) + R"(@v"})");
    EXPECT_EQ(link_.Named(4, "YOU").size(), 1u);
    EXPECT_EQ(second.Named(3, "YOU").size(), 1u);
    // Moves the second desk's clock alone; the match at the first desk stays in its start pause.
    second.Advance(settings_.pacing.startPause);
    random_.dice = {3};
    dispatcher.Handle(1, "CLICK", "");
    // Connection 3 shares the table of the roller and hears the roll, while the first desk's table
    // hears nothing.
    EXPECT_EQ(second.Named(3, "CLICKOUT").size(), 1u) << "the roll reached the second desk's match";
    EXPECT_TRUE(link_.Named(2, "CLICKOUT").empty());

    // The second desk's match ends (both leave); the first plays on.
    dispatcher.Handle(3, "disconnect", "");
    // With 3 disconnected, 1 giving up leaves no person in play, and the match ends without its
    // clock moving.
    dispatcher.Handle(1, "RemoveUser", "{}");
    EXPECT_EQ(two.running(), 1u);
    EXPECT_FALSE(two.Playing(1));
    EXPECT_TRUE(two.Playing(2));
    ASSERT_EQ(services_.settled.size(), 1u);
    // Match numbers run across both desks: this was the second match started, although the first
    // on its own desk.
    EXPECT_EQ(services_.settled[0].matchId, "m2");
    Rejoined rejoined;
    two.Rejoin("p3@v", 9, [&](Rejoined where) { rejoined = where; });
    EXPECT_EQ(rejoined.state, Rejoined::State::Over) << "its match ended while it was away";
    // The match of p4 goes on at the first desk, so the same question gets Playing and the new
    // connection takes the seat.
    two.Rejoin("p4@v", 10, [&](Rejoined where) { rejoined = where; });
    EXPECT_EQ(rejoined.state, Rejoined::State::Playing);
    EXPECT_TRUE(two.Playing(10));
    EXPECT_FALSE(link_.Named(10, "DiceArranged").empty()) << "the board from the first desk";
}

}  // namespace
}  // namespace vd::server
