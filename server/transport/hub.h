#pragma once
// What the transport's sessions share: the io threads (shards) with their sessions, the
// acceptor, the HTTP routes and the one sink every event goes to. Internal to transport/.
//
// A shard's state is touched on its own thread only, so it needs no lock; the public calls of
// Transport that may come from other threads are posted onto the right one. The few counters
// every shard shares (sockets, pending requests, addresses) are atomic or behind a mutex and are
// touched when a socket comes or goes, never on a turn's path. Sessions hold a reference to
// their Shard, which outlives them: Stop() joins the threads, then destroys each io_context
// together with every session its pending operations still own.

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include "engine/log.h"
#include "server/transport/address_counts.h"
#include "server/transport/transport.h"

namespace vd::server {

class WsSession;
struct Hub;

// One accepted socket's place in the bounds: counted while it lives, by the HTTP session and
// then by the WebSocket session it becomes.
class ConnectionSlot {
public:
    ConnectionSlot(Hub& hub, std::string address);
    ConnectionSlot(ConnectionSlot&& other) noexcept : hub_(std::exchange(other.hub_, nullptr)), address_(std::move(other.address_)) {}
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot();
    const std::string& address() const { return address_; }

private:
    Hub* hub_;
    std::string address_;
};

// Runs a handler of the game logic; what it throws is logged and goes no further.
template <class F>
void Guarded(std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        vd::log::Error("server: " + std::string(what) + " failed: " + ex.what());
    } catch (...) {
        vd::log::Error("server: " + std::string(what) + " failed");
    }
}

// One io thread and what lives on it: its io context, its WebSocket sessions, and the bound of
// their unsent output. Shard 0 is the game's own thread (the sink, the routes, Post, After, the
// acceptor); with more than one thread the connections live on shards 1..N-1, so that the game's
// thread spends itself on the game while the others read, frame and write, and run the work
// posted to them (PostOn, AfterOn) with the events routed to their sink.
struct Shard {
    Shard(Hub& hub, std::size_t index) : hub(hub), index(index) {}

    Hub& hub;
    const std::size_t index;
    // Remade by each Stop(), so that nothing of a stopped run (sessions, timers) lingers.
    std::unique_ptr<boost::asio::io_context> ioc = std::make_unique<boost::asio::io_context>(1);
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::thread thread;

    std::unordered_map<ConnectionId, std::shared_ptr<WsSession>> sessions;
    EventHandler sink;  // routed connections' events (Transport::RouteEvents)
    // Unsent output of this shard's sessions together. Atomic because a session's last reference
    // may go on another thread (an event it handed over to the game's or a match's thread), and
    // its destructor gives back here what it still counted.
    std::atomic<std::size_t> queuedBytes{0};
    bool shedding = false;        // a ShedOutput is on its way
    bool givingBack = false;      // a GiveMemoryBack is on its way

    bool OnThread() const { return ioc->get_executor().running_in_this_thread(); }
    // Frames sent from this thread to connections of other shards wait here, by shard, for the
    // end of the turn, and cross in one hand-over each (Hub::SendTo).
    std::vector<std::vector<std::pair<ConnectionId, std::string>>> outbox;
    bool outboxFlushPosted = false;
    void FlushOutbox();
    std::size_t maxQueuedBytes() const;  // this shard's part of maxTotalQueuedBytes
    // Past it: drops the sessions with the most unsent output until it fits.
    void ShedOutput();
    // Hands freed heap back to the system, once for a burst of drops.
    void GiveMemoryBack();
    void Send(ConnectionId to, std::string frame);
};

// Marks the calling thread as `shard`'s (null: none), for Hub::CurrentShard.
void EnterShard(Shard* shard);

struct Hub {
    explicit Hub(TransportOptions o);

    TransportOptions options;
    std::vector<std::unique_ptr<Shard>> shards;  // [0] is the game's thread
    Shard& game() { return *shards[0]; }
    std::optional<boost::asio::ip::tcp::acceptor> acceptor;  // on the game's thread
    std::atomic<bool> running{false};
    std::atomic<std::uint16_t> port{0};
    std::atomic<std::size_t> connections{0};
    std::atomic<bool> answerPings{true};

    EventHandler sink;  // every event, "connection" and "disconnect" included
    std::map<std::string, std::map<std::string, RouteHandler>, std::less<>> routes;  // path, method
    // Touched by every shard; counted at accept and at a socket's end, never on a turn's path.
    std::atomic<std::size_t> sockets{0};       // every accepted socket still open, bounded by maxConnections
    std::atomic<std::size_t> httpSessions{0};  // plain HTTP connections open, bounded by maxHttpSessions
    std::mutex addressesMutex;
    AddressCounts perAddress;   // sockets of each peer that is not loopback
    std::string_view refusing;  // the bound that newcomers hit, said once in the log; "" when none
    std::atomic<std::uint64_t> nextSerial{1};
    std::size_t nextShard = 0;  // round robin over the connection shards
    int listenGeneration = 0;   // tells a stale accept completion from the current acceptor's

    bool Listen(std::uint16_t wanted, std::string* error);
    void Accept();
    // The bound a newcomer from `address` would pass; "" when there is room.
    std::string_view BoundFor(const std::string& address);
    Shard& NextConnectionShard();
    // Unique within this Transport; the shard is the id modulo the shard count.
    ConnectionId NewId(const Shard& shard) { return nextSerial++ * shards.size() + shard.index; }
    Shard& ShardOf(ConnectionId id) const { return *shards[id % shards.size()]; }
    Response Serve(const Request& request);
    // Sends a frame from any thread. From one of the shards' threads, the frames of one turn for
    // another shard's connections wait and cross in one hand-over at the turn's end, instead of
    // one wake-up of that thread per frame.
    void SendTo(ConnectionId to, std::string frame);
    // The shard whose thread this is; null off the transport's threads.
    Shard* CurrentShard();

    // Set before Start (Transport::SetRoutedEvents); read by every shard.
    std::vector<std::string> movedEvents, copiedEvents;
    bool Moved(std::string_view name) const;
    bool Copied(std::string_view name) const;

    bool OnGameThread() { return game().OnThread(); }
    // Runs `task` on `shard`'s thread and waits for it, or runs it at once when already there.
    template <class F>
    void RunAndWait(Shard& shard, F&& task) {
        if (!running || shard.OnThread()) return task();
        std::promise<void> done;
        boost::asio::post(*shard.ioc, [&] {
            task();
            done.set_value();
        });
        done.get_future().wait();
    }
};

}  // namespace vd::server
