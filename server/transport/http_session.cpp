// The HTTP session's chain, top to bottom: ReadNext (the headers, under their deadline) →
// OnHeader (the body, under its own) → OnRead (a route, or the hand-over to WsSession) → Write →
// OnWrite (the next request, or the end of the connection).

#include "server/transport/http_session.h"

#include <utility>

#include <boost/beast/websocket.hpp>

#include "server/transport/engine_io.h"
#include "server/transport/ws_session.h"

namespace vd::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::size_t kMaxHeaderBytes = 8 * 1024;

}  // namespace

HttpSession::HttpSession(Shard& shard, tcp::socket&& socket, ConnectionSlot slot)
    : shard_(shard), hub_(shard.hub), slot_(std::move(slot)), stream_(std::move(socket)) {
    ++hub_.httpSessions;
}

HttpSession::~HttpSession() {
    --hub_.httpSessions;
}

void HttpSession::ReadNext() {
    // Read one request's headers, then its body, each bounded in size and in time: a client that
    // trickles its headers is gone long before one that uploads a body.
    parser_.emplace();
    parser_->header_limit(kMaxHeaderBytes);
    parser_->body_limit(hub_.options.maxHttpBodyBytes);
    stream_.expires_after(hub_.options.httpHeaderTimeout);
    http::async_read_header(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
}

void HttpSession::OnHeader(error_code ec, std::size_t) {
    if (ec || parser_->is_done()) return OnRead(ec, 0);
    stream_.expires_after(hub_.options.httpBodyTimeout);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
}

void HttpSession::OnRead(error_code ec, std::size_t) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset)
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
        auto ws = std::make_shared<WsSession>(shard_, hub_.NewId(shard_), stream_.release_socket(), std::move(*slot_));
        slot_.reset();
        return ws->Run(std::move(request));
    }

    Request r{std::string(request.method_string()), std::string(path), std::string(query),
              std::string(request[http::field::content_type]), std::move(request.body()), slot_->address(),
              std::string(request[http::field::host])};
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    if (shard_.index == 0) return Answer(hub_.Serve(r), version, keepAlive);
    // The routes run on the game's thread; the answer comes back to this one.
    asio::post(*hub_.game().ioc, [self = shared_from_this(), r = std::move(r), version, keepAlive]() mutable {
        Response response = self->hub_.Serve(r);
        // The reference goes home with the answer, so that the session ends on its own thread.
        auto& home = *self->shard_.ioc;
        asio::post(home, [self = std::move(self), response = std::move(response), version, keepAlive] {
            self->Answer(response, version, keepAlive);
        });
    });
}

void HttpSession::Answer(const Response& response, unsigned version, bool keepAlive) {
    auto res = std::make_shared<Message>(static_cast<http::status>(response.status), version);
    res->set(http::field::content_type, response.contentType);
    res->keep_alive(keepAlive);
    res->body() = response.body;
    res->prepare_payload();
    Write(std::move(res));
}

void HttpSession::Reply(http::status status, std::string_view body, bool keepAlive) {
    auto res = std::make_shared<Message>(status, 11);
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    res->keep_alive(keepAlive);
    res->body() = body;
    res->prepare_payload();
    Write(std::move(res));
}

void HttpSession::Write(std::shared_ptr<Message> res) {
    // Send the answer; then read the next request, or close when the peer asked for it.
    auto& answer = *res;
    http::async_write(stream_, answer, beast::bind_front_handler(&HttpSession::OnWrite, shared_from_this(), std::move(res)));
}

void HttpSession::OnWrite(std::shared_ptr<Message> res, error_code ec, std::size_t) {
    if (ec) return;  // the peer is gone; so is this session with its last handler
    if (!res->keep_alive()) return Shutdown();
    ReadNext();
}

void HttpSession::Shutdown() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace vd::server
