#pragma once
// Plain HTTP on a fresh TCP connection: requests to the routes, keep-alive, and the hand-over to
// WsSession on the Socket.IO endpoint. Internal to transport/; runs on the io thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/transport/hub.h"

namespace vd::server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Shard& shard, boost::asio::ip::tcp::socket&& socket, ConnectionSlot slot);
    ~HttpSession();

    void ReadNext();

private:
    using error_code = boost::beast::error_code;
    using Message = boost::beast::http::response<boost::beast::http::string_body>;

    void OnHeader(error_code ec, std::size_t);
    void OnRead(error_code ec, std::size_t);
    void Answer(const Response& response, unsigned version, bool keepAlive);
    void Reply(boost::beast::http::status status, std::string_view body, bool keepAlive);
    void Write(std::shared_ptr<Message> res);
    void OnWrite(std::shared_ptr<Message> res, error_code ec, std::size_t);
    void Shutdown();

    Shard& shard_;
    Hub& hub_;
    std::optional<ConnectionSlot> slot_;  // handed on to the WebSocket session on an upgrade
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
};

}  // namespace vd::server
