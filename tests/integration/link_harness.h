#pragma once
// The client's real link (Socket over the WebSocket transport) driven the way the frame loop
// drives it, against the local server in the same process, on loopback.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/socket.h"
#include "server/transport/event_recorder.h"
#include "server/server.h"

namespace vd::test {

// What the client's handlers saw, in order: "connect", "disconnect", or "Name data".
class LinkClient {
public:
    explicit LinkClient(net::LinkSettings settings, std::vector<std::string> eventNames = {})
        : settings_(std::move(settings)),
          socket_(net::MakeWebSocketTransport(settings_), settings_.timeToDropAck) {
        for (const char* name : {"connect", "disconnect"}) {
            socket_.On(name, [this, name](const net::JsonArgs&) { Note(name); });
        }
        for (auto& name : eventNames)
            socket_.On(name, [this, name](const net::JsonArgs& data) { Note(name + " " + data.Text()); });
    }

    net::Socket& socket() { return socket_; }
    const std::vector<std::string>& seen() const { return seen_; }
    std::size_t Count(std::string_view entry) const {
        std::size_t n = 0;
        for (const auto& s : seen_) n += s == entry;
        return n;
    }
    bool handlersRanOnThisThread() const { return !foreignThread_; }

    // One frame: hand out what arrived. `now` is real seconds since the client was made.
    void Frame() { socket_.Dispatch(std::chrono::duration<double>(Clock::now() - born_).count()); }

    // Runs frames until `done` holds or `limit` passes; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            Frame();
            if (done()) return true;
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Runs frames for all of `span`.
    void RunFor(std::chrono::milliseconds span) {
        RunUntil([] { return false; }, span);
    }
    bool WaitFor(std::string_view entry, std::size_t count, std::chrono::milliseconds limit) {
        return RunUntil([&] { return Count(entry) >= count; }, limit);
    }

private:
    using Clock = std::chrono::steady_clock;

    void Note(std::string entry) {
        if (std::this_thread::get_id() != owner_) foreignThread_ = true;
        seen_.push_back(std::move(entry));
    }

    net::LinkSettings settings_;
    net::Socket socket_;
    std::vector<std::string> seen_;
    std::thread::id owner_ = std::this_thread::get_id();
    bool foreignThread_ = false;
    Clock::time_point born_ = Clock::now();
};

// Link settings for a loopback server, with timings short enough for tests.
inline net::LinkSettings LoopbackLink(int port) {
    net::LinkSettings s;
    s.url = "127.0.0.1";
    s.port = port;
    s.reconnectTime = 300;
    s.pingInterval = 300;
    s.pingTimeout = 1;
    s.timeToDropAck = 5;
    return s;
}

// The local server with a recorder on every event it receives; `before` (adding test events to
// the dispatcher, say) runs before it starts.
struct LocalServer {
    explicit LocalServer(std::uint16_t port = 0, const std::function<void(server::Server&)>& before = {})
        : server(Options(port)) {
        if (before) before(server);
        started = server.Start(&error);
    }
    server::ServerOptions Options(std::uint16_t port) {
        server::ServerOptions o;
        o.port = port;
        o.logEvents = false;
        o.tap = [this](const server::Event& e) { recorder.Record(e); };
        return o;
    }
    server::Transport& transport() { return server.transport(); }

    server::EventRecorder recorder;  // outlives the server feeding it
    server::Server server;
    bool started = false;
    std::string error;
};

}  // namespace vd::test
