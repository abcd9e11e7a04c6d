// The client's link against the local server over real loopback sockets: coming up, events
// both ways, and every way the link can go down and come back.

#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/link_harness.h"

namespace vd::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;

// Each test pairs a local server, whose recorder keeps the events it received, with a LinkClient
// that lists what its handlers saw, and compares the two records. The client's handlers run only
// while a test runs frames, so waits on the client go through WaitFor or RunUntil, while waits on
// the server go through the recorder. The two sides are not in step, so a client-side "connect"
// doesn't prove that the server has recorded the connection yet. Most expected times follow from
// LoopbackLink: 300 ms between reconnections, 300 ms between pings and 1 s for a pong.
std::vector<std::string> DataOf(const std::vector<server::EventRecorder::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.data);
    return out;
}

// Events of the tests' own, beside the server's.
void AddTestEvents(server::Server& s) {
    using server::Access;
    using server::Call;
    auto& d = s.dispatcher();
    auto& services = s.services();
    auto& transport = s.transport();
    // The handlers run long after AddTestEvents has returned. Capturing these local references is
    // sound because they refer to objects reached through the server, not to locals.
    d.Add("Count", Access::Anyone, [&services](const Call& c) { services.Emit(c.from, "Counted", c.data); });
    d.Add("Ask", Access::Anyone, [&transport](const Call& c) { transport.Ack(c.from, c.ackId, "[{\"answer\":42}]"); });
    // LinkClient notes an event as its name, a space and its data, so this one without data is
    // seen as "Bare " with the trailing space.
    d.Add("Poke", Access::Anyone, [&services](const Call& c) { services.Emit(c.from, "Bare", {}); });
    d.Add("Hello", Access::Anyone, [&services](const Call& c) { services.Emit(c.from, "Welcome", c.data); });
}

// The server is declared before the client, so the client is destroyed first, while its server
// still exists.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.started) << server_.error; }

    // `names` must hold every event a test wants to see, since LinkClient registers its handlers
    // in its constructor. A second call would replace the client and leave earlier references
    // dangling.
    LinkClient& Connect(std::vector<std::string> names = {}) {
        client_ = std::make_unique<LinkClient>(LoopbackLink(server_.server.port()), std::move(names));
        client_->socket().Connect();
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value; a
        // test goes on after this failure.
        EXPECT_TRUE(client_->WaitFor("connect", 1, 5s)) << "the link never came up";
        return *client_;
    }

    LocalServer server_{0, AddTestEvents};
    std::unique_ptr<LinkClient> client_;
};

TEST_F(LinkTest, ConnectIsRaisedOnTheFrameLoopAndEventsFlowBothWaysInOrder) {
    auto& client = Connect({"Counted", "Bare", "ContinueSockets"});
    EXPECT_TRUE(client.handlersRanOnThisThread());
    EXPECT_TRUE(client.socket().connected());
    ASSERT_TRUE(server_.recorder.WaitForCount("connection", 1, 2s));

    constexpr int kEvents = 50;
    for (int i = 0; i < kEvents; ++i) client.socket().Emit("Count", "{\"n\":" + std::to_string(i) + "}");
    // Waiting for the last reply is enough: a lost or reordered one shows up in the comparisons
    // below.
    ASSERT_TRUE(client.WaitFor("Counted {\"n\":49}", 1, 5s));

    std::vector<std::string> expected, counted;
    for (int i = 0; i < kEvents; ++i) expected.push_back("{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(DataOf(server_.recorder.Named("Count")), expected);
    // "Counted " is 8 characters long, so the rest is the data alone; "connect" is skipped.
    for (const auto& s : client.seen())
        if (s.rfind("Counted ", 0) == 0) counted.push_back(s.substr(8));
    EXPECT_EQ(counted, expected);

    std::string acked;
    client.socket().EmitWithAck("Ask", "{\"q\":1}", [&](const net::JsonArgs& data) { acked = data.Text(); });
    client.socket().Emit("Poke");
    client.socket().Emit("ContinueSockets", "{\"seconds\":\"0\"}");
    // "Bare " is not waited for: Poke goes out before ContinueSockets, so its reply is expected to
    // be in already.
    ASSERT_TRUE(client.RunUntil([&] { return !acked.empty() && client.Count("ContinueSockets {}") == 1; }, 5s));
    EXPECT_EQ(acked, "[{\"answer\":42}]");
    EXPECT_EQ(client.Count("Bare "), 1u);
    EXPECT_TRUE(client.handlersRanOnThisThread());
}

TEST_F(LinkTest, ServerCloseIsFollowedByAReconnectionWithoutAnyCallFromTheGame) {
    auto& transport = server_.transport();
    auto& client = Connect({"Welcome"});
    ASSERT_TRUE(server_.recorder.WaitForCount("connection", 1, 2s));

    const auto closedAt = Clock::now();
    transport.CloseAll();
    // The wait is looser than the 3.3 s bound below, so a slow return is reported as slow rather
    // than as missing.
    ASSERT_TRUE(client.WaitFor("connect", 2, 300ms + 5s));
    EXPECT_LT(Clock::now() - closedAt, 300ms + 3s);
    EXPECT_THAT(client.seen(), ElementsAre("connect", "disconnect", "connect"));

    auto disconnects = server_.recorder.Named("disconnect");
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0].data, "\"server close\"");
    ASSERT_TRUE(server_.recorder.WaitForCount("connection", 2, 2s));
    auto connections = server_.recorder.Named("connection");
    // A reconnection counts as a new connection on the server, with an id of its own.
    EXPECT_NE(connections[0].from, connections[1].from);

    // The handlers registered once still serve the new connection.
    client.socket().Emit("Hello", "{\"again\":true}");
    EXPECT_TRUE(client.WaitFor("Welcome {\"again\":true}", 1, 3s));
}

