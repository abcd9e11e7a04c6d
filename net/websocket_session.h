#pragma once
// One connection attempt of the link's WebSocket transport, read top to bottom: resolve, connect,
// TLS handshake (wss), WebSocket handshake, Engine.IO open packet, Socket.IO connect ("40"), then
// the read loop with the client's pings. For net/websocket_transport.cpp only; its rules are at
// the top of that file.

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/log.h"
#include "net/codec.h"
#include "net/json.h"
#include "net/read_ahead_stream.h"
#include "net/socket.h"

namespace vd::net::link {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

inline constexpr auto kConnectTimeout = std::chrono::seconds(10);  // resolve through the "40"
// While events stream in, the connection is read at most this often: what arrives meanwhile comes
// in one read, where reading each event as it lands costs a wake and two system calls apiece.
// The frame loop takes events once a frame (16.7 ms at 60 Hz), so this delays almost none of
// them by a frame, and a send (a request, whose answer is awaited) or a close ends the pause.
inline constexpr auto kGather = std::chrono::milliseconds(1);
inline constexpr std::size_t kMaxMessageBytes = 8u << 20;  // avatars travel as Base64 inside events
inline constexpr char kTarget[] = "/socket.io/?EIO=3&transport=websocket";

using PlainWs = websocket::stream<ReadAheadStream<beast::tcp_stream>>;
using TlsWs = websocket::stream<ReadAheadStream<beast::ssl_stream<beast::tcp_stream>>>;


// Lets a detached name lookup hand its result back only while the io_context still exists.
struct ResolveGate {
    std::mutex mutex;
    asio::io_context* ioc = nullptr;
};

class Session {
public:
    virtual ~Session() = default;
    virtual void Run() = 0;
    virtual void Write(std::string frame) = 0;
    virtual void Shutdown() = 0;  // the goodbye when up, an abort otherwise
    virtual void Abort() = 0;     // closes the connection now, goodbye or not
};

// The shorter of two bounds in milliseconds; one that is not positive sets none.
inline long long Shorter(long long ours, long long theirs) {
    if (ours <= 0) return std::max(theirs, 0LL);
    return theirs > 0 ? std::min(ours, theirs) : ours;
}

inline std::string HostForLookup(const std::string& url) {
    if (url.size() > 2 && url.front() == '[' && url.back() == ']') return url.substr(1, url.size() - 2);
    return url;
}

// What a session needs of the transport that runs it; called on the io thread.
class SessionOwner {
public:
    virtual void SessionUp() = 0;
    virtual bool SessionPush(Inbound item) = 0;
    virtual std::size_t waitingByteLimit() const = 0;
    virtual void SessionEnded(Session& session) = 0;
    virtual const LinkSettings& settings() const = 0;
    virtual const std::shared_ptr<ResolveGate>& gate() const = 0;
    // The io thread rests for up to `most`, less when the frame loop sends or closes meanwhile.
    virtual void Rest(std::chrono::milliseconds most) = 0;

protected:
    ~SessionOwner() = default;
};

template <class Ws>
class WsSession final : public Session, public std::enable_shared_from_this<WsSession<Ws>> {
    static constexpr bool kSecure = std::is_same_v<Ws, TlsWs>;

public:
    template <class... StreamArgs>
    WsSession(SessionOwner& owner, asio::io_context& ioc, StreamArgs&... streamArgs)
        : owner_(owner), ws_(ioc, streamArgs...), deadline_(ioc), pingTimer_(ioc) {
        const LinkSettings& s = owner_.settings();
        host_ = HostForLookup(s.url);
        port_ = s.port != 0 ? static_cast<std::uint16_t>(s.port) : (kSecure ? 443 : 80);
        hostHeader_ = s.url;
        error_code ec;
        const auto address = asio::ip::make_address(host_, ec);
        isAddress_ = !ec;
        if (isAddress_ && address.is_v6() && hostHeader_.front() != '[') hostHeader_ = "[" + host_ + "]";
        if (s.port != 0) hostHeader_ += ":" + std::to_string(s.port);
    }

    void Run() override {
        // One deadline covers every step up to the server's "40".
        deadline_.expires_after(kConnectTimeout);
        deadline_.async_wait([self = this->shared_from_this()](error_code ec) {
            if (!ec && !self->up_) self->Fail(self->step_, asio::error::timed_out);
        });
        Resolve();
    }

    void Write(std::string frame) override {
        if (ended_ || closing_) return;
        outbox_.push_back(std::move(frame));
        if (outbox_.size() == 1) WriteNext();
    }

    void Shutdown() override {
        if (ended_) return;
        if (!up_) return End({});
        // Say goodbye in order after whatever is already queued, then close the WebSocket.
        Write("41");
        Write("1");
        closing_ = true;
    }

