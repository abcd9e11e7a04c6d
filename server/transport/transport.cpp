// The transport's public face: starting and stopping the io thread, and the calls that reach
// the sessions from any thread, posted onto the io thread (hub.h, http_session.h, ws_session.h).

#include "server/transport/transport.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "net/codec.h"
#include "server/transport/hub.h"
#include "server/transport/ws_session.h"

namespace vd::server {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

}  // namespace

// Deriving from Hub keeps hub.h out of the public header, which only declares the name Impl.
struct Transport::Impl : Hub {
    using Hub::Hub;
};

namespace {

// The connection bound is only real when the process may open that many descriptors: the soft
// limit rises toward it as far as the hard limit allows.
void MakeRoomForConnections(std::size_t connections) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return vd::log::Warn("server: reading the descriptor limit failed");
    const rlim_t wanted = static_cast<rlim_t>(connections) + 256;  // the store, logs, pipes
    if (limit.rlim_cur >= wanted) return;
    // With 10000 connections wanted is 10256: a hard limit of 4096 gives a soft limit of 4096 and
    // the warning below, an unlimited one gives 10256.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return vd::log::Warn("server: raising the descriptor limit failed");
    if (limit.rlim_cur < wanted)
        vd::log::Warn("server: at most " + std::to_string(limit.rlim_cur) + " descriptors, fewer than the connection limit");
}

}  // namespace

// --- Transport ---------------------------------------------------------------------------------

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Transport::~Transport() { Stop(); }

void Transport::Route(std::string method, std::string path, RouteHandler handler) {
    impl_->routes[std::move(path)][std::move(method)] = std::move(handler);
}

void Transport::SetSink(EventHandler sink) { impl_->sink = std::move(sink); }

// Binding comes first, so a port that cannot be had returns before any thread exists. The running
// flag is set before the threads start, so their handlers already find it true; a second call
// while running changes nothing.
bool Transport::Start(std::string* error) {
    auto& hub = *impl_;
    if (hub.running) return true;
    MakeRoomForConnections(hub.options.maxConnections);
    if (!hub.Listen(hub.options.port, error)) return false;
    hub.Accept();
    hub.running = true;
    for (auto& shard : hub.shards) {
        // Keeps run() from returning while the shard has nothing to do; without it an idle shard's
        // thread would end at once.
        shard->work.emplace(shard->ioc->get_executor());
        shard->thread = std::thread([&shard = *shard] {
            EnterShard(&shard);
            // An exception that escapes a handler leaves run() but does not stop the io context,
            // so the loop enters it again; a normal return means Stop() ended it.
            for (;;) {
                try {
                    shard.ioc->run();
                    return;
                } catch (const std::exception& ex) {
                    vd::log::Error(std::string("server: io thread: ") + ex.what());
                }
            }
        });
    }
    return true;
}

void Transport::Stop() {
    auto& hub = *impl_;
    if (!hub.running) return;
    // A thread cannot join itself. Every shard is checked before the first is stopped, so a
    // refused call leaves all of them running.
    for (auto& shard : hub.shards)
        if (shard->OnThread()) return vd::log::Error("server: Stop() called from a handler, ignored");
    for (auto& shard : hub.shards) {
        // stop() makes run() return without waiting for queued work. All shards are told before
        // the first join, so they wind down side by side.
        shard->work.reset();
        shard->ioc->stop();
    }
    for (auto& shard : hub.shards)
        if (shard->thread.joinable()) shard->thread.join();
    // The io threads are gone: their state is ours to tear down.
    hub.running = false;
    for (auto& shard : hub.shards) {
        // The empty reason makes Drop skip Detach: no "disconnect" is raised, and the map is not
        // changed under this loop.
        for (auto& [id, session] : shard->sessions) session->Drop({});
        shard->sessions.clear();
    }
    // Detach, which normally lowers this count, was skipped above.
    hub.connections = 0;
    // The acceptor is tied to the game's io context and must go before that context is replaced.
    hub.acceptor.reset();
    hub.port = 0;
    // Destroys every pending operation, and with them the sessions they still hold. The game's
    // thread goes first: its pending answers may hold sessions whose sockets live on the others.
    for (auto& shard : hub.shards) shard->ioc = std::make_unique<asio::io_context>(1);
    // The waiting frames were for connections of the ended run, and a posted flush was destroyed
    // with its io context, so its flag may not stay set.
    for (auto& shard : hub.shards) {
        shard->outbox.clear();
        shard->outboxFlushPosted = false;
    }
}

bool Transport::running() const { return impl_->running; }
std::uint16_t Transport::port() const { return impl_->port; }
std::size_t Transport::connectionCount() const { return impl_->connections; }
std::size_t Transport::ioThreads() const { return impl_->shards.size(); }

// The task is queued even when called on the game's thread, so it starts only after the current
// handler has returned.
void Transport::Post(std::function<void()> task) {
    asio::post(*impl_->game().ioc, [task = std::move(task)] { Guarded("task", task); });
}

