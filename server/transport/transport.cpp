// The server transport on Boost.Beast: an acceptor, one HttpSession per TCP connection that reads
// requests, and a WsSession for each connection upgraded on the Socket.IO endpoint.
//
// Everything below runs on the single io thread, so the state of Hub needs no lock; the public
// calls of Transport that may come from other threads are posted onto it. Sessions hold a
// reference to their Hub, which outlives them: Stop() joins the thread, then destroys the
// io_context together with every session its pending operations still own.

#include "server/transport/transport.h"

#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/log.h"
#include "net/codec.h"
#include "server/transport/engine_io.h"

namespace vd::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using beast::error_code;
using namespace std::chrono_literals;

constexpr auto kHttpBodyTimeout = 30s;  // after the headers, whose deadline is an option
constexpr auto kHandshakeTimeout = 10s;
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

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

class WsSession;

}  // namespace

struct Hub {
    explicit Hub(TransportOptions o) : options(std::move(o)) {
        if (options.idleTimeout.count() <= 0)
            options.idleTimeout = std::chrono::milliseconds(2 * (options.pingInterval + options.pingTimeout));
    }

    TransportOptions options;
    // Remade by each Stop(), so that nothing of a stopped run (sessions, timers) lingers.
    std::unique_ptr<asio::io_context> ioc = std::make_unique<asio::io_context>(1);
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::optional<tcp::acceptor> acceptor;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<std::uint16_t> port{0};
    std::atomic<std::size_t> connections{0};
    std::atomic<bool> answerPings{true};

    std::map<std::string, std::vector<EventHandler>, std::less<>> handlers;
    std::vector<EventHandler> observers;
    // A handler, observer or route that registers another while it runs must not move the
    // tables under its own feet: registrations made meanwhile wait until no dispatch is running.
    int dispatching = 0;
    std::vector<std::function<void()>> deferredRegistrations;
    std::map<std::string, std::map<std::string, RouteHandler>, std::less<>> routes;  // path, method
    std::unordered_map<ConnectionId, std::shared_ptr<WsSession>> sessions;
    std::size_t httpSessions = 0;  // plain HTTP connections open, bounded by maxHttpSessions
    bool refusingHttp = false;     // the cap was reached and said so in the log
    ConnectionId nextId = 1;
    int listenGeneration = 0;  // tells a stale accept completion from the current acceptor's

    bool Listen(std::uint16_t wanted, std::string* error);
    void Accept();
    void Raise(const Event& e);
    Response Serve(const Request& request);
    void Register(std::function<void()> add);
    void EndDispatch();
    void SendTo(ConnectionId to, std::string frame);

    bool OnIoThread() { return ioc->get_executor().running_in_this_thread(); }
    // Runs `task` on the io thread and waits for it, or runs it at once when already there.
    template <class F>
    void RunAndWait(F&& task) {
        if (!running || OnIoThread()) return task();
        std::promise<void> done;
        asio::post(*ioc, [&] {
            task();
            done.set_value();
        });
        done.get_future().wait();
    }
};

struct Transport::Impl : Hub {
    using Hub::Hub;
};

namespace {

// One upgraded connection: the open packet, then a read loop and a write queue.
class WsSession : public std::enable_shared_from_this<WsSession> {
public:
    WsSession(Hub& hub, ConnectionId id, tcp::socket&& socket)
        : hub_(hub), id_(id), ws_(std::move(socket)), closeDeadline_(ws_.get_executor()) {}

    void Run(http::request<http::string_body> request) {
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout{kHandshakeTimeout, hub_.options.idleTimeout, false});
        ws_.read_message_max(hub_.options.maxMessageBytes);
        // A peer's close frame ends the link for the game at once, not only after the TCP
        // teardown that follows it. The callback runs inside our own reads, which hold us.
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

