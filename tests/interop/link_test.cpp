// The client's link (Socket + WebSocket transport) against the standard Socket.IO 2.x server:
// events and acknowledgements both ways byte for byte, the ping cycle, and every way the
// connection can end: dropped by the server, lost with the server, closed by the client.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "json_text.h"
#include "net/json.h"
#include "net/socket.h"
#include "peer.h"

namespace vd::test {
namespace {

constexpr int kReconnectMs = 1000;

class LinkAgainstPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = Peer::Missing(); !why.empty()) {
            if (InContinuousIntegration()) FAIL() << why;
            GTEST_SKIP() << why;
        }
    }

    // Starts the peer and connects a client to it; waits until the client has seen "connect".
    // The client's ping interval setting is the server's unless `clientPingInterval` is given.
    void Connect(Peer::Options options = {}, int clientPingInterval = 0) {
        std::string why;
        ASSERT_TRUE(peer_.Start(options, &why)) << why;
        net::LinkSettings link;
        link.url = "127.0.0.1";
        link.port = peer_.port();
        link.reconnectTime = kReconnectMs;
        link.pingInterval = clientPingInterval > 0 ? clientPingInterval : options.pingInterval;
        // As much patience with the server as the server has with us, rounded up to seconds.
        link.pingTimeout = (options.pingInterval + options.pingTimeout) / 1000 + 1;
        socket_ = std::make_unique<net::Socket>(net::MakeWebSocketTransport(link), 20.0);
        for (const char* name : {"connect", "disconnect"}) {
            socket_->On(name, [this, name](const net::JsonArgs&) { seen_.push_back(name); });
        }
        socket_->On("test-event", [this](const net::JsonArgs& data) { greetings_.emplace_back(data.Text()); });
        socket_->Connect();
        // The greeting too, so that no test begins with something still in flight.
        ASSERT_TRUE(Pump([&] { return Count("connect") == 1 && greetings_.size() == 1; }, 10s))
            << "no connect from the client";
    }

    // The frame loop: hands out what arrived until `done` holds or the time is up.
    template <class Done>
    bool Pump(Done done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            socket_->Dispatch(Now());
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    static double Now() {
        static const auto start = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int Count(std::string_view what) const { return static_cast<int>(std::count(seen_.begin(), seen_.end(), what)); }

    Peer peer_;
    std::unique_ptr<net::Socket> socket_;
    std::vector<std::string> seen_;       // "connect" and "disconnect" as the frame loop saw them
    std::vector<std::string> greetings_;  // the data of each "test-event"
};

TEST_F(LinkAgainstPeer, EventsLeaveExactlyAsWritten) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        const char* name;
        const char* data;  // "" sends the event without argument
    };
    const Case cases[] = {
        {"Plain", R"({"test":0,"test2":"","email":"a@b.test"})"},
        {"Escapes", R"({"text":"say \"hi\" \\ then ], [\"tail\"","tab":"\t"})"},
        {"Unicode", R"({"name":"₹ 250 नमस्ते 🎲"})"},
        {"Empty", R"({})"},
        {"CLICK", ""},
    };
    for (const Case& c : cases) {
        if (*c.data) socket_->Emit(c.name, c.data);
        else socket_->Emit(c.name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = peer_.WaitFor(
            [&](const PeerLine& l) { return l.kind == PeerLine::Kind::Event && l.name == c.name; }, 5s);
        ASSERT_TRUE(line) << "the peer never got it";
        const auto argument = EventArgument(line->raw, c.name);
        ASSERT_TRUE(argument) << line->raw;
        EXPECT_EQ(*argument, c.data);
    }
    // One connection carried them all, in the order they were written.
    std::vector<std::string> order;
    for (const PeerLine& l : peer_.Lines(PeerLine::Kind::Event)) order.push_back(l.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Plain", "Escapes", "Unicode", "Empty", "CLICK"}));
}

TEST_F(LinkAgainstPeer, EventsArriveExactlyAsTheServerWroteThem) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const char* payloads[] = {
        R"({"a":"b\"c","n":12.5,"u":"₹"})",
        R"({"big":12345678901234,"neg":-0.001,"list":[1,"],",{"x":null}]})",
        R"({"s":"\u0000 and \\u"})",
        R"({})",
        "",
    };
    std::vector<std::string> got;
    socket_->On("Pushed", [&](const net::JsonArgs& data) { got.emplace_back(data.Text()); });
    for (const char* payload : payloads) ASSERT_TRUE(peer_.Command(std::string("emit Pushed ") + payload));
    ASSERT_TRUE(Pump([&] { return got.size() == std::size(payloads); }, 5s)) << got.size() << " arrived";

    std::vector<std::string> written;
    for (const PeerLine& l : peer_.Lines(PeerLine::Kind::Sent)) {
        if (l.name == "Pushed") written.push_back(l.json);
    }
    EXPECT_EQ(got, written);
    // The greeting every new connection gets, handed to its handler unchanged.
    ASSERT_EQ(greetings_.size(), 1u);
    EXPECT_EQ(greetings_[0], R"({"hello":"client","n":1})");
}

