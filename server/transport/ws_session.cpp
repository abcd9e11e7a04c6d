// The WebSocket session's chain, top to bottom: Run (the upgrade) → OnAccept (the open packet,
// "connection") → ReadNext/OnRead (one message at a time) → Handle; beside it the write queue,
// WriteNext/OnWrite; and the close: BeginClosing (a deadline) → StartClose → the close frame.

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

}  // namespace

WsSession::WsSession(Hub& hub, ConnectionId id, asio::ip::tcp::socket&& socket)
    : hub_(hub), id_(id), ws_(std::move(socket)), closeDeadline_(ws_.get_executor()) {}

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
    hub_.sessions.emplace(id_, shared_from_this());
    ++hub_.connections;
    registered_ = true;
    Send(engine_io::OpenFrame(hub_.options.pingInterval, hub_.options.pingTimeout));
    Send("40");
    ReadNext();
    hub_.Raise({id_, "connection", {}, -1});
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
        return hub_.Raise({id_, e.name, e.data, e.id});
    }
    case engine_io::Reaction::Kind::Close:
        return Close(reaction.reason, false);
    }
}

void WsSession::Send(std::string frame) {
    if (closing_) return;
    queuedBytes_ += frame.size();
    if (queuedBytes_ > hub_.options.maxQueuedBytes) {
        vd::log::Warn("server: connection " + std::to_string(id_) + " stopped reading, dropping it");
        BeginClosing();
        // Not now: the caller may be walking the session map that Drop changes.
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->Drop("transport error"); });
        return;
    }
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) WriteNext();
}

void WsSession::WriteNext() {
    // Write the oldest queued frame; the next one follows on completion.
    ws_.text(true);
    ws_.async_write(asio::buffer(queue_.front()), beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
}

void WsSession::OnWrite(error_code ec, std::size_t) {
    if (ec) return Fail("write", ec);
    queuedBytes_ -= queue_.front().size();
    queue_.pop_front();
    if (!queue_.empty()) return WriteNext();
    if (closing_) StartClose();
}

void WsSession::Close(std::string_view reason, bool announce) {
    if (closing_) return;
    if (announce) Send("1");
    BeginClosing();
    closeReason_ = reason;
    Detach(reason);
    if (queue_.empty()) StartClose();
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
    hub_.sessions.erase(id_);
    --hub_.connections;
    const std::string data = "\"" + std::string(reason) + "\"";
    hub_.Raise({id_, "disconnect", data, -1});
}

}  // namespace vd::server
