#pragma once
// The server's side of the Engine.IO / Socket.IO conversation, apart from any socket: which
// requests may open a connection, the open packet, and what each inbound text frame asks for.
// The transport does the I/O and follows these answers.

#include <optional>
#include <string>
#include <string_view>

#include "net/codec.h"

namespace vd::server::engine_io {

// "/socket.io/" (or without the slash): the one path that upgrades.
bool IsEndpoint(std::string_view path);
// True for EIO=3 with transport=websocket, the only revision and transport spoken here.
bool SupportedQuery(std::string_view query);

// The open packet with a fresh random sid.
std::string OpenFrame(int pingIntervalMs, int pingTimeoutMs);

struct Reaction {
    enum class Kind { Nothing, Reply, Deliver, Close };
    Kind kind = Kind::Nothing;
    std::string reply;          // Reply: the frame to send back
    net::codec::SioPacket event;  // Deliver: an event for the game logic
    std::string_view reason;    // Close: why, as "disconnect" reports it
    std::string problem;        // Nothing: why the frame was refused, "" when it was fine
};

Reaction React(std::string_view frame, bool answerPings);

}  // namespace vd::server::engine_io
