// Private rooms: made under the client's number, joined by it, full rooms to the match engine,
// and every refusal answered "no".

#include <gmock/gmock.h>

#include "server/areas/rooms.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::ElementsAre;

// Players create and join rooms through the same "Room" message, and the tests check the answer,
// the balances and the tables handed to a recording match engine. An entry is taken when a seat is
// taken, and it comes back if the room closes before it starts. Filling the last seat hands the
// table to the engine, after which the room no longer takes joins or refunds a leaver. Entries
// travel in rupees while balances are in paise, so an entry of 10 takes a starting 5000 down to
// 4000. Time passes only when a test moves the clock and ticks the server.
constexpr server::ConnectionId kAsha = 1, kRavi = 2, kMeera = 3;

// The helpers are public because the case tables call them through a RoomsTest reference inside
// lambdas. C++ does not let a derived test class reach protected members through a reference to
// its base.
class RoomsTest : public ServerTest {
public:
    void SetUp() override {
        ServerTest::SetUp();
        server->SetMatchHost(&host);
        Register(kAsha, "9876500001");
        Register(kRavi, "9876500002");
        Register(kMeera, "9876500003");
        // Drops what registration sent, so that the tests see only the answers to room messages.
        sink.sent.clear();
    }
    // What the create tab sends.
    void Create(server::ConnectionId from, std::string room, std::string seats, std::string entry) {
        TestObject r;
        r.player_count = std::move(seats);
        r.room = std::move(room);
        r.entry = std::move(entry);
        // The prizes go out as zeros, yet the table that reaches the engine carries the pot, so
        // the server works out the prize itself.
        r.prize1 = r.prize2 = r.prize3 = "0";
        r.play_friends = "yes";
        Send(from, "Room", r);
    }
    // What the join tab sends.
    void JoinRoom(server::ConnectionId from, std::string room) {
        TestObject r;
        // Sent as 2 whatever the room's size. Joins to four-seat rooms succeed with it, so the
        // size given at creation is the one that counts.
        r.player_count = "2";
        r.room = std::move(room);
        r.play_friends = "yes";
        r.join = "yes";
        Send(from, "Room", r);
    }
    // The message name is the same for success and refusal; only its status tells them apart.
    // "(none)" keeps silence distinct from a "no". The latest answer since the last clear is the
    // one returned.
    std::string Answer(server::ConnectionId to) {
        const auto last = sink.Last(to, "RoomNotAvailable");
        return last ? last->String("status") : "(none)";
    }

    RecordingMatchHost host;
};

TEST_F(RoomsTest, ARoomIsJoinedByItsNumberAndGoesToTheMatchWhenFull) {
    Create(kAsha, "12345", "2", "10");
    EXPECT_EQ(Answer(kAsha), "yes");
    // The creator pays on making the room, before anyone joins: 5000 less 1000 paise. The client
    // is told the same balance in rupees, 40.
    EXPECT_EQ(Chips("9876500001"), 4000);
    EXPECT_EQ(sink.Last(kAsha, "Updated_Chips")->Double("chips"), 40);
    EXPECT_TRUE(host.tables.empty());

    JoinRoom(kRavi, "12345");
    EXPECT_EQ(Answer(kRavi), "yes");
    EXPECT_EQ(Chips("9876500002"), 4000);
    ASSERT_EQ(host.tables.size(), 1u);
    const auto& table = host.tables[0];
    EXPECT_EQ(table.kind, server::TableRequest::Kind::PrivateRoom);
    EXPECT_EQ(table.room, 12345);
    EXPECT_EQ(table.seats, 2);
    EXPECT_EQ(table.entry, 10);
    // Two entries of 10 make a pot of 20, in rupees like the entry.
    EXPECT_THAT(table.prizes, ElementsAre(20)) << "the winner takes the pot";
    EXPECT_FALSE(table.bots);
    ASSERT_EQ(table.people.size(), 2u);
    // The creator holds the first place and the joiner the second.
    EXPECT_EQ(table.people[0].email, Email("9876500001"));
    EXPECT_EQ(table.people[1].connection, kRavi);

    JoinRoom(kMeera, "12345");
    EXPECT_EQ(Answer(kMeera), "no") << "the room has started";
    EXPECT_EQ(Chips("9876500003"), 5000);
    ExpectLedgerMatchesBalances();
}

