#pragma once
// One connection upgraded on the Socket.IO endpoint: the upgrade, the open packet, then a read
// loop and a write queue. Internal to transport/; runs on its shard's thread.
//
// Writes are coalesced: the frames queued for the connection during one turn of the io loop,
// or while the previous write was under way, go out together in one write (one sendmsg). The
// frames are framed here, server to client frames being unmasked; Beast's stream still reads,
// and writes the close handshake once the queue is empty.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "server/transport/hub.h"

namespace vd::server {

class WsSession : public std::enable_shared_from_this<WsSession> {
public:
    WsSession(Shard& shard, ConnectionId id, boost::asio::ip::tcp::socket&& socket, ConnectionSlot slot);
    ~WsSession();

    void Run(boost::beast::http::request<boost::beast::http::string_body> request);
    void Send(std::string frame);
    // Ends the link for the game logic at once, then closes the WebSocket once the queue has
    // drained; an Engine.IO close goes first when the server is the side that ends it.
    void Close(std::string_view reason, bool announce);
    // Drops the TCP connection at once; "disconnect" is raised unless `reason` is empty.
    void Drop(std::string_view reason);
    // Dropped for the output it holds, with one log line saying which bound it passed; at once,
    // or (`now` false) once the caller is done, when it may be walking the session map.
    void DropForBacklog(std::string_view bound, bool now);
    std::size_t unsent() const { return queuedBytes_; }
    // The shard whose sink takes this connection's routed events; 0: the game's (hub.h).
    void RouteTo(std::size_t shard) { route_ = shard; }

private:
    using error_code = boost::beast::error_code;

    void OnAccept(error_code ec);
    void ReadNext();
    void OnRead(error_code ec, std::size_t);
    void Handle(std::string_view frame);
    void Deliver(const Event& e);
    void DeliverTo(Shard& to, const EventHandler& sink, const Event& e);
    void EventHandled();
    bool Paused();
    void Flush();
    void WriteSome();
    void OnWrite(error_code ec, std::size_t bytes);
    void WatchBacklog();
    bool Drained() const { return !writing_ && pending_.empty(); }
    void Unqueue(std::size_t bytes);
    void BeginClosing();
    void StartClose();
    void Fail(std::string_view step, error_code ec);
    std::string_view ReasonFor(std::string_view step, error_code ec);
    void Detach(std::string_view reason);

    Shard& shard_;
    Hub& hub_;
    ConnectionSlot slot_;
    ConnectionId id_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::flat_buffer buffer_;
    std::string pending_;          // whole frames queued since the last write began
    std::string inFlight_;         // the frames the current write sends
    std::size_t written_ = 0;      // of inFlight_
    std::size_t queuedBytes_ = 0;  // both together, also counted in the hub's total
    bool writing_ = false;
    bool flushPosted_ = false;
    bool backlogDropped_ = false;
    std::atomic<int> eventsInFlight_{0};  // handed to another thread, not yet handled
    std::atomic<bool> paused_{false};     // reads wait for the other threads
    std::size_t route_ = 0;               // see RouteTo
    boost::asio::steady_timer closeDeadline_;
    boost::asio::steady_timer stallDeadline_;  // a backlog that stops moving
    std::uint64_t stallGeneration_ = 0;
    bool stallArmed_ = false;
    std::string_view closeReason_ = "server close";  // always a literal
    bool closing_ = false;     // nothing more is sent
    bool registered_ = false;  // in the session map, "connection" raised
    bool detached_ = false;    // out of the map again, "disconnect" raised
};

}  // namespace vd::server
