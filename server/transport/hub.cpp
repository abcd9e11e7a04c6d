/*
 * Accepts TCP connections, spreads them over shards that each have their own io_context, and
 * carries frames between those shards. After a successful Listen, Accept re-arms itself for each
 * connection, checks the bounds and posts a new HttpSession to the chosen shard. Sending looks
 * sessions up on their own shard's context, so SendTo and Send move the work there instead of
 * locking. The connection counts are shared by all shards; a ConnectionSlot holds one connection's
 * claim on them for as long as it lives.
 */
#include "server/transport/hub.h"

#include <malloc.h>

#include <algorithm>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/transport/http_session.h"
#include "server/transport/ws_session.h"

namespace vd::server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;

constexpr int kKernelSendBuffer = 128 * 1024;  // the kernel doubles it for its own bookkeeping

std::size_t ThreadsFor(std::size_t wanted) {
    if (wanted > 0) return wanted;
    // The library may answer 0 when it cannot tell; at least one thread is needed because shard 0
    // must exist.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace

ConnectionSlot::ConnectionSlot(Hub& hub, std::string address) : hub_(&hub), address_(std::move(address)) {
    ++hub.sockets;
    std::lock_guard lock(hub.addressesMutex);
    hub.perAddress.Take(address_);
}

ConnectionSlot::~ConnectionSlot() {
    if (!hub_) return;
    --hub_->sockets;
    std::lock_guard lock(hub_->addressesMutex);
    hub_->perAddress.Give(address_);
}

Hub::Hub(TransportOptions o) : options(std::move(o)), perAddress(options.maxPerAddress) {
    // Without a positive idle timeout, two full ping rounds are allowed: an interval of 25 s and a
    // timeout of 5 s give 60 s.
    if (options.idleTimeout.count() <= 0)
        options.idleTimeout = std::chrono::milliseconds(2 * (options.pingInterval + options.pingTimeout));
    const std::size_t threads = ThreadsFor(options.ioThreads);
    for (std::size_t i = 0; i < threads; ++i) shards.push_back(std::make_unique<Shard>(*this, i));
}

bool Hub::Listen(std::uint16_t wanted, std::string* error) {
    error_code ec;
    auto fail = [&](std::string_view step) {
        if (error) *error = std::string(step) + ": " + ec.message();
        acceptor.reset();
        return false;
    };
    auto address = asio::ip::make_address(options.host, ec);
    if (ec) return fail("address " + options.host);
    tcp::endpoint endpoint(address, wanted);
    acceptor.emplace(*game().ioc);
    // Marks accept and pause handlers left from an earlier Listen as stale; they compare their
    // captured number with this one and stop.
    ++listenGeneration;
    if (acceptor->open(endpoint.protocol(), ec); ec) return fail("open");
    if (acceptor->set_option(asio::socket_base::reuse_address(true), ec); ec) return fail("reuse_address");
    if (acceptor->bind(endpoint, ec); ec) return fail("bind " + options.host + ":" + std::to_string(wanted));
    if (acceptor->listen(asio::socket_base::max_listen_connections, ec); ec) return fail("listen");
    // Read back from the socket, because with `wanted` 0 the system picks the port.
    port = acceptor->local_endpoint().port();
    return true;
}

Shard& Hub::NextConnectionShard() {
    if (shards.size() == 1) return game();
    // Takes turns over the shards after shard 0, which gets no connections when there are others.
    // With 4 shards, nextShard runs 1, 2, 3, and then 3 % 3 + 1 is 1 again.
    nextShard = nextShard % (shards.size() - 1) + 1;
    return *shards[nextShard];
}

void Hub::Accept() {
    // Wait for the next connection on the shard whose turn it is; each one starts as plain HTTP.
    Shard& shard = NextConnectionShard();
    // The new socket belongs to the shard's context, but this handler runs on the acceptor's, the
    // game's. That keeps `nextShard`, `refusing` and the generation on one thread.
    acceptor->async_accept(*shard.ioc, [this, &shard, generation = listenGeneration](error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || generation != listenGeneration) return;
        if (!ec) {
            error_code ignored;
            const auto peer = socket.remote_endpoint(ignored);
            std::string address = ignored ? std::string() : peer.address().to_string();
            if (const auto bound = BoundFor(address); !bound.empty()) {
                // Newcomers past a bound wait for a slot to free (their clients retry) instead
                // of growing memory or taking every slot.
                if (std::exchange(refusing, bound) != bound)
                    vd::log::Warn("server: " + std::string(bound) + " reached, refusing new connections");
                socket.close(ignored);
                return Accept();
            }
            refusing = {};
            // Events go out as many small frames (a lobby refresh is one per row); without this
            // each one after the first waits for the peer's delayed acknowledgement.
            socket.set_option(tcp::no_delay(true), ignored);
            // A fixed kernel buffer instead of one that grows to megabytes for a peer that does
            // not read: what the kernel holds for a connection is bounded too.
            socket.set_option(asio::socket_base::send_buffer_size(kKernelSendBuffer), ignored);
            // The slot is taken here, before the post and the next Accept, so the next bound check
            // already counts this connection even if its shard is busy.
            asio::post(*shard.ioc, [&shard, socket = std::move(socket), slot = ConnectionSlot(*this, std::move(address))]() mutable {
                std::make_shared<HttpSession>(shard, std::move(socket), std::move(slot))->ReadNext();
            });
            return Accept();
        }
        // Out of descriptors, most likely: pause rather than spin on the failing accept.
        vd::log::Warn("server: accept failed: " + ec.message());
        // The handler holds the timer's shared_ptr; without it the timer would be destroyed at
        // once and the wait cancelled.
        auto pause = std::make_shared<asio::steady_timer>(*game().ioc, 100ms);
        pause->async_wait([this, pause, generation](error_code waited) {
            if (!waited && generation == listenGeneration) Accept();
        });
    });
}