    void Send(std::string frame) {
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

    // Ends the link for the game logic at once, then closes the WebSocket once the queue has
    // drained; an Engine.IO close goes first when the server is the side that ends it.
    void Close(std::string_view reason, bool announce) {
        if (closing_) return;
        if (announce) Send("1");
        BeginClosing();
        closeReason_ = reason;
        Detach(reason);
        if (queue_.empty()) StartClose();
    }

    // Drops the TCP connection at once; "disconnect" is raised unless `reason` is empty.
    void Drop(std::string_view reason) {
        closing_ = true;
        closeDeadline_.cancel();
        if (!reason.empty()) Detach(reason);
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    void OnAccept(error_code ec) {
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

    void ReadNext() {
        // Read one message into our buffer; the idle timer restarts with each read.
        ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::OnRead, shared_from_this()));
    }

    void OnRead(error_code ec, std::size_t) {
        if (ec) return Drop(ReasonFor(ec));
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

    void Handle(std::string_view frame) {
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

    void WriteNext() {
        // Write the oldest queued frame; the next one follows on completion.
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()), beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
    }

    void OnWrite(error_code ec, std::size_t) {
        if (ec) return Drop(ReasonFor(ec));
        queuedBytes_ -= queue_.front().size();
        queue_.pop_front();
        if (!queue_.empty()) return WriteNext();
        if (closing_) StartClose();
    }

    // Nothing more is sent. A peer that reads nothing keeps the output queue from draining and
    // a peer that keeps talking keeps the idle timer from firing, so the close has a deadline
    // of its own.
    void BeginClosing() {
        if (std::exchange(closing_, true)) return;
        closeDeadline_.expires_after(hub_.options.closeTimeout);
        closeDeadline_.async_wait([self = shared_from_this()](error_code ec) {
            if (!ec) self->Drop(self->closeReason_);
        });
    }

    void StartClose() {
        // Close handshake, bounded by the handshake timeout; then the TCP connection goes.
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](error_code) { self->Drop({}); });
    }

    std::string_view ReasonFor(const error_code& ec) const {
        if (closing_) return closeReason_;
        if (ec == beast::error::timeout) return "ping timeout";
        if (ec == websocket::error::closed || ec == asio::error::eof || ec == asio::error::connection_reset)
            return "transport close";
        if (ec == websocket::error::message_too_big) {
            vd::log::Warn("server: message over the size limit, closing connection " + std::to_string(id_));
            return "transport error";
        }
        if (ec != asio::error::operation_aborted)
            vd::log::Warn("server: connection " + std::to_string(id_) + ": " + ec.message());
        return "transport error";
    }

    // The connection is over for the game logic: raised once, whichever side ended it.
    void Detach(std::string_view reason) {
        if (!registered_ || std::exchange(detached_, true)) return;
        auto self = shared_from_this();  // the map may hold the last reference
        hub_.sessions.erase(id_);
        --hub_.connections;
        const std::string data = "\"" + std::string(reason) + "\"";
        hub_.Raise({id_, "disconnect", data, -1});
    }

    Hub& hub_;
    ConnectionId id_;
    websocket::stream<beast::tcp_stream> ws_;
    http::request<http::string_body> request_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    asio::steady_timer closeDeadline_;
    std::string_view closeReason_ = "server close";  // always a literal
    bool closing_ = false;     // nothing more is sent
    bool registered_ = false;  // in the session map, "connection" raised
    bool detached_ = false;    // out of the map again, "disconnect" raised
};

// Plain HTTP on a fresh TCP connection: routes, keep-alive, and the hand-over to WsSession.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Hub& hub, tcp::socket&& socket) : hub_(hub), stream_(std::move(socket)) { ++hub_.httpSessions; }
    ~HttpSession() {
        --hub_.httpSessions;
        hub_.refusingHttp = false;
    }

    void ReadNext() {
        // Read one request's headers, then its body, each bounded in size and in time: a client
        // that trickles its headers is gone long before one that uploads a body.
        parser_.emplace();
        parser_->header_limit(kMaxHeaderBytes);
        parser_->body_limit(hub_.options.maxHttpBodyBytes);
        stream_.expires_after(hub_.options.httpHeaderTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
    }

private:
    void OnHeader(error_code ec, std::size_t) {
        if (ec || parser_->is_done()) return OnRead(ec, 0);
        stream_.expires_after(kHttpBodyTimeout);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
    }

    void OnRead(error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted)
            return Shutdown();
        if (ec) {
            vd::log::Warn("server: bad http request: " + ec.message());
            return Reply(http::status::bad_request, "bad request", false);
        }
        auto request = parser_->release();
        auto target = std::string_view(request.target());
        auto q = target.find('?');
        auto path = target.substr(0, q);
        auto query = q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);

        if (engine_io::IsEndpoint(path)) {
            if (!engine_io::SupportedQuery(query) || !websocket::is_upgrade(request))
                return Reply(http::status::bad_request, "unsupported transport", request.keep_alive());
            // Hand the connection over; this session ends here.
            auto ws = std::make_shared<WsSession>(hub_, hub_.nextId++, stream_.release_socket());
            return ws->Run(std::move(request));
        }

