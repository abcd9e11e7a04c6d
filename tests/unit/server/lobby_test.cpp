// The tournament lobby: its rows and countdowns, joining once with the fee in the ledger, the
// "starting" rows near the start, and the hand-over to the match engine or the refund.

#include <gmock/gmock.h>

#include "server/areas/lobby.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::ElementsAre;
using server::Paise;

// Drives the lobby through client events and server ticks while the tests set the clock `now` by
// hand, then reads what each connection was sent and what its chip balance became. A typical test
// sets `now`, joins with Join, moves `now` to or past a start and calls Tick, which hands the
// entries to the recording host or refunds them. Refresh asks for the rows as one player sees them
// and empties the recorded messages first, so earlier messages must be checked before it is
// called. The starts fall on multiples of the period, and kStart is a start of both test
// tournaments.
constexpr server::ConnectionId kAsha = 1, kRavi = 2, kMeera = 3;

// Money goes in as paise and reaches the client in units of a hundred: an entry of 1000 is shown
// as 10.
server::TournamentConfig Tournament(std::string id, std::string name, int players, Paise entry,
                                    std::vector<Paise> prizes, int minutes, bool bots) {
    server::TournamentConfig t;
    t.id = std::move(id);
    t.name = std::move(name);
    t.players = players;
    t.entry = entry;
    t.prizes = std::move(prizes);
    t.start_every_seconds = minutes * 60;
    t.bots = bots;
    return t;
}

class LobbyTest : public ServerTest {
protected:
    void SetUp() override {
        server::ServerConfig config;
        // The two differ in what the tests need: t1 has two seats, a fee, bots and a start every
        // 300 seconds; t2 has four seats, no fee, no bots and a start every 600 seconds.
        config.tournaments = {Tournament("t1", "1v1 Battle", 2, 1000, {1800}, 5, true),
                              Tournament("t2", "2 Winners", 4, 0, {500, 300}, 10, false)};
        Make(std::move(config));
        server->SetMatchHost(&host);
        Register(kAsha, "9876500001");
        Register(kRavi, "9876500002");
        Register(kMeera, "9876500003");
        // Drops what was sent during setup, so that exact lists of message names hold just what
        // the test itself caused.
        sink.sent.clear();
    }

    // The mobile must be the one registered on `from`, since the email is made from it. The points
    // sent are not what a join is judged by: Ravi sends the same "50" with 500 paise left and is
    // refused.
    void Join(server::ConnectionId from, std::string_view mobile, std::string_view tournament) {
        TestObject r;
        r.tournamentID = std::string(tournament);
        r.email = Email(mobile);
        r.name = "Player";
        r.points = "50";
        r.played = "0";
        Send(from, "AddUserTournaments", r);
    }
    // Gives the rows in the order they were sent; the last is the closing row, not a tournament.
    std::vector<net::JsonArgs> Rows(server::ConnectionId to) {
        std::vector<net::JsonArgs> out;
        for (const auto& s : sink.To(to, "GetDocuments")) out.push_back(*net::JsonArgs::Parse(s.data));
        return out;
    }
    std::vector<net::JsonArgs> Refresh(server::ConnectionId from) {
        sink.sent.clear();
        Send(from, "GetDocuments", TestObject{});
        return Rows(from);
    }

    // Keeps the tables handed over in `tables`; a test clears `accept` to make it decline.
    RecordingMatchHost host;
};

