// The server transport's bounds against peers that misbehave slowly: a peer that talks but never
// reads while its connection is being closed, more plain HTTP connections than the cap, and
// requests whose headers or bodies trickle in.

#include "server/transport/transport.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "integration/raw_websocket.h"
#include "server/transport/event_recorder.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::RawConnection;
using test::kSocketIoTarget;

TEST(TransportClosing, APeerThatTalksButNeverReadsIsGoneWithinTheCloseBound) {
    TransportOptions options;
    options.maxQueuedBytes = 64 << 20;  // the backlog alone must not end it
    options.closeTimeout = 500ms;
    EventRecorder recorder;  // outlives the transport that feeds it
    Transport transport(options);
    transport.SetSink([&](const Event& e) { recorder.Record(e); });
    ASSERT_TRUE(transport.Start());
    RawConnection c(transport.port(), 3000, 4096);
    ASSERT_EQ(c.Upgrade(kSocketIoTarget), 101);
    ASSERT_TRUE(recorder.WaitForCount("connection", 1, 2s));
    const auto id = recorder.Named("connection")[0].from;

    // More output than the kernel's buffers on both ends hold: it cannot drain while nobody reads.
    const std::string chunk = "\"" + std::string(1 << 20, 'y') + "\"";
    for (int i = 0; i < 16; ++i) transport.Emit(id, "Flood", chunk);
    transport.Close(id);
    ASSERT_TRUE(recorder.WaitForCount("disconnect", 1, 2s));  // over for the game at once

    // The peer keeps sending, which would restart any idle timer, and the connection still goes.
    const auto start = Clock::now();
    bool ended = false;
    while (!ended && Clock::now() - start < 5s) {
        ended = c.Ended() || !c.SendText("2");
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(ended) << "the connection outlived its close by 5 s";
}

class TransportHttpBounds : public ::testing::Test {
protected:
    void StartWith(TransportOptions options) {
        transport_ = std::make_unique<Transport>(options);
        transport_->Route("GET", "/probe", [](const Request&) { return Response{200, "text/plain", "ok"}; });
        transport_->Route("POST", "/form", [](const Request& r) { return Response{200, "text/plain", r.body}; });
        ASSERT_TRUE(transport_->Start());
    }
    std::unique_ptr<Transport> transport_;
};

TEST_F(TransportHttpBounds, ConnectionsPastTheCapAreClosedAndTheOthersServed) {
    TransportOptions options;
    options.maxHttpSessions = 3;
    ASSERT_NO_FATAL_FAILURE(StartWith(options));
    std::vector<std::unique_ptr<RawConnection>> held;  // open and silent, as a slow client is
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(transport_->port()));
    std::this_thread::sleep_for(200ms);  // accepted by now

    RawConnection extra(transport_->port(), 2000);
    EXPECT_TRUE(extra.ClosedByPeer()) << "a connection past the cap was kept";

    for (auto& c : held) {
        ASSERT_TRUE(c->Write("GET /probe HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_EQ(c->ReadStatus(), 200);
    }
    // One leaves: there is room for a newcomer again.
    held.pop_back();
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        std::this_thread::sleep_for(20ms);
        RawConnection newcomer(transport_->port(), 500);
        if (newcomer.Write("GET /probe HTTP/1.1\r\nHost: x\r\n\r\n")) status = newcomer.ReadStatus();
    }
    EXPECT_EQ(status, 200);
}

TEST_F(TransportHttpBounds, HeadersHaveAShorterDeadlineThanBodies) {
    TransportOptions options;
    options.httpHeaderTimeout = 300ms;
    ASSERT_NO_FATAL_FAILURE(StartWith(options));

    // Header lines that trickle in for a second: the connection goes before they are done.
    RawConnection headers(transport_->port());
    ASSERT_TRUE(headers.Write("GET /probe HTTP/1.1\r\nHost: x\r\n"));
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(100ms);
        headers.Write("X-Pad: " + std::to_string(i) + "\r\n");
    }
    headers.Write("\r\n");
    EXPECT_EQ(headers.ReadStatus(), 0) << "a request whose headers took a second was served";

    // A body that trickles in for as long, after prompt headers: served.
    RawConnection body(transport_->port());
    ASSERT_TRUE(body.Write("POST /form HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n"));
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(body.Write(std::to_string(i)));
    }
    EXPECT_EQ(body.ReadStatus(), 200);
    EXPECT_EQ(body.Read(10), "0123456789");
}

}  // namespace
}  // namespace vd::server
