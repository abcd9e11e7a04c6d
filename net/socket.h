#pragma once
// The server link as game code sees it: handlers by event name, emits, and one Dispatch() per
// frame. No Boost here; the WebSocket transport hides behind Transport.
//
// Threads: the transport keeps the connection up on its own thread and pushes what arrives into
// the InboundQueue; everything else in this file runs on the frame loop only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/json.h"

namespace vd::net {

struct LinkSettings {
    std::string url = "127.0.0.1";
    int port = 3000;        // 0: no port in the address
    bool secure = false;    // wss:// with certificate verification
    int reconnectTime = 5000;   // milliseconds
    int pingTimeout = 20;       // seconds; the server's own, when shorter, wins
    int pingInterval = 25000;   // milliseconds; likewise
    int timeToDropAck = 20;     // seconds
    std::string caFile;         // extra trusted certificates for wss:// (tests); empty: system store
};

// url + (":" + port when port is not 0): the server's place in every address made from it.
std::string HostPort(const LinkSettings& s);
// "ws://" + HostPort + "/socket.io/?EIO=3&transport=websocket" (wss:// when secure).
std::string ConnectionAddress(const LinkSettings& s);

// What the transport hands to the frame loop, in arrival order. The network thread has parsed
// the argument already: the handlers read the tree, not the text.
struct Inbound {
    enum class Kind : std::uint8_t { Up, Down, Event, Ack };
    Kind kind = Kind::Event;
    std::string name;   // Event: the event name
    JsonArgs data;      // Event: the first argument (holds nothing when none); Ack: the array of its arguments
    int id = -1;        // Ack: the acknowledgement id
    std::size_t bytes = 0;  // the argument's length on the wire, which the queue's limit counts
};

// Bounded by the bytes it holds, so that a frame loop that stalls while the server keeps talking
// cannot exhaust memory: past the limit the transport fails the link and connects again.
class InboundQueue {
public:
    static constexpr std::size_t kDefaultByteLimit = std::size_t(32) << 20;
    explicit InboundQueue(std::size_t byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}

    // False, with the item left out, when it would take the bytes waiting past the limit. The
    // link's own changes (Up, Down) always go in.
    bool Push(Inbound item);
    // Swaps the queued items into `out` (cleared first); keeps both buffers' capacity.
    void Drain(std::vector<Inbound>& out);

    std::size_t byteLimit() const { return byteLimit_; }
    // What one item counts against the limit: its name, its argument's wire length and its own size.
    static std::size_t Bytes(const Inbound& item) { return sizeof(Inbound) + item.name.size() + item.bytes; }

private:
    const std::size_t byteLimit_;
    std::mutex mutex_;
    std::vector<Inbound> items_;
    std::size_t bytes_ = 0;
};

// The connection-keeping half: Engine.IO over WebSocket, ping/pong, reconnection.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void Start(InboundQueue& queue) = 0;  // returns at once
    // One Socket.IO packet without the Engine.IO prefix, e.g. 2["Name",{...}]. Lost while down.
    virtual void Send(std::string packet) = 0;
    // Sends 41 and 1 when up, stops reconnecting, returns promptly; later Sends are lost.
    virtual void Close() = 0;
};

std::unique_ptr<Transport> MakeWebSocketTransport(const LinkSettings& settings);

class Socket {
public:
    // Both read the argument the network thread parsed; it lives until the handler returns.
    using Handler = std::function<void(const JsonArgs& data)>;
    using AckCallback = std::function<void(const JsonArgs& data)>;

    Socket(std::unique_ptr<Transport> transport, double timeToDropAckSeconds);
    ~Socket();

    // Runs for every later event of that name, after earlier handlers of the same name.
    // "connect" and "disconnect" name the link's own changes.
    void On(std::string name, Handler handler);
    // Sees every event, by name, before its handlers (the match record); null removes it.
    void SetTap(std::function<void(std::string_view name, const JsonArgs& data)> tap) { tap_ = std::move(tap); }
    void Connect();
    void Emit(std::string_view name);
    void Emit(std::string_view name, std::string_view jsonData);
    void EmitWithAck(std::string_view name, std::string_view jsonData, AckCallback onAck);
    void Close();
    bool connected() const { return up_; }

    // Frame loop, once per frame: hands out every queued item in arrival order and drops
    // acknowledgement requests older than timeToDropAck. `now` is real seconds.
    void Dispatch(double now);

private:
    void Raise(std::string_view name, const JsonArgs& data);
    void RunAck(int id, const JsonArgs& data);
    void AddLateHandlers();

    std::unique_ptr<Transport> transport_;
    InboundQueue queue_;
    std::vector<Inbound> batch_;
    std::map<std::string, std::vector<Handler>, std::less<>> handlers_;
    std::vector<std::pair<std::string, Handler>> lateHandlers_;  // registered during Dispatch
    std::function<void(std::string_view, const JsonArgs&)> tap_;
    struct PendingAck {
        int id;
        double sentAt;
        AckCallback callback;
    };
    std::vector<PendingAck> acks_;
    double timeToDropAck_;
    double now_ = 0;
    int nextAckId_ = 0;
    bool started_ = false;
    bool closed_ = false;
    bool up_ = false;
    bool dispatching_ = false;
    std::string packet_;  // reused for each emit
};

}  // namespace vd::net