TEST_F(LobbyTest, OneRowPerTournamentWithItsCountdownThenTheClosingRow) {
    // Fifty seconds into both cycles: 300 - 50 = 250 gives "04:10", and 600 - 50 = 550 gives
    // "09:10".
    now = kStart + 50;
    const auto rows = Refresh(kAsha);
    // Fatal, because the checks below index up to rows[2].
    ASSERT_EQ(rows.size(), 3u);
    // The pool is the sum of the prizes, so 500 + 300 paise is shown as 8, and a prize place that
    // the tournament lacks reads as 0.
    struct Expect {
        const char* key;
        const char* first;
        const char* second;
    } expected[] = {
        {"tCount", "0", "1"},           {"status", "yes", "yes"},         {"running", "running", "running"},
        {"name", "1v1 Battle", "2 Winners"}, {"entry", "10", "0"},      {"chJoined", "no", "no"},
        {"chJoined2", "no", "no"},      {"pricePool", "18", "8"},         {"cMinutes", "04:10", "09:10"},
        {"cMinutes2", "250", "550"},    {"bot", "Yes", "No"},             {"realTotalPlayers", "0", "0"},
        {"tournamentID", "t1", "t2"},   {"firstprize", "18", "5"},        {"secondprize", "0", "3"},
        {"thirdprize", "0", "0"},       {"players", "2", "4"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(rows[0].String(e.key), e.first) << e.key;
        EXPECT_EQ(rows[1].String(e.key), e.second) << e.key;
    }
    // Raw compares the JSON text itself, so a quoted "10" would fail here.
    EXPECT_EQ(rows[0].Raw("entry"), "10") << "amounts are JSON numbers";
    EXPECT_EQ(rows[2].String("status"), "complete");
    // The tournament rows carry their index, 0 and 1; the closing row carries 2, the number of
    // tournaments.
    EXPECT_EQ(rows[2].Int("tCount"), 2);

    // The countdown runs down to the start and begins the next cycle after it.
    struct Tick {
        std::int64_t at;
        const char* t1;
    } ticks[] = {{kStart + 299, "00:01"}, {kStart + 300, "05:00"}, {kStart + 301, "04:59"}};
    // At the start itself the text is the full "05:00" and not "00:00", because the next start is
    // by then the one 300 seconds later.
    for (const auto& t : ticks) {
        now = t.at;
        EXPECT_EQ(Refresh(kAsha)[0].String("cMinutes"), t.t1);
    }
}

TEST_F(LobbyTest, WithBotsThePlayersShownFillTheEmptySeatsAsTheStartNears) {
    // The totals fit the people in plus the empty seats times the elapsed share of the cycle,
    // rounded to the nearest. With two seats empty, 2 * 74 / 300 is just under a half and adds
    // none, while 2 * 75 / 300 is a half and adds one. With Asha in, one seat is empty and the
    // half is reached at 150. The cases without her come first because nothing here takes her out
    // again.
    struct Case {
        std::int64_t elapsed;  // seconds into the five-minute cycle
        bool joined;           // Asha is in
        const char* total;     // shown for the two-seat tournament with bots
    } cases[] = {
        {0, false, "0"},   {74, false, "0"},  {75, false, "1"},  {299, false, "2"},
        {0, true, "1"},    {149, true, "1"},  {150, true, "2"},  {299, true, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed) + (c.joined ? " joined" : ""));
        now = kStart + c.elapsed;
        // Asha joins once, in the first case that needs her; the later cases find her entry still
        // there.
        if (c.joined && Refresh(kRavi)[0].String("realTotalPlayers") == "0") {
            // The join is made at the beginning of the cycle, while entries are open. No tick runs
            // between the cases, so she stays an entrant and is not seated.
            now = kStart;
            Join(kAsha, "9876500001", "t1");
            now = kStart + c.elapsed;
        }
        const auto rows = Refresh(kRavi);
        EXPECT_EQ(rows[0].String("totalPlayers"), c.total);
        EXPECT_EQ(rows[0].String("realTotalPlayers"), c.joined ? "1" : "0");
        EXPECT_EQ(rows[1].String("totalPlayers"), "0") << "no bots are shown where there are none";
    }
}

