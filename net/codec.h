#pragma once
// Engine.IO revision 3 and Socket.IO revision 4 packets, as text frames. Shared by the client
// and the local server. Written by hand: the wire format is small and fixed.
//
// Engine.IO frame: one type digit then data. 0 open, 1 close, 2 ping, 3 pong, 4 message,
// 5 upgrade, 6 noop. A Socket.IO packet travels inside a message: a type digit, an optional
// namespace ("/nsp,") for anything but "/", an optional ack id, then a JSON array.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/json.h"

namespace vd::net::codec {

enum class EioType : char { Open = '0', Close = '1', Ping = '2', Pong = '3', Message = '4', Upgrade = '5', Noop = '6' };

struct EioPacket {
    EioType type;
    std::string_view data;  // points into the parsed frame
};
std::optional<EioPacket> ParseEio(std::string_view frame);

struct OpenInfo {
    std::string sid;
    int pingInterval = 25000;  // milliseconds
    int pingTimeout = 5000;    // milliseconds
};
std::optional<OpenInfo> ParseOpen(std::string_view json);
std::string EncodeOpen(const OpenInfo& info);  // the whole frame, starting with '0'

enum class SioType : char { Connect = '0', Disconnect = '1', Event = '2', Ack = '3', Error = '4', BinaryEvent = '5', BinaryAck = '6' };

struct SioPacket {
    SioType type = SioType::Event;
    std::string nsp = "/";
    int id = -1;       // -1: none
    std::string name;  // Event: the event name
    std::string data;  // Event: JSON text of the first argument after the name, "" if none;
                       // Ack: the JSON array of its arguments; Error: its payload text
};
// Fails (nullopt, with a reason in *why) on anything malformed: a bad type, a bad id, an event
// whose payload is not a JSON array starting with a string.
std::optional<SioPacket> ParseSio(std::string_view packet, std::string* why = nullptr);

// The client's reading of a packet: the same checks as ParseSio, with the payload parsed once
// into the tree the frame loop's handlers read, so that nothing parses it again.
struct SioTree {
    SioType type = SioType::Event;
    int id = -1;
    std::string name;      // Event: the event name
    JsonArgs args;         // Event: the first argument after the name (holds nothing if none);
                           // Ack: the array of its arguments; Error: its payload
    std::size_t bytes = 0; // the payload's length on the wire
};
std::optional<SioTree> ParseSioTree(std::string_view packet, std::string* why = nullptr);

// Appends a Socket.IO event packet (no Engine.IO prefix): 2["name"] or 2["name",DATA], with the
// ack id after the type when id >= 0. DATA is inserted verbatim.
void AppendEvent(std::string& out, std::string_view name, std::string_view data, int id = -1);
// 3<id>[DATA...]: an acknowledgement carrying `argsArray` (a JSON array text).
void AppendAck(std::string& out, int id, std::string_view argsArray);

}  // namespace vd::net::codec