TEST_F(LinkAgainstPeer, AStringCutInsideAnEmojiArrivesWithAReplacementCharacter) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    std::vector<std::string> got;
    socket_->On("Settings", [&](const net::JsonArgs& data) { got.emplace_back(data.Text()); });
    ASSERT_TRUE(peer_.Command(R"(emit Settings {"n":"a\ud83d","k":7})"));
    ASSERT_TRUE(Pump([&] { return got.size() == 1; }, 5s)) << "the event was dropped";

    const auto sent = peer_.WaitForCount(PeerLine::Kind::Sent, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].json, R"({"n":"a\ud83d","k":7})");  // the server wrote the lone half
    const auto args = net::JsonArgs::Parse(got[0]);
    ASSERT_TRUE(args) << got[0];
    EXPECT_EQ(args->String("n"), "a\xEF\xBF\xBD");
    EXPECT_EQ(args->Int("k"), 7);
}

TEST_F(LinkAgainstPeer, AcknowledgementsFindTheirOwnRequest) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The first request is answered last, so only the ids can pair answers with requests.
    ASSERT_TRUE(peer_.Command("delay test-event2 300"));
    std::vector<std::pair<std::string, std::string>> answers;
    socket_->EmitWithAck("test-event2", R"({"test":123,"test2":"test1"})",
                         [&](const net::JsonArgs& data) { answers.emplace_back("test-event2", data.Text()); });
    socket_->EmitWithAck("test-event3", R"({"test":1234,"test2":"test2"})",
                         [&](const net::JsonArgs& data) { answers.emplace_back("test-event3", data.Text()); });
    ASSERT_TRUE(Pump([&] { return answers.size() == 2; }, 5s)) << answers.size() << " answered";

    std::vector<std::pair<std::string, std::string>> acked;
    for (const PeerLine& l : peer_.WaitForCount(PeerLine::Kind::Acked, 2)) acked.emplace_back(l.name, l.json);
    EXPECT_EQ(answers, acked);
    EXPECT_EQ(answers[0].first, "test-event3");
    EXPECT_EQ(answers[1].second, R"([{"ack":"test-event2","got":{"test":123,"test2":"test1"}}])");
}

TEST_F(LinkAgainstPeer, StaysUpThroughManyPingIntervals) {
    // The peer drops a client that is silent for 2 seconds; the client drops a server that
    // leaves its pings unanswered. Six intervals without a word from either side but pings.
    ASSERT_NO_FATAL_FAILURE(Connect({.pingInterval = 500, .pingTimeout = 1500}));
    Pump([] { return false; }, 3s);
    EXPECT_EQ(Count("disconnect"), 0);
    EXPECT_EQ(Count("connect"), 1);
    EXPECT_TRUE(peer_.Lines(PeerLine::Kind::Disconnect).empty());
    EXPECT_GE(peer_.Lines(PeerLine::Kind::Ping).size(), 3u);
    EXPECT_EQ(peer_.Lines(PeerLine::Kind::Connect).size(), 1u);
}