    void Abort() override {
        if (ended_) return;
        log::Warn("link: the goodbye went unanswered; closing the connection");
        Finish();
    }

private:
    void Resolve() {
        step_ = "resolve";
        error_code ec;
        const auto address = asio::ip::make_address(host_, ec);
        if (!ec) return Connect(tcp::resolver::results_type::create(tcp::endpoint(address, port_), host_, std::to_string(port_)));

        // A lookup cannot be abandoned inside the io_context, so it runs on a thread of its own
        // that keeps nothing of ours alive.
        std::weak_ptr<WsSession> weak = this->shared_from_this();
        std::thread([gate = owner_.gate(), weak, host = host_, service = std::to_string(port_)] {
            error_code ec;
            tcp::resolver::results_type results;
            {
                asio::io_context local;
                tcp::resolver resolver(local);
                results = resolver.resolve(host, service, ec);
            }
            std::lock_guard lock(gate->mutex);
            if (gate->ioc)
                asio::post(*gate->ioc, [weak, ec, results] {
                    if (auto self = weak.lock()) self->OnResolve(ec, results);
                });
        }).detach();
    }

    void OnResolve(error_code ec, const tcp::resolver::results_type& results) {
        if (ended_) return;
        if (ec) return Fail("resolve", ec);
        Connect(results);
    }

    void Connect(const tcp::resolver::results_type& results) {
        // Open the TCP connection to the first address that answers.
        step_ = "connect";
        beast::get_lowest_layer(ws_).async_connect(results, [self = this->shared_from_this()](error_code ec, const tcp::endpoint&) {
            self->OnConnect(ec);
        });
    }

