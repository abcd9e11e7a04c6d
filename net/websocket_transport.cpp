// The WebSocket transport: keeps the Engine.IO link to the game server up on a thread of its own.
//
// One session per connection attempt, read top to bottom: resolve, connect, TLS handshake (wss),
// WebSocket handshake, Engine.IO open packet, Socket.IO connect ("40"), then the read loop with
// the client's pings (every pingInterval, each to be answered within pingTimeout; for both, the
// shorter of the setting and the server's open packet). Any failure ends the session with one
// log line naming the step; the transport then reports the link down (if it was up) and tries
// again after reconnectTime.
//
// Rules:
//   - everything below runs on the io thread, except Start/Send/Close, which only post to it;
//   - what reaches the InboundQueue comes from parsed packets only; a malformed packet is
//     logged and dropped, and the link goes on;
//   - one write is in flight at a time; later packets wait in the session's outbox;
//   - the connection is read in large chunks (net/read_ahead_stream.h), and every whole message
//     a chunk brought is handled before the next read: a burst costs one turn of the io loop;
//     after a read that drained the connection, the io thread rests up to kGather before the next
//     (outside the reactor, which would wake it for every packet), and Send/Close end the rest;
//   - what waits for the frame loop (the InboundQueue, and events that come before the server's
//     "40") is bounded by the queue's byte limit, 32 MiB unless set otherwise; past it the link
//     is failed with one log line and connects again;
//   - Close() returns within about a second whatever the peer does: name lookups run on a
//     detached thread, and a hard deadline closes the connection and stops the io_context if
//     the goodbye stalls.

#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "net/codec.h"
#include "net/socket.h"
#include "net/websocket_session.h"

namespace vd::net {

namespace {

using namespace link;

constexpr auto kCloseGrace = std::chrono::milliseconds(800);
constexpr int kMinReconnectMs = 100;  // a zero setting must not spin

class WebSocketTransport final : public Transport, public SessionOwner {
public:
    explicit WebSocketTransport(const LinkSettings& settings);
    ~WebSocketTransport() override { Close(); }

    void Start(InboundQueue& queue) override;
    void Send(std::string packet) override;
    void Close() override;

    // SessionOwner: called by the current session, on the io thread.
    void SessionUp() override;
    bool SessionPush(Inbound item) override { return queue_->Push(std::move(item)); }
    std::size_t waitingByteLimit() const override { return queue_->byteLimit(); }
    void SessionEnded(Session& session) override;

    const LinkSettings& settings() const override { return settings_; }
    const std::shared_ptr<ResolveGate>& gate() const override { return gate_; }

    void Rest(std::chrono::milliseconds most) override {
        std::unique_lock lock(restMutex_);
        restWake_.wait_for(lock, most, [this] { return wakeFromRest_; });
        wakeFromRest_ = false;
    }

private:
    void Connect();
    void Shutdown();
    void EndRest() {
        {
            std::lock_guard lock(restMutex_);
            wakeFromRest_ = true;
        }
        restWake_.notify_one();
    }

    LinkSettings settings_;
    std::string address_;
    std::optional<ssl::context> tls_;  // before ioc_: sessions left in its queue die with it
    asio::io_context ioc_{1};
    asio::steady_timer reconnect_{ioc_};
    asio::steady_timer hardStop_{ioc_};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::shared_ptr<Session> session_;
    std::shared_ptr<ResolveGate> gate_ = std::make_shared<ResolveGate>();
    InboundQueue* queue_ = nullptr;
    bool upPushed_ = false;  // io thread
    bool closing_ = false;   // io thread
    bool closed_ = false;    // frame loop
    std::mutex restMutex_;
    std::condition_variable restWake_;
    bool wakeFromRest_ = false;  // a send or a close came since the io thread last rested
    std::thread thread_;
};

WebSocketTransport::WebSocketTransport(const LinkSettings& settings)
    : settings_(settings), address_(ConnectionAddress(settings)) {
    if (!settings_.secure) return;
    tls_.emplace(ssl::context::tls_client);
    tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                      ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    tls_->set_verify_mode(ssl::verify_peer);
    error_code ec;
    tls_->set_default_verify_paths(ec);
    if (ec) log::Warn("link: the system's trusted certificates could not be loaded: " + ec.message());
    if (!settings_.caFile.empty()) {
        tls_->load_verify_file(settings_.caFile, ec);
        if (ec) log::Warn("link: the extra trusted certificates could not be loaded: " + ec.message());
    }
}

void WebSocketTransport::Start(InboundQueue& queue) {
    if (closed_ || thread_.joinable()) return;
    if (settings_.port < 0 || settings_.port > 65535) {
        log::Error("link: port " + std::to_string(settings_.port) + " is out of range; not connecting");
        return;
    }
    queue_ = &queue;
    gate_->ioc = &ioc_;
    work_.emplace(ioc_.get_executor());
    asio::post(ioc_, [this] { Connect(); });
    thread_ = std::thread([this] {
        for (;;) {
            try {
                ioc_.run();
                return;
            } catch (const std::exception& e) {
                log::Error(std::string("link: network thread: ") + e.what());
            }
        }
    });
}

void WebSocketTransport::Send(std::string packet) {
    if (closed_ || !thread_.joinable()) return;
    packet.insert(packet.begin(), static_cast<char>(codec::EioType::Message));
    asio::post(ioc_, [this, frame = std::move(packet)]() mutable {
        if (session_ && upPushed_) session_->Write(std::move(frame));
    });
    EndRest();
}

void WebSocketTransport::Close() {
    if (closed_) return;
    closed_ = true;
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(gate_->mutex);
        gate_->ioc = nullptr;
    }
    asio::post(ioc_, [this] { Shutdown(); });
    EndRest();
    thread_.join();
}

void WebSocketTransport::Connect() {
    if (closing_) return;
    if (tls_) session_ = std::make_shared<WsSession<TlsWs>>(*this, ioc_, *tls_);
    else session_ = std::make_shared<WsSession<PlainWs>>(*this, ioc_);
    session_->Run();
}

void WebSocketTransport::Shutdown() {
    closing_ = true;
    work_.reset();
    reconnect_.cancel();
    if (!session_) return;
    // The goodbye gets a short grace; then the connection is closed whatever the peer does.
    hardStop_.expires_after(kCloseGrace);
    hardStop_.async_wait([this](error_code ec) {
        if (ec) return;
        if (auto session = session_) session->Abort();  // held: ending it lets go of session_
        ioc_.stop();
    });
    auto session = session_;  // held: a session that ends at once lets go of session_
    session->Shutdown();
}

void WebSocketTransport::SessionUp() {
    upPushed_ = true;
    log::Info("link: up at " + address_);
    queue_->Push({Inbound::Kind::Up, {}, {}, -1});
}

void WebSocketTransport::SessionEnded(Session& session) {
    if (&session != session_.get()) return;
    session_.reset();
    if (upPushed_) {
        upPushed_ = false;
        queue_->Push({Inbound::Kind::Down, {}, {}, -1});
    }
    if (closing_) {
        hardStop_.cancel();
        return;
    }
    reconnect_.expires_after(std::chrono::milliseconds(std::max(settings_.reconnectTime, kMinReconnectMs)));
    reconnect_.async_wait([this](error_code ec) {
        if (!ec) Connect();
    });
}

}  // namespace

std::unique_ptr<Transport> MakeWebSocketTransport(const LinkSettings& settings) {
    return std::make_unique<WebSocketTransport>(settings);
}

}  // namespace vd::net
