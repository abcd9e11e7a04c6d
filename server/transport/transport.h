#pragma once
// The local server's network face: one loopback port that serves plain HTTP routes and the
// Socket.IO endpoint (Engine.IO revision 3, WebSocket transport only) side by side.
//
// Inbound: every event ("connection" and "disconnect" too) goes to one sink, and every plain HTTP
// request to its route; the server's sink is its Dispatcher, the one table of events.
//
// Threads: the transport runs ioThreads threads of its own, each with its own io context. The
// first is the game's thread: the sink, the routes, Post() and After() run there, one at a time,
// so the game logic above needs no locks as long as it only touches its state from them. With
// one thread the connections live there too; with more, each connection lives on one of the
// others, which read, frame and write its messages and hand its events to the game's thread.
// The other threads run work of the game too (PostOn, AfterOn: the matches), and a connection
// can be routed to one of them (RouteEvents): its events of the routed names then go to that
// thread's sink instead of the game's, and those named "copied" to both, without a stop on the
// game's thread. Frames sent from any of the transport's threads in one turn of its loop cross
// to each other thread in one hand-over at the turn's end.
// The sending and control calls may be made from any thread, though not while another thread is
// in Start() or Stop(); Stop() itself must not be called from a handler.
//
// Bounds (the options below; the defaults are what the server runs with):
// - Sockets: at most maxConnections open at once, WebSockets and plain HTTP together. At most
//   maxHttpSessions of them still speak plain HTTP (a request being read or answered, or an
//   upgrade not yet done), each holding at most 8 KiB of headers and maxHttpBodyBytes of body:
//   1,024 x 24 KiB = 24 MiB for every pending request at once. A peer that is not loopback
//   holds at most maxPerAddress sockets. A newcomer past a bound is closed as it arrives, with
//   one log line while the bound holds.
// - Time: a request's headers within httpHeaderTimeout of its connection's accept or of the
//   previous answer, its body within httpBodyTimeout after them; a WebSocket silent for
//   idleTimeout is dropped; one being closed is dropped after closeTimeout whatever its peer does.
// - Input: a message larger than maxMessageBytes closes its connection; malformed packets are
//   logged (without their content) and ignored.
// - Output: a connection's unsent frames are bounded by maxQueuedBytes, 2.5 MiB: a player's
//   busiest moment is a table's start or end, four avatars of up to 512 KiB each, and a lobby
//   refresh is about 5 KiB; past it the connection is dropped, as it is when more than 64 KiB
//   stay unsent and no write makes progress for 10 s. The kernel's send buffer of a socket is
//   fixed at 128 KiB (256 KiB with the kernel's share) instead of growing to megabytes. All unsent
//   output together is bounded by maxTotalQueuedBytes; past it the connections with the most
//   unsent output, the slowest readers, are dropped first until it fits, and the memory goes
//   back to the system.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vd::server {

struct TransportOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;   // 0: an ephemeral port, see Transport::port()
    std::size_t ioThreads = 1;  // 0: one per core; see "Threads" above
    int pingInterval = 25000; // milliseconds, advertised in the open packet
    int pingTimeout = 5000;   // milliseconds, advertised in the open packet
    std::size_t maxMessageBytes = 1 << 20;
    std::size_t maxQueuedBytes = 4 * (512 << 10) + (512 << 10);
    std::size_t maxTotalQueuedBytes = 32 << 20;
    std::size_t maxHttpBodyBytes = 16 << 10;  // the forms the routes read are under 1 KiB
    std::size_t maxHttpSessions = 1024;
    std::size_t maxConnections = 10000;
    std::size_t maxPerAddress = 64;  // loopback peers are not counted
    std::chrono::milliseconds idleTimeout{0};  // 0: 2 x (pingInterval + pingTimeout)
    std::chrono::milliseconds closeTimeout{10000};
    std::chrono::milliseconds httpHeaderTimeout{5000};
    std::chrono::milliseconds httpBodyTimeout{10000};
};

using ConnectionId = std::uint64_t;  // never reused within one Transport

struct Event {
    ConnectionId from = 0;
    std::string_view name;
    std::string_view data;  // JSON text of the first argument, "" when none
    int ackId = -1;         // >= 0: the sender waits for Ack(from, ackId, ...)
};
using EventHandler = std::function<void(const Event&)>;

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::string query;   // after '?', still percent-encoded
    std::string contentType;
    std::string body;
    std::string remoteAddress;  // the peer's IP address ("127.0.0.1", "::1", ...)
    std::string host;           // the Host header as sent ("127.0.0.1:8080", ...)
};
struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};
using RouteHandler = std::function<Response(const Request&)>;

class Transport {
public:
    explicit Transport(TransportOptions options = {});
    ~Transport();  // stops first
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Before Start. Every event goes to the one sink. "connection" (data "") and "disconnect"
    // (data: the reason as a JSON string) are raised by the transport itself; a client cannot
    // send events of those names. A request whose path has no route is answered 404.
    void SetSink(EventHandler sink);
    void Route(std::string method, std::string path, RouteHandler handler);

    // Binds and starts the io thread. False, with the reason in *error, when the address cannot
    // be bound. Stop() closes every connection without raising "disconnect" and joins the thread.
    bool Start(std::string* error = nullptr);
    void Stop();
    bool running() const;
    std::uint16_t port() const;  // the bound port, 0 before Start
    std::size_t connectionCount() const;
    std::size_t ioThreads() const;

    // Runs `task` on the io thread, now or after `delay`.
    void Post(std::function<void()> task);
    void After(std::chrono::milliseconds delay, std::function<void()> task);
    // The same on thread `thread` (0 is the game's, below ioThreads()).
    void PostOn(std::size_t thread, std::function<void()> task);
    void AfterOn(std::size_t thread, std::chrono::milliseconds delay, std::function<void()> task);
    // The thread a connection lives on.
    std::size_t ThreadOf(ConnectionId connection) const;

    // Before Start: the events a routed connection sends to its thread's sink instead of the
    // game's (`moved`), or to both, the routed thread's first (`copied`).
    void SetRoutedEvents(std::vector<std::string> moved, std::vector<std::string> copied);
    void SetThreadSink(std::size_t thread, EventHandler sink);
    // From any thread: the connection's routed events go to `thread`'s sink from its next
    // event on; 0 sends them to the game's sink again. Nothing for a connection that is gone.
    void RouteEvents(ConnectionId connection, std::size_t thread);

    // 42["name",DATA] (42["name"] when data is empty); DATA is inserted verbatim.
    void Emit(ConnectionId to, std::string_view name, std::string_view data = {});
    void Broadcast(std::string_view name, std::string_view data = {});
    // 43<id>ARGS, ARGS being a JSON array text such as [] or [{"ok":true}].
    void Ack(ConnectionId to, int ackId, std::string_view argsArray);
    // Sends Engine.IO close and a WebSocket close; "disconnect" follows with "server close".
    void Close(ConnectionId connection);

    // Controls for tests. These return once done (when called off the io thread).
    void CloseAll();
    void StopListening();     // existing connections stay
    bool ResumeListening();   // the same port again
    void SetAnswerPings(bool answer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::server