TEST_F(LinkAgainstPeer, PingsAsOftenAsTheServerAsksWhateverTheSetting) {
    // The peer drops a client it has not heard from for 10 s; the setting alone would ping once
    // a minute.
    ASSERT_NO_FATAL_FAILURE(Connect({.pingInterval = 5000, .pingTimeout = 5000}, 60000));
    Pump([] { return false; }, 15s);
    EXPECT_EQ(Count("disconnect"), 0);
    EXPECT_TRUE(peer_.Lines(PeerLine::Kind::Disconnect).empty());
    EXPECT_GE(peer_.Lines(PeerLine::Kind::Ping).size(), 2u);
    EXPECT_EQ(peer_.Lines(PeerLine::Kind::Connect).size(), 1u);
}

TEST_F(LinkAgainstPeer, ReconnectsAfterTheServerDropsIt) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(peer_.Command("close-all"));
    ASSERT_TRUE(Pump([&] { return Count("connect") == 2; }, 10s)) << "the client did not come back";
    EXPECT_EQ(seen_, (std::vector<std::string>{"connect", "disconnect", "connect"}));

    const auto drops = peer_.WaitForCount(PeerLine::Kind::Disconnect, 1);
    const auto connects = peer_.WaitForCount(PeerLine::Kind::Connect, 2);
    ASSERT_EQ(drops.size(), 1u);
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_LE(connects[1].t - drops[0].t, kReconnectMs + 1000);

    // The handlers registered once serve the new connection too, both ways.
    ASSERT_TRUE(Pump([&] { return greetings_.size() == 2; }, 5s));
    socket_->Emit("After", R"({"n":2})");
    const auto after = peer_.WaitFor([](const PeerLine& l) { return l.name == "After"; }, 5s);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->sid, connects[1].sid);
}

TEST_F(LinkAgainstPeer, ReconnectsToAServerRestartedOnTheSamePort) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int port = peer_.port();
    peer_.Kill();
    ASSERT_TRUE(Pump([&] { return Count("disconnect") == 1; }, 10s)) << "the loss went unnoticed";

    // Let a few attempts fail against the closed port first.
    Pump([] { return false; }, 1500ms);
    Peer restarted;
    std::string why;
    ASSERT_TRUE(restarted.Start({.port = port}, &why)) << why;
    ASSERT_TRUE(Pump([&] { return Count("connect") == 2; }, 10s)) << "the client did not come back";
    const auto connect = restarted.WaitFor([](const PeerLine& l) { return l.kind == PeerLine::Kind::Connect; }, 1s);
    ASSERT_TRUE(connect);
    EXPECT_LE(connect->t - restarted.startedAt(), kReconnectMs + 1000);
    EXPECT_TRUE(Pump([&] { return greetings_.size() == 2; }, 5s));
}

TEST_F(LinkAgainstPeer, CloseEndsTheLinkForGood) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    socket_->Close();
    const auto drop = peer_.WaitFor([](const PeerLine& l) { return l.kind == PeerLine::Kind::Disconnect; }, 5s);
    ASSERT_TRUE(drop) << "the peer did not see the client leave";
    // The Socket.IO goodbye went out before the connection closed.
    EXPECT_EQ(drop->reason, "client namespace disconnect");

    socket_->Emit("Late", R"({"n":3})");
    Pump([] { return false; }, std::chrono::milliseconds(2 * kReconnectMs + 500));
    EXPECT_EQ(peer_.Lines(PeerLine::Kind::Connect).size(), 1u) << "the client reconnected after Close()";
    EXPECT_EQ(Count("connect"), 1);
    for (const PeerLine& l : peer_.Lines(PeerLine::Kind::Event)) EXPECT_NE(l.name, "Late");
}

}  // namespace
}  // namespace vd::test