TEST_F(LobbyTest, JoiningTakesTheFeeOnceAndASecondJoinIsAlreadyJoined) {
    now = kStart + 10;
    Join(kAsha, "9876500001", "t1");
    // 5000 less the fee of 1000; the client is told the same balance as 40.
    EXPECT_EQ(Chips("9876500001"), 4000);
    EXPECT_EQ(sink.Last(kAsha, "Updated_Chips")->Double("chips"), 40);

    struct Case {
        const char* what;
        const char* tournament;
    } again[] = {{"the same tournament", "t1"}, {"another tournament", "t2"}};
    // The second tournament is free, so its unchanged balance proves little by itself. The refusal
    // shows in AlreadyJoined being the one message sent.
    for (const auto& c : again) {
        SCOPED_TRACE(c.what);
        sink.sent.clear();
        Join(kAsha, "9876500001", c.tournament);
        EXPECT_THAT(sink.NamesTo(kAsha), ElementsAre("AlreadyJoined"));
        EXPECT_EQ(Chips("9876500001"), 4000);
    }
    const auto rows = Refresh(kAsha);
    EXPECT_EQ(rows[0].String("chJoined"), "yes");
    EXPECT_EQ(rows[0].String("chJoined2"), "yes");
    EXPECT_EQ(rows[1].String("chJoined2"), "no");
    EXPECT_EQ(Refresh(kRavi)[0].String("realTotalPlayers"), "1");
    EXPECT_EQ(Refresh(kRavi)[0].String("chJoined"), "no") << "rows are per player";
    ExpectLedgerMatchesBalances();
}