TEST_F(LinkTest, CloseSaysGoodbyeAndStopsReconnecting) {
    auto& client = Connect();
    ASSERT_TRUE(server_.recorder.WaitForCount("connection", 1, 2s));

    client.socket().Close();
    EXPECT_FALSE(client.socket().connected());
    ASSERT_TRUE(server_.recorder.WaitForCount("disconnect", 1, 3s));
    EXPECT_EQ(server_.recorder.Named("disconnect")[0].data, "\"client namespace disconnect\"");

    // 800 ms covers two reconnect intervals with 200 ms to spare, so a leftover attempt would show
    // as a second connection.
    client.RunFor(2 * 300ms + 200ms);
    EXPECT_EQ(server_.recorder.Count("connection"), 1u);
    EXPECT_EQ(server_.transport().connectionCount(), 0u);
}

TEST_F(LinkTest, ServerThatStopsAnsweringPingsIsDroppedAndRejoinedWhenPongsResume) {
    auto& client = Connect();
    server_.transport().SetAnswerPings(false);
    // Taken after the switch, so a ping already under way may have begun its wait a little
    // earlier; hence 900 ms below, not the full second.
    const auto silentFrom = Clock::now();
    ASSERT_TRUE(client.WaitFor("disconnect", 1, 6s)) << "missing pongs never dropped the link";
    // The client waits its pingTimeout (1 s) for a pong before giving up.
    EXPECT_GE(Clock::now() - silentFrom, 900ms);
    EXPECT_TRUE(server_.recorder.WaitForCount("disconnect", 1, 2s));

    server_.transport().SetAnswerPings(true);
    ASSERT_TRUE(client.RunUntil([&] { return client.socket().connected(); }, 5s));
    // The client may have rejoined and been dropped again while pings went unanswered, so the
    // count so far is the baseline, not 1.
    const auto drops = client.Count("disconnect");
    // A missed pong would show within about 1.3 s, one interval plus the timeout.
    client.RunFor(2500ms);  // several ping rounds, each answered now
    EXPECT_EQ(client.Count("disconnect"), drops);
    EXPECT_TRUE(client.socket().connected());
}

TEST_F(LinkTest, ServerGoingAwayAndComingBackOnTheSamePortIsRejoined) {
    // Both steps take the owning pointer by reference, so that `up` can put a new server in place
    // of the old.
    struct Case {
        const char* what;
        std::function<void(std::unique_ptr<LocalServer>&)> down;
        std::function<void(std::unique_ptr<LocalServer>&, std::uint16_t port)> up;
    };
    const Case cases[] = {
        {"server stopped, a new one started",
         [](auto& s) { s->server.Stop(); },
         [](auto& s, std::uint16_t port) {
             // Without this reset the new server would be built, on the same port, before the
             // assignment destroyed the old one.
             s.reset();
             s = std::make_unique<LocalServer>(port);
         }},
        {"listener paused and connections closed",
         [](auto& s) {
             // Listening stops first, or a client dropped by CloseAll could reconnect at once.
             s->transport().StopListening();
             s->transport().CloseAll();
         },
         [](auto& s, std::uint16_t) { ASSERT_TRUE(s->transport().ResumeListening()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = std::make_unique<LocalServer>();
        ASSERT_TRUE(server->started) << server->error;
        const std::uint16_t port = server->server.port();
        LinkClient client(LoopbackLink(port));
        client.socket().Connect();
        ASSERT_TRUE(client.WaitFor("connect", 1, 5s));

        c.down(server);
        ASSERT_TRUE(client.WaitFor("disconnect", 1, 5s));
        client.RunFor(3 * 300ms);  // a few refused attempts
        EXPECT_FALSE(client.socket().connected());

        c.up(server, port);
        ASSERT_TRUE(server->started) << server->error;
        ASSERT_TRUE(client.WaitFor("connect", 2, 5s)) << "the client did not come back";
        // Exactly one connection: the refused attempts must not leave extra ones behind.
        EXPECT_TRUE(client.RunUntil([&] { return server->transport().connectionCount() == 1; }, 2s));
    }
}

}  // namespace
}  // namespace vd::test