TEST_F(RoomsTest, RefusalsAnswerNoAndTakeNothing) {
    // Two of four seats are taken, so this room stays open through all the cases. It is the taken
    // number, and it is also Asha's first open room. Each of the two has paid 500 paise, leaving
    // 4500.
    Create(kAsha, "23456", "4", "5");
    JoinRoom(kRavi, "23456");
    sink.sent.clear();
    struct Case {
        const char* what;
        server::ConnectionId from;
        std::function<void(RoomsTest&)> send;
    } cases[] = {
        {"a wrong number", kMeera, [](RoomsTest& t) { t.JoinRoom(kMeera, "34567"); }},
        {"a number that is not five digits", kMeera, [](RoomsTest& t) { t.JoinRoom(kMeera, "2345"); }},
        {"letters as the number", kMeera, [](RoomsTest& t) { t.JoinRoom(kMeera, "abcde"); }},
        {"a non-numeric entry", kMeera, [](RoomsTest& t) { t.Create(kMeera, "45678", "2", "ten"); }},
        {"an empty entry", kMeera, [](RoomsTest& t) { t.Create(kMeera, "45678", "2", ""); }},
        {"three seats", kMeera, [](RoomsTest& t) { t.Create(kMeera, "45678", "3", "5"); }},
        {"a taken number", kMeera, [](RoomsTest& t) { t.Create(kMeera, "23456", "2", "5"); }},
        {"an entry above the balance", kMeera, [](RoomsTest& t) { t.Create(kMeera, "45678", "2", "500"); }},
        {"a second open room", kAsha, [](RoomsTest& t) { t.Create(kAsha, "45678", "2", "5"); }},
        {"a player waiting for a tournament", kMeera, [](RoomsTest& t) {
             // This case must stay last: it leaves Meera waiting for a tournament, which would by
             // itself get her later room requests refused and hide the reason under test.
             TestObject join;
             join.tournamentID = "t1";  // free in the defaults
             join.email = Email("9876500003");
             t.Send(kMeera, "AddUserTournaments", join);
             t.JoinRoom(kMeera, "23456");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a request that got no answer would pass on the "no" left by the case
        // before.
        sink.sent.clear();
        c.send(*this);
        EXPECT_EQ(Answer(c.from), "no");
        EXPECT_EQ(Chips("9876500003"), 5000);
    }
    EXPECT_EQ(Chips("9876500001"), 4500);
    EXPECT_TRUE(host.tables.empty());
    // ...and one seated in a room is not let into a tournament.
    TestObject join;
    join.tournamentID = "t2";
    join.email = Email("9876500001");
    sink.sent.clear();
    Send(kAsha, "AddUserTournaments", join);
    EXPECT_THAT(sink.NamesTo(kAsha), ElementsAre("AlreadyJoined"));
    EXPECT_EQ(Chips("9876500001"), 4500);

    // A second tap on join keeps the seat and charges nothing more.
    JoinRoom(kRavi, "23456");
    EXPECT_EQ(Answer(kRavi), "yes");
    EXPECT_EQ(Chips("9876500002"), 4500);
    ExpectLedgerMatchesBalances();
}

TEST_F(RoomsTest, TheSignInsRoomWithZerosIsNotARoomRequest) {
    LogLines log;
    TestObject r;  // what the client sends on "Server_Started"
    r.player_count = "0";
    r.room = "0";
    r.entry = r.prize1 = r.prize2 = r.prize3 = "0";
    Send(kAsha, "Room", r);
    // Not even a "no" goes back, since the player never asked for a room. One log line is the only
    // trace.
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(Chips("9876500001"), 5000);
}

TEST_F(RoomsTest, ARoomNotFilledInTimeIsClosedAndRefundedAndAFullOneWithoutAnEngineToo) {
    Create(kAsha, "12345", "4", "10");
    JoinRoom(kRavi, "12345");
    // One second past the lifetime, with two of four seats filled. The tick closes the room and
    // returns both entries.
    now += server::kRoomLifetimeSeconds + 1;
    server->Tick();
    EXPECT_EQ(Chips("9876500001"), 5000);
    EXPECT_EQ(Chips("9876500002"), 5000);
    JoinRoom(kMeera, "12345");
    EXPECT_EQ(Answer(kMeera), "no");

    server->SetMatchHost(nullptr);
    Create(kAsha, "12345", "2", "10");  // the number is free again
    EXPECT_EQ(Answer(kAsha), "yes");
    // Filling the room with no engine to take it returns both entries at once; no tick is needed.
    JoinRoom(kMeera, "12345");
    EXPECT_EQ(Chips("9876500001"), 5000);
    EXPECT_EQ(Chips("9876500003"), 5000);
    ExpectLedgerMatchesBalances();
}

}  // namespace
}  // namespace vd::test