// The handler holds the timer, because destroying a timer cancels its wait. A task still waiting
// at Stop() is destroyed with the io context and never runs.
void Transport::After(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<asio::steady_timer>(*impl_->game().ioc, delay);
    timer->async_wait([timer, task = std::move(task)](error_code ec) {
        if (!ec) Guarded("timed task", task);
    });
}

// at() throws std::out_of_range when there is no such thread.
void Transport::PostOn(std::size_t thread, std::function<void()> task) {
    asio::post(*impl_->shards.at(thread)->ioc, [task = std::move(task)] { Guarded("task", task); });
}

void Transport::AfterOn(std::size_t thread, std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<asio::steady_timer>(*impl_->shards.at(thread)->ioc, delay);
    timer->async_wait([timer, task = std::move(task)](error_code ec) {
        if (!ec) Guarded("timed task", task);
    });
}

// The id alone tells the thread, so this needs no lookup and answers for closed connections too:
// with 3 shards, id 7 lives on shard 1.
std::size_t Transport::ThreadOf(ConnectionId connection) const { return impl_->ShardOf(connection).index; }

void Transport::SetRoutedEvents(std::vector<std::string> moved, std::vector<std::string> copied) {
    impl_->movedEvents = std::move(moved);
    impl_->copiedEvents = std::move(copied);
}

void Transport::SetThreadSink(std::size_t thread, EventHandler sink) { impl_->shards.at(thread)->sink = std::move(sink); }

// Two threads matter here: the lookup runs on the one the connection lives on, which owns the
// session map, while `thread` is where its events will go. A number out of range is ignored.
void Transport::RouteEvents(ConnectionId connection, std::size_t thread) {
    if (!impl_->running || thread >= impl_->shards.size()) return;
    Shard& shard = impl_->ShardOf(connection);
    asio::dispatch(*shard.ioc, [&shard, connection, thread] {
        if (auto it = shard.sessions.find(connection); it != shard.sessions.end()) it->second->RouteTo(thread);
    });
}

// The frame is built on the caller's thread, so `name` and `data` need not outlive the call.
void Transport::Emit(ConnectionId to, std::string_view name, std::string_view data) {
    if (!impl_->running) return;
    std::string frame = "4";
    net::codec::AppendEvent(frame, name, data);
    impl_->SendTo(to, std::move(frame));
}

// The event is encoded once, and each shard gets its own copy to send from its own thread. On the
// caller's own shard dispatch sends before returning, on the others later.
void Transport::Broadcast(std::string_view name, std::string_view data) {
    if (!impl_->running) return;
    std::string frame = "4";
    net::codec::AppendEvent(frame, name, data);
    for (auto& shard : impl_->shards) {
        asio::dispatch(*shard->ioc, [&shard = *shard, frame] {
            for (auto& [id, session] : shard.sessions) session->Send(frame);  // Send never changes the map
        });
    }
}

// Id 7 with [] goes out as 437[].
void Transport::Ack(ConnectionId to, int ackId, std::string_view argsArray) {
    if (!impl_->running) return;
    std::string frame = "4";
    net::codec::AppendAck(frame, ackId, argsArray);
    impl_->SendTo(to, std::move(frame));
}

void Transport::Close(ConnectionId connection) {
    if (!impl_->running) return;
    Shard& shard = impl_->ShardOf(connection);
    asio::dispatch(*shard.ioc, [&shard, connection] {
        if (auto it = shard.sessions.find(connection); it != shard.sessions.end()) it->second->Close("server close", true);
    });
}

void Transport::CloseAll() {
    for (auto& shard : impl_->shards) {
        impl_->RunAndWait(*shard, [&shard = *shard] {
            // Close detaches a session, which erases it from the map, so the loop that closes
            // walks a copy; its references also keep the sessions alive meanwhile. On return the
            // close handshakes may still be under way.
            std::vector<std::shared_ptr<WsSession>> all;
            for (auto& [id, session] : shard.sessions) all.push_back(session);
            for (auto& session : all) session->Close("server close", true);
        });
    }
}

// The port number stays in the hub for ResumeListening, and the emptied acceptor is how that call
// knows it has work to do.
void Transport::StopListening() {
    impl_->RunAndWait(impl_->game(), [hub = impl_.get()] {
        if (hub->acceptor) hub->acceptor->close();
        hub->acceptor.reset();
    });
}

bool Transport::ResumeListening() {
    bool ok = false;
    // Capturing locals by reference is sound because RunAndWait returns only after the task has
    // run.
    impl_->RunAndWait(impl_->game(), [&, hub = impl_.get()] {
        if (hub->acceptor) {
            ok = true;
            return;
        }
        std::string error;
        // Uses the port that was bound, not the option: an option of 0 would pick a new ephemeral
        // port.
        ok = hub->Listen(hub->port, &error);
        if (!ok) return vd::log::Warn("server: cannot listen again: " + error);
        hub->Accept();
    });
    return ok;
}

// Sessions read this atomic for each frame they handle, so a change counts from the next frame on.
void Transport::SetAnswerPings(bool answer) { impl_->answerPings = answer; }

}  // namespace vd::server
