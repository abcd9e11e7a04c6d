// The server transport on real loopback sockets, spoken to byte by byte: the Engine.IO
// handshake, pings, events and acks, the HTTP side, and what it does with hostile input.

#include "server/transport/transport.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/raw_websocket.h"
#include "server/transport/event_recorder.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using test::RawConnection;
using test::kSocketIoTarget;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Each case runs with the connections on the game's own thread, and on threads of their own.
class TransportTest : public ::testing::TestWithParam<std::size_t> {
protected:
    // The thread count always comes from the test parameter, whatever the caller set. Routes and
    // sink are in place before Start, so no request or event can arrive ahead of its handler. A
    // failed start is fatal within SetUp, and the test body is then skipped.
    void StartWith(TransportOptions options) {
        options.ioThreads = GetParam();
        transport_ = std::make_unique<Transport>(std::move(options));
        transport_->Route("GET", "/hello", [](const Request& r) {
            return Response{200, "text/plain", "hello " + r.query};
        });
        transport_->SetSink([this](const Event& e) {
            // Recorded before anything is answered: a test that has read the reply to its event
            // can look at the recorder without waiting.
            recorder_.Record(e);
            // An ackId below zero means that the sender asked for no ack. The event's data comes
            // without the array around it, so {"q":"why"} has to be wrapped to go back as
            // [{"q":"why"}].
            if (e.name == "Ask" && e.ackId >= 0)
                transport_->Ack(e.from, e.ackId, std::string("[") + std::string(e.data) + "]");
            if (e.name == "Echo") transport_->Emit(e.from, "Echoed", e.data);
        });
        std::string error;
        ASSERT_TRUE(transport_->Start(&error)) << error;
    }
    void SetUp() override {
        // The ping values are unusual on purpose of the handshake test, which looks for exactly
        // 1234 and 567 in the open packet. The 4096 bytes leave room for every ordinary frame here
        // and are passed by the 8000-character one.
        TransportOptions options;
        options.pingInterval = 1234;
        options.pingTimeout = 567;
        options.maxMessageBytes = 4096;
        StartWith(options);
    }

    // A raw client past the handshake: the open packet and "40" already read.
    std::unique_ptr<RawConnection> Join(std::string* open = nullptr) {
        // The checks are EXPECTs because a function that returns a value cannot use the fatal
        // ones. After a failure the caller still gets a connection, never null. Both packets must
        // be consumed here, or the next ReadText in a test would return one of them.
        auto c = std::make_unique<RawConnection>(transport_->port());
        EXPECT_EQ(c->Upgrade(kSocketIoTarget), 101);
        auto first = c->ReadText();
        auto second = c->ReadText();
        EXPECT_TRUE(first && second);
        if (open && first) *open = *first;
        if (second) {
            EXPECT_EQ(*second, "40");
        }
        return c;
    }

    EventRecorder recorder_;  // outlives the transport that feeds it
    std::unique_ptr<Transport> transport_;
};

TEST_P(TransportTest, HandshakeSendsOpenPacketWithFreshSidThenConnect) {
    std::string open1, open2;
    auto a = Join(&open1);
    auto b = Join(&open2);
    const char* shape = R"(0\{"sid":"[A-Za-z0-9_-]{20}","upgrades":\[\],"pingInterval":1234,"pingTimeout":567\})";
    EXPECT_THAT(open1, MatchesRegex(shape));
    EXPECT_THAT(open2, MatchesRegex(shape));
    // The pattern fixes everything in the packet but the sid, so two packets that differ must
    // carry different sids.
    EXPECT_NE(open1, open2);
    ASSERT_TRUE(recorder_.WaitForCount("connection", 2, 2s));
    EXPECT_EQ(transport_->connectionCount(), 2u);
}

TEST_P(TransportTest, PingsAreAnsweredUnlessTurnedOff) {
    auto c = Join();
    ASSERT_TRUE(c->SendText("2"));
    EXPECT_EQ(c->ReadText(), "3");
    ASSERT_TRUE(c->SendText("2probe"));
    EXPECT_EQ(c->ReadText(), "3probe");

    transport_->SetAnswerPings(false);
    // The missing answer is shown by order, not by waiting for silence: the event goes out after
    // the ping, so a "3" would have to be read before the echo.
    ASSERT_TRUE(c->SendText("2"));
    ASSERT_TRUE(c->SendText("42[\"Echo\",{\"after\":1}]"));
    EXPECT_EQ(c->ReadText(), "42[\"Echoed\",{\"after\":1}]");  // no "3" before it
}