    void OnConnect(error_code ec) {
        if (ended_) return;
        if (ec) return Fail("connect", ec);
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ec);
        if constexpr (kSecure) {
            // Check the server's certificate against its name; send the name (SNI) unless it is
            // a literal address.
            step_ = "TLS handshake";
            auto& tls = ws_.next_layer().next_layer();
            if (!isAddress_ && !SSL_set_tlsext_host_name(tls.native_handle(), host_.c_str()))
                return Fail("TLS handshake", error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(host_));
            tls.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](error_code ec) {
                if (self->ended_) return;
                if (ec) return self->Fail("TLS handshake", ec);
                self->Handshake();
            });
        } else {
            Handshake();
        }
    }

    void Handshake() {
        // Upgrade to WebSocket. Engine.IO pings keep the link alive, so no WebSocket keep-alive.
        step_ = "WebSocket handshake";
        ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(5), websocket::stream_base::none(), false});
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "vandoro");
        }));
        ws_.read_message_max(kMaxMessageBytes);
        ws_.async_handshake(hostHeader_, kTarget, [self = this->shared_from_this()](error_code ec) {
            if (self->ended_) return;
            if (ec) return self->Fail("WebSocket handshake", ec);
            self->step_ = "open packet";
            self->Read();
        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(error_code ec) {
        if (ended_) return;
        if (closing_ && ec) return End({});  // our own goodbye
        if (ec == websocket::error::closed) return End("the server closed the WebSocket");
        if (ec) return Fail(step_ == "up" ? "read" : step_, ec);
        HandleMessage();
        // The messages that came in the same read are read from memory, without a turn of the io
        // loop each: the layer beneath says when a whole one is waiting.
        while (!ended_ && !closing_ && ws_.next_layer().WholeDataFrame()) {
            ws_.read(buffer_, ec);
            if (ec) return Fail(step_ == "up" ? "read" : step_, ec);
            HandleMessage();
        }
        if (ended_) return;
        if (ws_.next_layer().Drained()) owner_.Rest(kGather);  // unless more is waiting already
        Read();
    }

    void HandleMessage() {
        const auto data = buffer_.cdata();
        const std::string_view frame(static_cast<const char*>(data.data()), data.size());
        if (ws_.got_text()) HandleFrame(frame);
        else log::Warn("link: binary message dropped");
        buffer_.consume(buffer_.size());
    }

    void HandleFrame(std::string_view frame) {
        const auto eio = codec::ParseEio(frame);
        if (!eio) return log::Warn("link: malformed Engine.IO frame dropped");
        if (!opened_) {
            const auto open = eio->type == codec::EioType::Open ? codec::ParseOpen(eio->data) : std::nullopt;
            if (!open) return Fail("open packet", asio::error::invalid_argument);
            // The server drops a client it has not heard from within its own figures, so the
            // shorter of each pair rules: ours may be laxer than it tolerates.
            const LinkSettings& s = owner_.settings();
            pingIntervalMs_ = Shorter(s.pingInterval, open->pingInterval);
            pingTimeoutMs_ = Shorter(static_cast<long long>(s.pingTimeout) * 1000, open->pingTimeout);
            opened_ = true;
            step_ = "namespace connect";
            return;
        }
        switch (eio->type) {
        case codec::EioType::Message: return HandleMessage(eio->data);
        case codec::EioType::Ping: return Write("3" + std::string(eio->data));
        case codec::EioType::Pong:
            if (awaitingPong_) {
                awaitingPong_ = false;
                deadline_.cancel();
            }
            return;
        case codec::EioType::Close: return End("the server closed the link");
        default: return;  // open again, upgrade, noop: nothing to do
        }
    }

    void HandleMessage(std::string_view packet) {
        std::string why;
        auto sio = codec::ParseSioTree(packet, &why);
        if (!sio) return log::Warn("link: packet dropped: " + why);
        switch (sio->type) {
        case codec::SioType::Connect:
            if (!up_) GoUp();
            return;
        case codec::SioType::Disconnect: return End("the server disconnected the client");
        case codec::SioType::Event:
            return Deliver({Inbound::Kind::Event, std::move(sio->name), std::move(sio->args), -1, sio->bytes});
        case codec::SioType::Ack:
            return Deliver({Inbound::Kind::Ack, {}, std::move(sio->args), sio->id, sio->bytes});
        case codec::SioType::Error: {
            std::string line = "link: the server reported an error: ";
            AppendJsonString(line, std::string_view(sio->args.Text()).substr(0, 200));  // quoted: one line
            return log::Warn(line);
        }
        default: return;
        }
    }

    void GoUp() {
        up_ = true;
        step_ = "up";
        deadline_.cancel();
        owner_.SessionUp();
        // Events the server sent before its "40" belong after "connect", as on any client.
        for (Inbound& item : early_) {
            if (!owner_.SessionPush(std::move(item))) return Overflow();
        }
        early_.clear();
        earlyBytes_ = 0;
        SchedulePing();
    }

    void Deliver(Inbound item) {
        if (up_) {
            if (!owner_.SessionPush(std::move(item))) Overflow();
            return;
        }
        earlyBytes_ += InboundQueue::Bytes(item);
        if (earlyBytes_ > owner_.waitingByteLimit()) return Overflow();
        early_.push_back(std::move(item));
    }

    // More arrived than the frame loop may have waiting: what is queued stays, the link starts
    // over, and the frame loop sees a drop and a new "connect".
    void Overflow() {
        log::Warn("link: over " + std::to_string(owner_.waitingByteLimit() >> 20) +
                  " MiB of events are waiting for the frame loop; dropping the link");
        Finish();
    }

    void SchedulePing() {
        if (pingIntervalMs_ <= 0) return;
        pingTimer_.expires_after(std::chrono::milliseconds(pingIntervalMs_));
        pingTimer_.async_wait([self = this->shared_from_this()](error_code ec) {
            if (!ec && !self->ended_) self->Ping();
        });
    }

    void Ping() {
        // Ping, and give the server the pong wait to answer the oldest unanswered ping.
        Write("2");
        if (!awaitingPong_ && pingTimeoutMs_ > 0) {
            awaitingPong_ = true;
            deadline_.expires_after(std::chrono::milliseconds(pingTimeoutMs_));
            deadline_.async_wait([self = this->shared_from_this()](error_code ec) {
                if (!ec && self->awaitingPong_) self->Fail("pong wait", asio::error::timed_out);
            });
        }
        SchedulePing();
    }

    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()), [self = this->shared_from_this()](error_code ec, std::size_t) {
            self->OnWrite(ec);
        });
    }

    void OnWrite(error_code ec) {
        if (ended_) return;
        if (ec) return Fail("write", ec);
        outbox_.pop_front();
        if (!outbox_.empty()) return WriteNext();
        if (closing_) {
            ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](error_code) { self->End({}); });
        }
    }

    void Fail(std::string_view step, error_code ec) {
        if (ended_) return;
        log::Warn("link: " + std::string(step) + " failed: " + ec.message());
        Finish();
    }

    void End(std::string_view reason) {
        if (ended_) return;
        if (!reason.empty()) log::Warn("link: " + std::string(reason));
        Finish();
    }

    void Finish() {
        ended_ = true;
        deadline_.cancel();
        pingTimer_.cancel();
        beast::get_lowest_layer(ws_).close();  // completes whatever is pending with an abort
        owner_.SessionEnded(*this);
    }

    SessionOwner& owner_;
    Ws ws_;
    asio::steady_timer deadline_;  // the connect steps, then the wait for a pong
    asio::steady_timer pingTimer_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::vector<Inbound> early_;   // events before the server's "40"
    std::size_t earlyBytes_ = 0;
    std::string host_, hostHeader_;
    std::uint16_t port_ = 0;
    bool isAddress_ = false;
    std::string_view step_ = "resolve";
    long long pingIntervalMs_ = 0;  // from the open packet on; 0: no pings
    long long pingTimeoutMs_ = 0;   // 0: no wait for pongs
    bool opened_ = false;
    bool up_ = false;
    bool awaitingPong_ = false;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace vd::net::link
