// The WebSocket session's chain, top to bottom: Run (the upgrade) → OnAccept (the open packet,
// "connection") → ReadNext/OnRead (one message at a time) → Handle; beside it the write queue,
// Send → Flush → OnWrite; and the close: BeginClosing (a deadline) → StartClose → the close frame.

#include "server/transport/ws_session.h"

#include <utility>

#include "server/transport/engine_io.h"

namespace vd::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

constexpr auto kHandshakeTimeout = 10s;
constexpr std::size_t kKeptBufferBytes = 64 * 1024;  // a buffer grown past this is given back
constexpr std::size_t kStallFloor = 64 * 1024;       // unsent output that must keep moving
constexpr auto kStallTimeout = 10s;
constexpr int kMaxEventsInFlight = 64;  // a connection's events waiting for the game's thread

// One unmasked, final text frame: the header (2, 4 or 10 bytes), then the payload.
void AppendTextFrame(std::string& out, std::string_view payload) {
    const std::size_t n = payload.size();
    out += static_cast<char>(0x81);
    if (n < 126) {
        out += static_cast<char>(n);
    } else if (n < 65536) {
        out += static_cast<char>(126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xff);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xff);
    }
    out.append(payload);
}

constexpr std::size_t FrameBytes(std::size_t payload) { return payload + (payload < 126 ? 2 : payload < 65536 ? 4 : 10); }

}  // namespace

WsSession::WsSession(Shard& shard, ConnectionId id, asio::ip::tcp::socket&& socket, ConnectionSlot slot)
    : shard_(shard),
      hub_(shard.hub),
      slot_(std::move(slot)),
      id_(id),
      ws_(std::move(socket)),
      closeDeadline_(ws_.get_executor()),
      stallDeadline_(ws_.get_executor()) {}

WsSession::~WsSession() { shard_.queuedBytes -= queuedBytes_; }

void WsSession::Run(http::request<http::string_body> request) {
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout{kHandshakeTimeout, hub_.options.idleTimeout, false});
    ws_.read_message_max(hub_.options.maxMessageBytes);
    // A peer's close frame ends the link for the game at once, not only after the TCP teardown
    // that follows it. The callback runs inside our own reads, which hold us.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
        if (kind != websocket::frame_type::close) return;
        if (!closing_) closeReason_ = "transport close";
        BeginClosing();
        Detach(closeReason_);
    });
    request_ = std::move(request);
    // Complete the upgrade; the open packet follows once it is done.
    ws_.async_accept(request_, beast::bind_front_handler(&WsSession::OnAccept, shared_from_this()));
}

void WsSession::OnAccept(error_code ec) {
    request_ = {};
    if (ec) return vd::log::Warn("server: websocket accept failed: " + ec.message());
    shard_.sessions.emplace(id_, shared_from_this());
    ++hub_.connections;
    registered_ = true;
    Send(engine_io::OpenFrame(hub_.options.pingInterval, hub_.options.pingTimeout));
    Send("40");
    ReadNext();
    Deliver({id_, "connection", {}, -1});
}

void WsSession::ReadNext() {
    // Read one message into our buffer; the idle timer restarts with each read.
    ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::OnRead, shared_from_this()));
}

void WsSession::OnRead(error_code ec, std::size_t) {
    if (ec) return Fail("read", ec);
    if (closing_) {
        // Only the peer's close reply matters now; reading on lets it arrive.
    } else if (!ws_.got_text()) {
        vd::log::Warn("server: binary frame ignored");
    } else {
        auto data = buffer_.cdata();
        Handle({static_cast<const char*>(data.data()), data.size()});
    }
    buffer_.consume(buffer_.size());
    if (buffer_.capacity() > kKeptBufferBytes) buffer_.shrink_to_fit();
    if (Paused()) return;  // the game's thread resumes the reads once it has caught up
    ReadNext();
}