std::string_view Hub::BoundFor(const std::string& address) {
    if (sockets >= options.maxConnections) return "the connection limit";
    if (httpSessions >= options.maxHttpSessions) return "the limit of pending HTTP requests";
    std::lock_guard lock(addressesMutex);
    if (!perAddress.Allows(address)) return "the limit of connections from one address";
    return {};
}

Response Hub::Serve(const Request& request) {
    auto byPath = routes.find(request.path);
    if (byPath == routes.end()) return {404, "text/plain; charset=utf-8", "not found"};
    auto handler = byPath->second.find(request.method);
    if (handler == byPath->second.end()) return {405, "text/plain; charset=utf-8", "method not allowed"};
    // Stays the answer if the handler fails before it returns a response.
    Response response{500, "text/plain; charset=utf-8", "internal error"};
    Guarded("route", [&] { response = handler->second(request); });
    return response;
}

namespace {
thread_local Shard* tCurrentShard = nullptr;
}  // namespace

void EnterShard(Shard* shard) { tCurrentShard = shard; }

// Null on a thread that entered no shard, and on one that entered a shard of another Hub, whose
// outbox must not be used here.
Shard* Hub::CurrentShard() { return tCurrentShard && &tCurrentShard->hub == this ? tCurrentShard : nullptr; }

void Hub::SendTo(ConnectionId to, std::string frame) {
    Shard& target = ShardOf(to);
    Shard* here = CurrentShard();
    if (!here || here == &target) return target.Send(to, std::move(frame));
    if (here->outbox.size() != shards.size()) here->outbox.resize(shards.size());
    here->outbox[target.index].emplace_back(to, std::move(frame));
    // Only the first frame for another shard posts a flush. It runs after the current handler, so
    // 100 frames for 3 other shards cost one flush and 3 posts instead of 100.
    if (!std::exchange(here->outboxFlushPosted, true)) asio::post(*here->ioc, [here] { here->FlushOutbox(); });
}

bool Hub::Moved(std::string_view name) const {
    // A copied event counts as moved too.
    return std::find(movedEvents.begin(), movedEvents.end(), name) != movedEvents.end() || Copied(name);
}

bool Hub::Copied(std::string_view name) const {
    return std::find(copiedEvents.begin(), copiedEvents.end(), name) != copiedEvents.end();
}

// --- Shard ---------------------------------------------------------------------------------------

std::size_t Shard::maxQueuedBytes() const {
    // Shard 0 holds no connections when there are others, so it gets no share: 5 shards and a
    // total of 64 MiB give 16 MiB each.
    const std::size_t connectionShards = hub.shards.size() == 1 ? 1 : hub.shards.size() - 1;
    return hub.options.maxTotalQueuedBytes / connectionShards;
}

void Shard::ShedOutput() {
    shedding = false;
    while (queuedBytes > maxQueuedBytes()) {
        WsSession* slowest = nullptr;
        for (auto& [id, session] : sessions)
            if (!slowest || session->unsent() > slowest->unsent()) slowest = session.get();
        // With nothing unsent in any session, dropping more would free nothing and the loop could
        // not end.
        if (!slowest || slowest->unsent() == 0) return;
        slowest->DropForBacklog("the bound of all output", true);
    }
}

void Shard::GiveMemoryBack() {
    // Calls made while the timer runs fold into it, so a burst of them leads to one trim of the
    // heap.
    if (std::exchange(givingBack, true)) return;
    auto timer = std::make_shared<asio::steady_timer>(*ioc, 1s);
    timer->async_wait([this, timer](error_code ec) {
        givingBack = false;
        if (!ec) ::malloc_trim(0);
    });
}

void Shard::FlushOutbox() {
    // Cleared first, so that a frame queued after this flush posts a new one.
    outboxFlushPosted = false;
    for (std::size_t i = 0; i < outbox.size(); ++i) {
        if (outbox[i].empty()) continue;
        Shard& target = *hub.shards[i];
        asio::post(*target.ioc, [&target, frames = std::exchange(outbox[i], {})]() mutable {
            for (auto& [to, frame] : frames)
                if (auto it = target.sessions.find(to); it != target.sessions.end()) it->second->Send(std::move(frame));
        });
    }
}

void Shard::Send(ConnectionId to, std::string frame) {
    // Runs at once when already on this shard's thread, otherwise it is queued there. The session
    // is looked up only then, and a frame for a connection that has ended is dropped.
    asio::dispatch(*ioc, [this, to, frame = std::move(frame)]() mutable {
        if (auto it = sessions.find(to); it != sessions.end()) it->second->Send(std::move(frame));
    });
}

}  // namespace vd::server