TEST_F(LobbyTest, BadJoinsChangeNothing) {
    struct Case {
        const char* what;
        const char* tournament;
        const char* avatar;
    } cases[] = {
        {"no such tournament", "t9", ""},
        {"an avatar that is not Base64", "t1", "<script>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built by hand rather than with Join, which has no parameter for the avatar.
        TestObject r;
        r.tournamentID = c.tournament;
        r.email = Email("9876500001");
        r.avatarStr = c.avatar;
        Send(kAsha, "AddUserTournaments", r);
        EXPECT_EQ(Chips("9876500001"), 5000);
    }
    // Too little balance: refused, and the client hears the real balance.
    server->services().ApplyBalanceChange({Email("9876500002"), server::Purse::Chips, -4500, "test", ""});
    // Anything the balance change itself sent must go, or the exact list below could not be put
    // down to the join.
    sink.sent.clear();
    Join(kRavi, "9876500002", "t1");
    EXPECT_THAT(sink.NamesTo(kRavi), ElementsAre("Updated_Chips"));
    EXPECT_EQ(Chips("9876500002"), 500);
    EXPECT_EQ(Refresh(kRavi)[0].String("realTotalPlayers"), "0");
}

TEST_F(LobbyTest, TheJoinedPlayerGetsStartingRowsAsTheStartNears) {
    now = kStart + 200;
    Join(kAsha, "9876500001", "t1");
    // The extra row appears once 30 seconds or fewer are left: at 269 there are 31 and no such
    // row, at 270 there are 30. It comes directly after the row of the joined tournament and
    // pushes the other tournament to third place.
    struct Case {
        std::int64_t at;
        std::vector<std::string> running;  // of the rows before the closing one
        int secondsLeft;
    } cases[] = {
        {kStart + 269, {"running", "running"}, 31},
        {kStart + 270, {"running", "starting", "running"}, 30},
        {kStart + 292, {"running", "starting", "running"}, 8},
        {kStart + 299, {"running", "starting", "running"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        now = c.at;
        auto rows = Refresh(kAsha);
        rows.pop_back();
        std::vector<std::string> running;
        for (const auto& r : rows) running.push_back(r.String("running"));
        EXPECT_EQ(running, c.running);
        EXPECT_EQ(rows[0].Int("cMinutes2"), c.secondsLeft);
        // With three rows the middle one is the "starting" row, and it must count down to the same
        // start as the row above it.
        if (rows.size() == 3) {
            EXPECT_EQ(rows[1].Int("cMinutes2"), c.secondsLeft);
        }
    }
    // The tick pushes them too, to the player only.
    sink.sent.clear();
    now = kStart + 295;
    server->Tick();
    EXPECT_EQ(sink.Last(kAsha, "GetDocuments")->String("running"), "starting");
    EXPECT_EQ(sink.Last(kAsha, "GetDocuments")->Int("cMinutes2"), 5);
    // Ravi is registered but has not joined, so the tick has nothing to tell him.
    EXPECT_TRUE(sink.To(kRavi).empty());
}

// The row and the join agree on the start: entries close a few seconds before it, the row says
// so to those not in it, a join then is refused with a notice and takes nothing, and a join
// accepted just before is seated at the start its row showed, not the next one.
TEST_F(LobbyTest, EntriesCloseBeforeAStartAndAJoinIsForTheStartItsRowShowed) {
    // The last second in which a join is still taken; one second later, with exactly
    // kEntriesCloseSeconds left, entries are closed.
    now = kStart + 300 - server::kEntriesCloseSeconds - 1;
    EXPECT_EQ(Refresh(kRavi)[0].String("running"), "running");
    Join(kAsha, "9876500001", "t1");
    EXPECT_EQ(Chips("9876500001"), 4000) << "accepted";

    now = kStart + 300 - server::kEntriesCloseSeconds;
    EXPECT_EQ(Refresh(kRavi)[0].String("running"), "reconnect") << "shown closed to a player not in it";
    EXPECT_EQ(Refresh(kAsha)[0].String("running"), "running") << "the joined player's row stays";
    sink.sent.clear();
    Join(kRavi, "9876500002", "t1");
    EXPECT_THAT(sink.NamesTo(kRavi), ElementsAre("EntriesClosed"));
    EXPECT_EQ(Chips("9876500002"), 5000) << "no fee taken";

    // Only Asha's entry was accepted, so the table holds one person and leaves the other seat to a
    // bot.
    now = kStart + 300;
    server->Tick();
    ASSERT_EQ(host.tables.size(), 1u) << "seated at the start its row showed";
    ASSERT_EQ(host.tables[0].people.size(), 1u);
    EXPECT_EQ(host.tables[0].people[0].connection, kAsha);
    EXPECT_EQ(Refresh(kRavi)[0].String("running"), "running") << "open again for the next start";
    ExpectLedgerMatchesBalances();
}

TEST_F(LobbyTest, AtTheStartPeopleAreSeatedInTablesOfTheTournamentsSize) {
    // The order of the joins matters: tables fill in that order, so Asha and Ravi share the first
    // one and Meera is left for the second.
    Join(kAsha, "9876500001", "t1");
    Join(kRavi, "9876500002", "t1");
    Join(kMeera, "9876500003", "t1");
    now = kStart + 299;
    server->Tick();
    EXPECT_TRUE(host.tables.empty());
    now = kStart + 300;
    server->Tick();
    ASSERT_EQ(host.tables.size(), 2u);
    const auto& first = host.tables[0];
    EXPECT_EQ(first.kind, server::TableRequest::Kind::Tournament);
    EXPECT_EQ(first.tournamentID, "t1");
    EXPECT_EQ(first.seats, 2);
    // The request carries the amounts as the client shows them: 1000 paise is 10 and 1800 is 18.
    EXPECT_EQ(first.entry, 10);
    EXPECT_THAT(first.prizes, ElementsAre(18));
    EXPECT_TRUE(first.bots);
    ASSERT_EQ(first.people.size(), 2u);
    EXPECT_EQ(first.people[0].email, Email("9876500001"));
    EXPECT_EQ(first.people[0].connection, kAsha);
    // The name is that of the account, ending in the last four digits of the mobile, and not the
    // "Player" that the join sent.
    EXPECT_EQ(first.people[0].name, "Player 0001");
    EXPECT_EQ(first.people[1].email, Email("9876500002"));
    ASSERT_EQ(host.tables[1].people.size(), 1u) << "the odd one out gets a table of its own, with a bot";

    // The clock has not moved, so a second tick at the same start must find no entries left to
    // seat.
    server->Tick();
    EXPECT_EQ(host.tables.size(), 2u) << "a table is handed over once";
    Join(kAsha, "9876500001", "t1");
    // Two fees have been taken by now: 5000 - 1000 - 1000. The new entry is for the start at
    // kStart + 600.
    EXPECT_EQ(Chips("9876500001"), 3000) << "seated players may join the next start";
    ExpectLedgerMatchesBalances();
}

TEST_F(LobbyTest, WithoutAMatchEngineOrWhenItDeclinesTheEntriesAreRefunded) {
    // The first pass has no host at all and the second has one that says no; both must end in the
    // same refund.
    for (bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "declined" : "no engine");
        server->SetMatchHost(engine ? &host : nullptr);
        host.accept = false;
        // Made anew in each pass, so the line from the first refund cannot satisfy the check in
        // the second.
        LogLines log;
        // The beginning of the current five-minute cycle. The first pass leaves `now` at the
        // following start, so the second joins for the one after that.
        const std::int64_t cycle = now - now % 300;
        Join(kAsha, "9876500001", "t1");
        EXPECT_EQ(Chips("9876500001"), 4000);
        // Removes the balance sent at the join, so the one read below comes from the refund.
        sink.sent.clear();
        now = cycle + 300;
        server->Tick();
        EXPECT_EQ(Chips("9876500001"), 5000);
        EXPECT_EQ(sink.Last(kAsha, "Updated_Chips")->Double("chips"), 50);
        EXPECT_TRUE(log.Contains("refunded"));
        EXPECT_EQ(Refresh(kAsha)[0].String("chJoined"), "no") << "free to join again";
    }
    ExpectLedgerMatchesBalances();
}

TEST_F(LobbyTest, WithoutBotsALonePlayerHasNoOpponentAndIsRefunded) {
    Join(kAsha, "9876500001", "t2");
    // The first start of the ten-minute tournament. It has no bots to fill the table, so one
    // person is not enough for a match, although a host is there.
    now = kStart + 600;
    server->Tick();
    EXPECT_TRUE(host.tables.empty());
    EXPECT_THAT(sink.NamesTo(kAsha), ElementsAre("NoOtherPlayer"));  // free: no balance to push
}

TEST_F(LobbyTest, EntriesWhoseStartWasMissedAreRefundedNotStarted) {
    Join(kAsha, "9876500001", "t1");
    // One second beyond the lateness allowed. No tick ran in between, so the entry is still
    // waiting when this one finds it.
    now = kStart + 300 + server::kLateStartSeconds + 1;  // the server was down at the start
    server->Tick();
    EXPECT_TRUE(host.tables.empty());
    EXPECT_EQ(Chips("9876500001"), 5000);
}

TEST(LobbyClock, CountdownTextAndNextStart) {
    EXPECT_EQ(server::CountdownText(0), "00:00");
    EXPECT_EQ(server::CountdownText(59), "00:59");
    EXPECT_EQ(server::CountdownText(600), "10:00");
    // Minutes do not roll over into hours: 6000 / 60 = 100.
    EXPECT_EQ(server::CountdownText(6000), "100:00");
    server::TournamentConfig t;
    t.start_every_seconds = 5 * 60;
    // The next start is strictly later than the time given: 299 gives 300, but 300 gives 600.
    EXPECT_EQ(server::Lobby::NextStart(t, 0), 300);
    EXPECT_EQ(server::Lobby::NextStart(t, 299), 300);
    EXPECT_EQ(server::Lobby::NextStart(t, 300), 600);
    t.start_every_seconds = 7;  // a short period stays aligned to the epoch too
    EXPECT_EQ(server::Lobby::NextStart(t, 20), 21);
    EXPECT_EQ(server::Lobby::NextStart(t, 21), 28);
}

}  // namespace
}  // namespace vd::test
