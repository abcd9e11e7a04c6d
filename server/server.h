#pragma once
// vandoro-server: the local game server that stands in for the operator's. It owns the
// transport and installs the behaviour of the game on it; today that is the link's own upkeep
// (the heartbeat answer and the internet probe), the rest of the game grows here.
//
// Rules: every piece of behaviour runs as a transport handler, on the transport's io thread,
// so the server's state needs no locks. Event payloads may carry account keys and codes: the
// log names events, never their contents.

#include <cstdint>
#include <string>

#include "server/transport.h"

namespace vd::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: an ephemeral port
    bool logEvents = true;   // one log line per received event name
};

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();

    bool Start(std::string* error = nullptr);
    void Stop();
    std::uint16_t port() const { return transport_.port(); }
    std::string host() const { return options_.host; }
    Transport& transport() { return transport_; }

private:
    void InstallHeartbeat();
    void InstallProbe();

    ServerOptions options_;
    Transport transport_;
};

// An event name made safe for one log line: printable ASCII only, at most 64 characters.
std::string LoggableName(std::string_view name);

}  // namespace vd::server
