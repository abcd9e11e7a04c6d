#pragma once
// A diagnostic for the server link, outside the Ludo scene's flows: its own connection that,
// each time it comes up, logs "SocketIO connected" and sends three test events (one without
// data, one with a record, one asking for an acknowledgement whose data is logged), and logs
// the data of every "test-event" the server sends.

#include <memory>

#include "net/socket.h"

namespace vd {

class SocketTest {
public:
    SocketTest(std::unique_ptr<net::Transport> transport, double timeToDropAckSeconds);

    void Start();                 // registers the handlers and connects
    void Poll(double realtime);   // once per frame
    void Close() { socket_.Close(); }

private:
    void OnConnect();

    net::Socket socket_;
};

}  // namespace vd