namespace vd::test {
namespace {

// A room that does not fill is closed for everyone, every entry back at once, when one of its
// players walks away from it in any of the ways a client can.
TEST_F(RoomsTest, APlayerWhoWalksAwayFromAnUnfilledRoomClosesItForEveryone) {
    constexpr server::ConnectionId kAshaAgain = 11;
    struct Case {
        const char* what;
        std::function<void(RoomsTest&)> walk;
        bool closed;
    } cases[] = {
        {"leaves by the table's controls", [](RoomsTest& t) { t.Send(kAsha, "RemoveUser", TestObject{}); }, true},
        {"comes back after a lapse", [](RoomsTest& t) {
             TestObject r;
             r.email = Email("9876500001");
             t.Send(kAsha, "JoinSocket", r);
         }, true},
        {"loses the connection for longer than the resume window", [](RoomsTest& t) {
             t.server->Dispatch(kAsha, "disconnect", "");
             // Stops one second short of the window, where Ravi's entry must still be held. The
             // further 2 seconds put it one second past, and that tick closes the room.
             t.now += server::kRoomResumeSeconds - 1;
             t.server->Tick();
             EXPECT_EQ(t.Chips("9876500002"), 4000) << "still within the window";
             t.now += 2;
             t.server->Tick();
         }, true},
        {"loses the connection and is back within the window", [](RoomsTest& t) {
             t.server->Dispatch(kAsha, "disconnect", "");
             // Back after 5 seconds on a new connection, then a whole window more. The room is
             // still open at the tick, so the return ended the countdown and did not merely delay
             // it.
             t.now += 5;
             t.SignIn(kAshaAgain, "9876500001");
             t.now += server::kRoomResumeSeconds;
             t.server->Tick();
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases may have dropped this connection or moved the account to another, so each
        // case binds Asha to it again.
        SignIn(kAsha, "9876500001");
        // Reusing the number and expecting the same balances both rely on the previous case having
        // closed its room and refunded everyone.
        Create(kAsha, "12345", "4", "10");
        JoinRoom(kRavi, "12345");
        ASSERT_EQ(Answer(kRavi), "yes");
        sink.sent.clear();
        c.walk(*this);
        EXPECT_EQ(Chips("9876500001"), c.closed ? 5000 : 4000);
        EXPECT_EQ(Chips("9876500002"), c.closed ? 5000 : 4000);
        // Meera's join probes whether the room still exists. If it does, she takes the third of
        // four seats, so it remains unfilled and can still be closed by leaving.
        JoinRoom(kMeera, "12345");
        EXPECT_EQ(Answer(kMeera), c.closed ? "no" : "yes");
        if (c.closed) {
            // The one still at the table is sent back to the menu and told.
            EXPECT_EQ(sink.Last(kRavi, "Updated_Chips")->Double("chips"), 50);
            EXPECT_EQ(sink.Last(kRavi, "SocketActive")->String("active"), "no");
            EXPECT_FALSE(sink.To(kRavi, "NoOtherPlayer").empty());
            EXPECT_FALSE(sink.To(kRavi, "NotificationsAlarm").empty());
            EXPECT_TRUE(sink.To(kAsha, "NoOtherPlayer").empty()) << "the leaver is at its menu already";
        } else {
            EXPECT_TRUE(sink.To(kRavi, "SocketActive").empty());
            Send(kMeera, "RemoveUser", TestObject{});  // closes it for the next case
        }
        ExpectLedgerMatchesBalances();
    }
    // A leave from a started room is the match's, not the room's.
    SignIn(kAsha, "9876500001");
    Create(kAsha, "22222", "2", "10");
    JoinRoom(kRavi, "22222");
    ASSERT_EQ(host.tables.size(), 1u);
    // The two-seat room has already gone to the engine, so the leave returns no entry and both
    // stay at 4000.
    Send(kRavi, "RemoveUser", TestObject{});
    EXPECT_EQ(Chips("9876500001"), 4000);
    EXPECT_EQ(Chips("9876500002"), 4000);
}

}  // namespace
}  // namespace vd::test