TEST_P(TransportTest, EventsReachHandlersInOrderAndAcksGoBackToTheAsker) {
    auto c = Join();
    ASSERT_TRUE(c->SendText(R"(42["First",{"n":1}])"));
    ASSERT_TRUE(c->SendText(R"(42["Second"])"));
    // The digits are 4 for an Engine.IO message, 2 for a Socket.IO event and 7 for the ack id; the
    // answer has 3, an ack, in place of the 2 and repeats the 7. This event is sent last, so once
    // its ack is read the two before it have been recorded too.
    ASSERT_TRUE(c->SendText(R"(427["Ask",{"q":"why"}])"));
    EXPECT_EQ(c->ReadText(), R"(437[{"q":"why"}])");

    auto entries = recorder_.Named("First");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, R"({"n":1})");
    EXPECT_EQ(entries[0].ackId, -1);
    std::vector<std::string> names;
    for (const auto& e : recorder_.Entries()) names.push_back(e.name);
    EXPECT_THAT(names, ElementsAre("connection", "First", "Second", "Ask"));
    EXPECT_EQ(recorder_.Named("Second")[0].data, "");
}

TEST_P(TransportTest, MalformedOrReservedInputIsDroppedAndTheLinkGoesOn) {
    auto c = Join();
    const std::string junk[] = {
        "",                                 // empty frame
        "9",                                // no such Engine.IO type
        "4",                                // message without a packet
        "4zzz",                             // no such Socket.IO type
        "42[bad json",                      // broken payload
        "42{\"not\":\"an array\"}",         // payload not an array
        "42[17,{}]",                        // event name not a string
        "42abc[\"X\"]",                     // bad ack id
        "42[\"connection\",{}]",            // names the transport keeps for itself
        "42[\"disconnect\",\"fake\"]",
        "42/admin,[\"Steal\",{}]",          // a namespace this server does not serve
    };
    for (const auto& frame : junk) ASSERT_TRUE(c->SendText(frame)) << frame;
    // The text inside would be a valid event in a text frame; what must keep it from the handlers
    // is the binary opcode alone.
    ASSERT_TRUE(c->SendFrame(RawConnection::Binary, "42[\"Binary\",{}]"));
    // A good event closes the series. Its echo being the first thing read shows that the junk drew
    // no reply and that the link survived, and by then anything let through earlier would stand in
    // the recorder.
    ASSERT_TRUE(c->SendText(R"(42["Echo",{"still":"here"}])"));
    EXPECT_EQ(c->ReadText(), R"(42["Echoed",{"still":"here"}])");

    std::vector<std::string> names;
    for (const auto& e : recorder_.Entries()) names.push_back(e.name);
    EXPECT_THAT(names, ElementsAre("connection", "Echo"));
}

TEST_P(TransportTest, OversizedMessageClosesOnlyThatConnection) {
    auto big = Join();
    auto small = Join();
    // The frame is 8012 characters long, almost twice the 4096 allowed. The second connection
    // stays idle until the first is gone, then proves that it still works.
    ASSERT_TRUE(big->SendText("42[\"Big\",\"" + std::string(8000, 'x') + "\"]"));
    EXPECT_TRUE(big->ClosedByPeer());
    ASSERT_TRUE(recorder_.WaitForCount("disconnect", 1, 2s));
    EXPECT_EQ(recorder_.Count("Big"), 0u);

    ASSERT_TRUE(small->SendText(R"(42["Echo",{}])"));
    EXPECT_EQ(small->ReadText(), R"(42["Echoed",{}])");
    EXPECT_EQ(transport_->connectionCount(), 1u);
}

TEST_P(TransportTest, ServerCloseSendsEngineCloseThenWebSocketClose) {
    auto c = Join();
    ASSERT_TRUE(recorder_.WaitForCount("connection", 1, 2s));
    // The id is known only from the recorded "connection" event, so the wait above is needed:
    // without it the list could be empty and index 0 out of bounds.
    transport_->Close(recorder_.Named("connection")[0].from);
    EXPECT_EQ(c->ReadText(), "1");
    auto frame = c->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->opcode, RawConnection::CloseFrame);
    ASSERT_TRUE(recorder_.WaitForCount("disconnect", 1, 2s));
    // The reason travels as JSON, which is why the quotes are part of the expected data.
    EXPECT_EQ(recorder_.Named("disconnect")[0].data, "\"server close\"");
}

