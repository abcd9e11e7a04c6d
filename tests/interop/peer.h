#pragma once
// The standard Socket.IO 2.x server (tests/interop/peer/peer.js on Node.js) as the tests drive
// it: started on a port, steered by commands, and read back through the lines it logs.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace vd::test {

using namespace std::chrono_literals;

// One line of the peer's log. Times are the wall clock in milliseconds (see WallMs).
struct PeerLine {
    enum class Kind { Connect, Disconnect, Ping, Event, Sent, Acked, Command };
    Kind kind = Kind::Event;
    std::string sid;     // the client connection it concerns (not for Sent)
    std::string name;    // Event, Sent, Acked: the event's name; Command: the command
    std::string raw;     // Event: the Socket.IO packet exactly as the client wrote it
    std::string json;    // Sent: the argument as the peer wrote it ("" for none);
                         // Acked: the JSON array of the acknowledgement's arguments
    std::string reason;  // Disconnect
    double t = 0;
};

double WallMs();  // the clock the peer stamps its lines with

class Peer {
public:
    struct Options {
        int port = 0;  // 0: any free port
        int pingInterval = 25000;
        int pingTimeout = 5000;
    };

    // Why the peer cannot run on this machine ("" when it can): no node, or no installed packages.
    static std::string Missing();

    bool Start(const Options& options, std::string* why);
    int port() const { return port_; }
    double startedAt() const { return startedAt_; }  // when it began to listen

    // Sends one command and waits until the peer has carried it out.
    bool Command(std::string_view line);
    bool Stop();  // closes the server's connections and waits for it to exit
    void Kill();  // as a crash would: no goodbye to anyone

    std::vector<PeerLine> Lines() const;
    std::vector<PeerLine> Lines(PeerLine::Kind kind) const;
    // The lines of one kind, once there are at least `count` of them or the time is up. The peer
    // logs on a pipe of its own, so a line may come in a moment after the client saw its effect.
    std::vector<PeerLine> WaitForCount(PeerLine::Kind kind, std::size_t count,
                                       std::chrono::milliseconds timeout = 5s) const;
    // The first line, at or after index `from` of Lines(), for which `match` holds.
    std::optional<PeerLine> WaitFor(const std::function<bool(const PeerLine&)>& match,
                                    std::chrono::milliseconds timeout, std::size_t from = 0) const;

private:
    ChildProcess process_;
    int port_ = 0;
    double startedAt_ = 0;
};

// How the tests treat a missing peer: a skip on a developer's machine, a failure in CI.
bool InContinuousIntegration();

}  // namespace vd::test