void WsSession::Handle(std::string_view frame) {
    auto reaction = engine_io::React(frame, hub_.answerPings);
    switch (reaction.kind) {
    case engine_io::Reaction::Kind::Nothing:
        if (!reaction.problem.empty()) vd::log::Warn("server: frame ignored (" + reaction.problem + ")");
        return;
    case engine_io::Reaction::Kind::Reply:
        return Send(std::move(reaction.reply));
    case engine_io::Reaction::Kind::Deliver: {
        const auto& e = reaction.event;
        return Deliver({id_, e.name, e.data, e.id});
    }
    case engine_io::Reaction::Kind::Close:
        return Close(reaction.reason, false);
    }
}

// A routed connection's match events go to its match's thread, the rest (and copies of a few)
// to the game's. On the handling thread itself the event is handled at once; for another it is
// copied over, and at most kMaxEventsInFlight of a connection's events wait there, so that a
// peer that talks faster than the game answers fills its own socket instead of the server's
// memory.
void WsSession::Deliver(const Event& e) {
    if (route_ != 0 && hub_.Moved(e.name)) {
        Shard& to = *hub_.shards[route_];
        DeliverTo(to, to.sink, e);
        if (!hub_.Copied(e.name)) return;
    }
    DeliverTo(hub_.game(), hub_.sink, e);
}

void WsSession::DeliverTo(Shard& to, const EventHandler& sink, const Event& e) {
    if (!sink) return;
    if (&to == &shard_) return Guarded("event", [&] { sink(e); });
    ++eventsInFlight_;
    asio::post(*to.ioc, [self = shared_from_this(), &sink, from = e.from, name = std::string(e.name),
                         data = std::string(e.data), ackId = e.ackId]() mutable {
        Guarded("event", [&] { sink({from, name, data, ackId}); });
        self->EventHandled();
        // The last reference goes home, so that the session ends on its own thread. Nobody can
        // take a new one from the only one left.
        if (self.use_count() == 1) {
            auto& home = *self->shard_.ioc;
            asio::post(home, [self = std::move(self)] {});
        }
    });
}

// On the handling thread.
void WsSession::EventHandled() {
    if (--eventsInFlight_ < kMaxEventsInFlight / 2 && paused_.exchange(false))
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->ReadNext(); });
}

// On the shard's thread, after a message was handled. The second look closes the gap where
// the game's thread caught up before the pause was set.
bool WsSession::Paused() {
    if (eventsInFlight_ < kMaxEventsInFlight) return false;
    paused_ = true;
    if (eventsInFlight_ >= kMaxEventsInFlight) return true;
    return !paused_.exchange(false);
}

void WsSession::Send(std::string frame) {
    if (closing_) return;
    const std::size_t bytes = FrameBytes(frame.size());
    if (queuedBytes_ + bytes > hub_.options.maxQueuedBytes) return DropForBacklog("its output bound", false);
    AppendTextFrame(pending_, frame);
    queuedBytes_ += bytes;
    shard_.queuedBytes += bytes;
    if (queuedBytes_ > kStallFloor && !stallArmed_) WatchBacklog();
    if (shard_.queuedBytes > shard_.maxQueuedBytes() && !std::exchange(shard_.shedding, true))
        // Not now: the caller may be walking the session map that dropping changes.
        asio::post(ws_.get_executor(), [&shard = shard_] { shard.ShedOutput(); });
    // The write waits for the end of this turn, so that what else the turn queues joins it.
    if (!writing_ && !std::exchange(flushPosted_, true))
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->Flush(); });
}

void WsSession::Flush() {
    flushPosted_ = false;
    if (writing_ || pending_.empty()) return;
    // Write every frame queued so far in one go; what is queued meanwhile follows on completion.
    std::swap(pending_, inFlight_);
    written_ = 0;
    writing_ = true;
    WriteSome();
}