        Request r{std::string(request.method_string()), std::string(path), std::string(query),
                  std::string(request[http::field::content_type]), std::move(request.body()), PeerAddress()};
        Response response = hub_.Serve(r);
        auto res = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(response.status), request.version());
        res->set(http::field::content_type, response.contentType);
        res->keep_alive(request.keep_alive());
        res->body() = std::move(response.body);
        res->prepare_payload();
        Write(std::move(res));
    }

    void Reply(http::status status, std::string_view body, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>(status, 11);
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        res->keep_alive(keepAlive);
        res->body() = body;
        res->prepare_payload();
        Write(std::move(res));
    }

    void Write(std::shared_ptr<http::response<http::string_body>> res) {
        // Send the answer; then read the next request, or close when the peer asked for it.
        http::async_write(stream_, *res, [self = shared_from_this(), res](error_code ec, std::size_t) {
            if (ec) return;
            if (!res->keep_alive()) return self->Shutdown();
            self->ReadNext();
        });
    }

    std::string PeerAddress() {
        error_code ec;
        const auto endpoint = stream_.socket().remote_endpoint(ec);
        return ec ? std::string() : endpoint.address().to_string();
    }

    void Shutdown() {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    Hub& hub_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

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
    acceptor.emplace(*ioc);
    ++listenGeneration;
    if (acceptor->open(endpoint.protocol(), ec); ec) return fail("open");
    if (acceptor->set_option(asio::socket_base::reuse_address(true), ec); ec) return fail("reuse_address");
    if (acceptor->bind(endpoint, ec); ec) return fail("bind " + options.host + ":" + std::to_string(wanted));
    if (acceptor->listen(asio::socket_base::max_listen_connections, ec); ec) return fail("listen");
    port = acceptor->local_endpoint().port();
    return true;
}

void Hub::Accept() {
    // Wait for the next connection; each one starts as plain HTTP.
    acceptor->async_accept([this, generation = listenGeneration](error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || generation != listenGeneration) return;
        if (!ec) {
            // Events go out as many small frames (a lobby refresh is one per row); without this
            // each one after the first waits for the peer's delayed acknowledgement.
            error_code ignored;
            if (httpSessions >= options.maxHttpSessions) {
                // Each HTTP connection may hold a request body: past the cap, newcomers wait
                // for one to end (their clients retry) instead of growing memory.
                if (!std::exchange(refusingHttp, true))
                    vd::log::Warn("server: " + std::to_string(httpSessions) + " HTTP connections open, refusing more");
                socket.close(ignored);
                return Accept();
            }
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpSession>(*this, std::move(socket))->ReadNext();
            return Accept();
        }
        // Out of descriptors, most likely: pause rather than spin on the failing accept.
        vd::log::Warn("server: accept failed: " + ec.message());
        auto pause = std::make_shared<asio::steady_timer>(*ioc, 100ms);
        pause->async_wait([this, pause, generation](error_code waited) {
            if (!waited && generation == listenGeneration) Accept();
        });
    });
}

void Hub::Raise(const Event& e) {
    ++dispatching;
    for (auto& observer : observers) Guarded("observer", [&] { observer(e); });
    if (auto it = handlers.find(e.name); it != handlers.end())
        for (auto& handler : it->second) Guarded("handler", [&] { handler(e); });
    EndDispatch();
}

void Hub::Register(std::function<void()> add) {
    if (dispatching > 0) deferredRegistrations.push_back(std::move(add));
    else add();
}

void Hub::EndDispatch() {
    if (--dispatching > 0 || deferredRegistrations.empty()) return;
    auto pending = std::move(deferredRegistrations);
    deferredRegistrations.clear();
    for (auto& add : pending) add();
}

void Hub::SendTo(ConnectionId to, std::string frame) {
    asio::dispatch(*ioc, [this, to, frame = std::move(frame)]() mutable {
        if (auto it = sessions.find(to); it != sessions.end()) it->second->Send(std::move(frame));
    });
}

Response Hub::Serve(const Request& request) {
    auto byPath = routes.find(request.path);
    if (byPath == routes.end()) return {404, "text/plain; charset=utf-8", "not found"};
    auto handler = byPath->second.find(request.method);
    if (handler == byPath->second.end()) return {405, "text/plain; charset=utf-8", "method not allowed"};
    Response response{500, "text/plain; charset=utf-8", "internal error"};
    ++dispatching;
    Guarded("route", [&] { response = handler->second(request); });
    EndDispatch();
    return response;
}

// --- Transport ---------------------------------------------------------------------------------

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Transport::~Transport() { Stop(); }

void Transport::Route(std::string method, std::string path, RouteHandler handler) {
    impl_->RunAndWait([&] {
        impl_->Register([hub = impl_.get(), path = std::move(path), method = std::move(method),
                         handler = std::move(handler)]() mutable {
            hub->routes[std::move(path)][std::move(method)] = std::move(handler);
        });
    });
}

