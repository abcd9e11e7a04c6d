#pragma once
// What the transport's sessions share: the io context, the acceptor, the open WebSocket
// sessions by id, the HTTP routes and the one sink every event goes to. Internal to transport/.
//
// Everything here is touched on the io thread only, so it needs no lock; the public calls of
// Transport that may come from other threads are posted onto it. Sessions hold a reference to
// their Hub, which outlives them: Stop() joins the thread, then destroys the io_context together
// with every session its pending operations still own.

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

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

struct Hub {
    explicit Hub(TransportOptions o);

    TransportOptions options;
    // Remade by each Stop(), so that nothing of a stopped run (sessions, timers) lingers.
    std::unique_ptr<boost::asio::io_context> ioc = std::make_unique<boost::asio::io_context>(1);
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<std::uint16_t> port{0};
    std::atomic<std::size_t> connections{0};
    std::atomic<bool> answerPings{true};

    EventHandler sink;  // every event, "connection" and "disconnect" included
    std::map<std::string, std::map<std::string, RouteHandler>, std::less<>> routes;  // path, method
    std::unordered_map<ConnectionId, std::shared_ptr<WsSession>> sessions;
    std::size_t sockets = 0;       // every accepted socket still open, bounded by maxConnections
    std::size_t httpSessions = 0;  // plain HTTP connections open, bounded by maxHttpSessions
    AddressCounts perAddress;      // sockets of each peer that is not loopback
    std::string_view refusing;     // the bound that newcomers hit, said once in the log; "" when none
    std::size_t queuedBytes = 0;   // unsent output of every WebSocket session together
    bool shedding = false;         // a ShedOutput is on its way
    bool givingBack = false;       // a GiveMemoryBack is on its way
    ConnectionId nextId = 1;
    int listenGeneration = 0;  // tells a stale accept completion from the current acceptor's

    bool Listen(std::uint16_t wanted, std::string* error);
    void Accept();
    // The bound a newcomer from `address` would pass; "" when there is room.
    std::string_view BoundFor(const std::string& address) const;
    // Past maxTotalQueuedBytes: drops the sessions with the most unsent output until it fits.
    void ShedOutput();
    // Hands freed heap back to the system, once for a burst of drops.
    void GiveMemoryBack();
    void Raise(const Event& e);
    Response Serve(const Request& request);
    void SendTo(ConnectionId to, std::string frame);

    bool OnIoThread() { return ioc->get_executor().running_in_this_thread(); }
    // Runs `task` on the io thread and waits for it, or runs it at once when already there.
    template <class F>
    void RunAndWait(F&& task) {
        if (!running || OnIoThread()) return task();
        std::promise<void> done;
        boost::asio::post(*ioc, [&] {
            task();
            done.set_value();
        });
        done.get_future().wait();
    }
};

}  // namespace vd::server