void WsSession::WriteSome() {
    // One system call for as much of the batch as the kernel takes now.
    beast::get_lowest_layer(ws_).socket().async_write_some(
        asio::buffer(inFlight_.data() + written_, inFlight_.size() - written_),
        beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
}

void WsSession::OnWrite(error_code ec, std::size_t bytes) {
    written_ += bytes;
    Unqueue(bytes);
    if (ec) {
        writing_ = false;
        return Fail("write", ec);
    }
    WatchBacklog();
    if (written_ < inFlight_.size()) return WriteSome();
    writing_ = false;
    if (inFlight_.capacity() > kKeptBufferBytes) inFlight_ = {};
    else inFlight_.clear();
    if (!pending_.empty()) return Flush();
    if (closing_) StartClose();
}

// A backlog above kStallFloor must move within kStallTimeout: the clock restarts with every
// write that makes progress, and stops once the backlog is small again.
void WsSession::WatchBacklog() {
    if (queuedBytes_ <= kStallFloor || backlogDropped_) {
        if (std::exchange(stallArmed_, false)) stallDeadline_.cancel();
        return;
    }
    stallArmed_ = true;
    stallDeadline_.expires_after(kStallTimeout);
    stallDeadline_.async_wait([self = shared_from_this(), generation = ++stallGeneration_](error_code ec) {
        if (ec || generation != self->stallGeneration_ || !self->stallArmed_) return;
        self->DropForBacklog("a backlog that did not move for 10 s", true);
    });
}

void WsSession::Unqueue(std::size_t bytes) {
    queuedBytes_ -= bytes;
    shard_.queuedBytes -= bytes;
}

void WsSession::DropForBacklog(std::string_view bound, bool now) {
    if (std::exchange(backlogDropped_, true)) return;
    vd::log::Warn("server: connection " + std::to_string(id_) + " stopped reading, dropping it at " +
                  std::string(bound) + " (" + std::to_string(queuedBytes_ / 1024) + " KiB unsent)");
    closing_ = true;
    Unqueue(pending_.size());
    pending_ = {};
    shard_.GiveMemoryBack();
    if (now) return Drop("transport error");
    // Not now: the caller may be walking the session map that Drop changes.
    asio::post(ws_.get_executor(), [self = shared_from_this()] { self->Drop("transport error"); });
}

void WsSession::Close(std::string_view reason, bool announce) {
    if (closing_) return;
    if (announce) Send("1");
    BeginClosing();
    closeReason_ = reason;
    Detach(reason);
    if (Drained()) StartClose();
}

// Nothing more is sent. A peer that reads nothing keeps the output queue from draining and a
// peer that keeps talking keeps the idle timer from firing, so the close has a deadline of its own.
void WsSession::BeginClosing() {
    if (std::exchange(closing_, true)) return;
    closeDeadline_.expires_after(hub_.options.closeTimeout);
    closeDeadline_.async_wait([self = shared_from_this()](error_code ec) {
        if (!ec) self->Drop(self->closeReason_);
    });
}

void WsSession::StartClose() {
    // Close handshake, bounded by the handshake timeout; then the TCP connection goes.
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](error_code) { self->Drop({}); });
}

void WsSession::Drop(std::string_view reason) {
    closing_ = true;
    closeDeadline_.cancel();
    if (std::exchange(stallArmed_, false)) stallDeadline_.cancel();
    Unqueue(pending_.size());
    pending_ = {};
    if (!reason.empty()) Detach(reason);
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

void WsSession::Fail(std::string_view step, error_code ec) { Drop(ReasonFor(step, ec)); }

// The reason "disconnect" carries; unexpected errors get one log line naming the step.
std::string_view WsSession::ReasonFor(std::string_view step, error_code ec) {
    if (closing_) return closeReason_;
    if (ec == beast::error::timeout) return "ping timeout";
    if (ec == websocket::error::closed || ec == asio::error::eof || ec == asio::error::connection_reset)
        return "transport close";
    if (ec == websocket::error::message_too_big) {
        vd::log::Warn("server: message over the size limit, closing connection " + std::to_string(id_));
        return "transport error";
    }
    if (ec != asio::error::operation_aborted)
        vd::log::Warn("server: connection " + std::to_string(id_) + " " + std::string(step) + " failed: " +
                      ec.message());
    return "transport error";
}

// The connection is over for the game logic: raised once, whichever side ended it.
void WsSession::Detach(std::string_view reason) {
    if (!registered_ || std::exchange(detached_, true)) return;
    auto self = shared_from_this();  // the map may hold the last reference
    shard_.sessions.erase(id_);
    --hub_.connections;
    const std::string data = "\"" + std::string(reason) + "\"";
    Deliver({id_, "disconnect", data, -1});
}

}  // namespace vd::server