void Transport::On(std::string name, EventHandler handler) {
    impl_->RunAndWait([&] {
        impl_->Register([hub = impl_.get(), name = std::move(name), handler = std::move(handler)]() mutable {
            hub->handlers[std::move(name)].push_back(std::move(handler));
        });
    });
}

void Transport::Observe(EventHandler observer) {
    impl_->RunAndWait([&] {
        impl_->Register([hub = impl_.get(), observer = std::move(observer)]() mutable {
            hub->observers.push_back(std::move(observer));
        });
    });
}

bool Transport::Start(std::string* error) {
    auto& hub = *impl_;
    if (hub.running) return true;
    if (!hub.Listen(hub.options.port, error)) return false;
    hub.Accept();
    hub.work.emplace(hub.ioc->get_executor());
    hub.running = true;
    hub.thread = std::thread([&hub] {
        for (;;) {
            try {
                hub.ioc->run();
                return;
            } catch (const std::exception& ex) {
                vd::log::Error(std::string("server: io thread: ") + ex.what());
            }
        }
    });
    return true;
}

void Transport::Stop() {
    auto& hub = *impl_;
    if (!hub.running) return;
    if (hub.OnIoThread()) return vd::log::Error("server: Stop() called from a handler, ignored");
    hub.work.reset();
    hub.ioc->stop();
    if (hub.thread.joinable()) hub.thread.join();
    // The io thread is gone: its state is ours to tear down.
    hub.running = false;
    for (auto& [id, session] : hub.sessions) session->Drop({});
    hub.sessions.clear();
    hub.connections = 0;
    hub.acceptor.reset();
    hub.port = 0;
    // Destroys every pending operation, and with them the sessions they still hold.
    hub.ioc = std::make_unique<asio::io_context>(1);
}

bool Transport::running() const { return impl_->running; }
std::uint16_t Transport::port() const { return impl_->port; }
std::size_t Transport::connectionCount() const { return impl_->connections; }

void Transport::Post(std::function<void()> task) {
    asio::post(*impl_->ioc, [task = std::move(task)] { Guarded("task", task); });
}

void Transport::After(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<asio::steady_timer>(*impl_->ioc, delay);
    timer->async_wait([timer, task = std::move(task)](error_code ec) {
        if (!ec) Guarded("timed task", task);
    });
}

void Transport::Emit(ConnectionId to, std::string_view name, std::string_view data) {
    if (!impl_->running) return;
    std::string frame = "4";
    net::codec::AppendEvent(frame, name, data);
    impl_->SendTo(to, std::move(frame));
}

void Transport::Broadcast(std::string_view name, std::string_view data) {
    if (!impl_->running) return;
    std::string frame = "4";
    net::codec::AppendEvent(frame, name, data);
    asio::dispatch(*impl_->ioc, [hub = impl_.get(), frame = std::move(frame)] {
        for (auto& [id, session] : hub->sessions) session->Send(frame);  // Send never changes the map
    });
}

void Transport::Ack(ConnectionId to, int ackId, std::string_view argsArray) {
    if (!impl_->running) return;
    std::string frame = "4";
    net::codec::AppendAck(frame, ackId, argsArray);
    impl_->SendTo(to, std::move(frame));
}

void Transport::Close(ConnectionId connection) {
    if (!impl_->running) return;
    asio::dispatch(*impl_->ioc, [hub = impl_.get(), connection] {
        if (auto it = hub->sessions.find(connection); it != hub->sessions.end()) it->second->Close("server close", true);
    });
}

void Transport::CloseAll() {
    impl_->RunAndWait([hub = impl_.get()] {
        std::vector<std::shared_ptr<WsSession>> all;
        for (auto& [id, session] : hub->sessions) all.push_back(session);
        for (auto& session : all) session->Close("server close", true);
    });
}

void Transport::StopListening() {
    impl_->RunAndWait([hub = impl_.get()] {
        if (hub->acceptor) hub->acceptor->close();
        hub->acceptor.reset();
    });
}

bool Transport::ResumeListening() {
    bool ok = false;
    impl_->RunAndWait([&, hub = impl_.get()] {
        if (hub->acceptor) {
            ok = true;
            return;
        }
        std::string error;
        ok = hub->Listen(hub->port, &error);
        if (!ok) return vd::log::Warn("server: cannot listen again: " + error);
        hub->Accept();
    });
    return ok;
}

void Transport::SetAnswerPings(bool answer) { impl_->answerPings = answer; }

}  // namespace vd::server