TEST_P(TransportTest, DisconnectNamesWhoEndedTheLink) {
    struct Case {
        const char* what;
        std::function<void(RawConnection&)> end;
        const char* reason;
    };
    // Each row ends the link at a different layer. The two bytes of the WebSocket close are the
    // status code 1000, high byte first (3 * 256 + 232), with the length given explicitly. The
    // last row sends its frame unmasked, which WebSocket forbids to clients, and so counts as an
    // error and not as a close.
    const Case cases[] = {
        {"socket.io disconnect", [](RawConnection& c) { c.SendText("41"); }, "\"client namespace disconnect\""},
        {"engine.io close", [](RawConnection& c) { c.SendText("1"); }, "\"transport close\""},
        {"websocket close", [](RawConnection& c) { c.SendFrame(RawConnection::CloseFrame, std::string("\x03\xe8", 2)); },
         "\"transport close\""},
        {"unmasked frame", [](RawConnection& c) { c.SendFrame(RawConnection::Text, "2", false); }, "\"transport error\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied on every round, so that index 0 below means this round's link. Nothing late can
        // slip in from the round before, as that one waited for its "disconnect".
        recorder_.Clear();
        auto conn = Join();
        ASSERT_TRUE(recorder_.WaitForCount("connection", 1, 2s));
        c.end(*conn);
        EXPECT_TRUE(conn->ClosedByPeer());
        ASSERT_TRUE(recorder_.WaitForCount("disconnect", 1, 2s));
        EXPECT_EQ(recorder_.Named("disconnect")[0].data, c.reason);
        EXPECT_EQ(recorder_.Named("disconnect")[0].from, recorder_.Named("connection")[0].from);
    }
    EXPECT_EQ(transport_->connectionCount(), 0u);
}

TEST_P(TransportTest, HttpRoutesAndTheSocketIoEndpointsRules) {
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // A complete upgrade request from the HTTP version on, to be appended to a path. With the
    // headers in order, the 400s of the rows that use it come from the query: the wrong EIO, none
    // at all, or a transport other than websocket.
    const std::string upgrade = " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    const Case cases[] = {
        {"route", "GET /hello?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"known path, other method", "POST /hello HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
        {"engine.io 4", "GET /socket.io/?EIO=4&transport=websocket" + upgrade, 400},
        {"no engine.io version", "GET /socket.io/?transport=websocket" + upgrade, 400},
        {"polling", "GET /socket.io/?EIO=3&transport=polling" + upgrade, 400},
        {"endpoint without upgrade", "GET /socket.io/?EIO=3&transport=websocket HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"garbage", "NOT HTTP AT ALL\r\n\r\n", 400},
        {"body over the limit", "POST /hello HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each row, since a refused request may cost the connection it came
        // on. The row with the oversized body sends only the headers, so the refusal has to rest
        // on the declared length.
        RawConnection conn(transport_->port());
        ASSERT_TRUE(conn.Write(c.request));
        EXPECT_EQ(conn.ReadStatus(), c.status);
    }
    EXPECT_EQ(transport_->connectionCount(), 0u);
    EXPECT_EQ(recorder_.Count("connection"), 0u);
}

TEST_P(TransportTest, KeepAliveServesSeveralRequestsOnOneConnection) {
    RawConnection conn(transport_->port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(conn.Write("GET /hello?n=" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_EQ(conn.ReadStatus(), 200);
        // Exactly the 9 bytes of the body are taken, leaving the stream at the start of the next
        // response. The length is that of a one-digit n, so the loop must stay below 10.
        auto body = conn.Read(std::string("hello n=0").size());
        EXPECT_EQ(body, "hello n=" + std::to_string(i));
    }
}

TEST_P(TransportTest, BroadcastReachesEveryConnection) {
    auto a = Join();
    auto b = Join();
    // A broadcast goes to those connected at the time, so both have to be in before it is sent.
    ASSERT_TRUE(recorder_.WaitForCount("connection", 2, 2s));
    transport_->Broadcast("News", R"({"k":"v"})");
    transport_->Broadcast("Bare");
    for (auto* c : {a.get(), b.get()}) {
        EXPECT_EQ(c->ReadText(), R"(42["News",{"k":"v"}])");
        EXPECT_EQ(c->ReadText(), R"(42["Bare"])");
    }
}

// Every TEST_P above runs twice, and the name function gives the runs the suffixes 1Threads and
// 3Threads. Such suffixes may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(IoThreads, TransportTest, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

TEST(TransportBounds, SilentConnectionIsDroppedAfterTheIdleTimeout) {
    TransportOptions options;
    // The client sends nothing after its upgrade, so 300 ms without input is enough to end the
    // link, and the reason given is a ping timeout.
    options.idleTimeout = 300ms;
    EventRecorder recorder;  // outlives the transport that feeds it
    Transport transport(options);
    transport.SetSink([&](const Event& e) { recorder.Record(e); });
    ASSERT_TRUE(transport.Start());
    RawConnection c(transport.port());
    ASSERT_EQ(c.Upgrade(kSocketIoTarget), 101);
    EXPECT_TRUE(c.ClosedByPeer());
    ASSERT_TRUE(recorder.WaitForCount("disconnect", 1, 3s));
    EXPECT_EQ(recorder.Named("disconnect")[0].data, "\"ping timeout\"");
}

TEST(TransportBounds, PeerThatStopsReadingIsDroppedOnceTheBacklogPassesTheBound) {
    TransportOptions options;
    options.maxQueuedBytes = 64 * 1024;
    EventRecorder recorder;  // outlives the transport that feeds it
    Transport transport(options);
    transport.SetSink([&](const Event& e) { recorder.Record(e); });
    ASSERT_TRUE(transport.Start());
    RawConnection c(transport.port());
    ASSERT_EQ(c.Upgrade(kSocketIoTarget), 101);
    ASSERT_TRUE(recorder.WaitForCount("connection", 1, 2s));
    const auto id = recorder.Named("connection")[0].from;
    const std::string chunk = "\"" + std::string(1000, 'y') + "\"";
    // The chunks come to 1002000 bytes before framing, about 15 times the bound of 65536, and all
    // are emitted within one posted task while the client reads nothing.
    transport.Post([&] {
        for (int i = 0; i < 1000; ++i) transport.Emit(id, "Flood", chunk);
    });
    ASSERT_TRUE(recorder.WaitForCount("disconnect", 1, 3s));
    EXPECT_EQ(transport.connectionCount(), 0u);
}

TEST(TransportListening, StopAndResumeListeningKeepsThePortAndTheOpenConnections) {
    EventRecorder recorder;  // outlives the transport that feeds it
    Transport transport;
    transport.SetSink([&](const Event& e) {
        recorder.Record(e);
        if (e.name == "Echo") transport.Emit(e.from, "Echoed", e.data);
    });
    ASSERT_TRUE(transport.Start());
    const int port = transport.port();
    RawConnection kept(port);
    ASSERT_EQ(kept.Upgrade(kSocketIoTarget), 101);

    transport.StopListening();
    // The connect itself must fail: a socket that still listened would let the kernel complete it
    // even if nobody accepted.
    RawConnection refused(port);
    EXPECT_FALSE(refused.connected());

    ASSERT_TRUE(transport.ResumeListening());
    EXPECT_EQ(transport.port(), port);
    RawConnection again(port);
    EXPECT_EQ(again.Upgrade(kSocketIoTarget), 101);

    // This client has read nothing since its upgrade, so its two handshake packets still stand
    // before the echo. They are taken off only now, after the pause in listening, which the
    // connection has to outlive.
    kept.ReadText();  // the open packet
    kept.ReadText();  // 40
    ASSERT_TRUE(kept.SendText(R"(42["Echo",1])"));
    EXPECT_EQ(kept.ReadText(), R"(42["Echoed",1])");
}

TEST(TransportLifecycle, BindFailureIsReportedAndStopWithOpenConnectionsIsClean) {
    Transport first;
    ASSERT_TRUE(first.Start());
    RawConnection open(first.port());
    ASSERT_EQ(open.Upgrade(kSocketIoTarget), 101);

    TransportOptions taken;
    // The first transport is still running and holds this port, so the second must fail at the
    // bind and say so in its error.
    taken.port = first.port();
    Transport second(taken);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_THAT(error, HasSubstr("bind"));

    TransportOptions bad;
    bad.host = "not an address";
    Transport third(bad);
    EXPECT_FALSE(third.Start(&error));

    // Stopped with a client still connected, which must see its connection end. The restart below
    // also leaves the transport running when the test returns, so its destructor has to cope with
    // that.
    first.Stop();
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(open.ClosedByPeer());
    ASSERT_TRUE(first.Start());  // a stopped transport can start again
}

}  // namespace
}  // namespace vd::server
