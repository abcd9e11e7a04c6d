/*
 * Opens its own connection and runs a fixed exchange of test events on each connect, with the
 * answers going to the log. Start() comes first, then Poll() every frame.
 */
#include "core/link_check.h"

#include <string>

#include "core/outgoing_record.h"
#include "engine/log.h"

namespace vd {

SocketTest::SocketTest(std::unique_ptr<net::Transport> transport, double timeToDropAckSeconds)
    : socket_(std::move(transport), timeToDropAckSeconds) {}

void SocketTest::Start() {
    // Handlers are registered before Connect() so that the first "connect" finds one. This one
    // captures this, so the object must stay in place while the socket can call it.
    socket_.On("connect", [this](const net::JsonArgs&) { OnConnect(); });
    socket_.On("test-event", [](const net::JsonArgs& data) {
        std::string line = "test-event: ";
        line += data.Text();
        log::Info(line);
    });
    socket_.Connect();
}

void SocketTest::Poll(double realtime) { socket_.Dispatch(realtime); }

void SocketTest::OnConnect() {
    log::Info("SocketIO connected");
    socket_.Emit("test-event1");

    TestObject second;
    second.test = 123;
    second.test2 = "test1";
    Emit(socket_, "test-event2", second);

    TestObject third;
    third.test = 1234;
    third.test2 = "test2";
    socket_.EmitWithAck("test-event3", third.ToJson(), [](const net::JsonArgs& data) {
        std::string line = "test-event3 acknowledged: ";
        line += data.Text();
        log::Info(line);
    });
}

}  // namespace vd
