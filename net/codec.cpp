// Engine.IO revision 3 and Socket.IO revision 4 packets, shared by the client and the local
// server. Written by hand: the framing is a few digits and separators around a JSON array.
//
// Rules:
//   - parsing never throws and never reads past the frame; anything malformed is nullopt with
//     a one-line reason;
//   - for the server, the JSON payload is validated by Boost.JSON's push parser without building
//     a tree, and the event's argument is then sliced out of the frame as it came, not
//     reserialized; for the client, one pass validates it and indexes the argument's members,
//     which its handlers then read in place (net/json_index.h);
//   - only the default namespace and text packets are spoken here: binary packets and other
//     namespaces are refused;
//   - a lone surrogate escape, which a sender may write for a string cut inside an emoji,
//     reads as U+FFFD instead of failing the whole packet.

#include "net/codec.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <charconv>
#include <climits>
#include <cstdint>
#include <string>

#include "net/json.h"
#include "net/json_index.h"

namespace vd::net::codec {

namespace json = boost::json;

std::optional<EioPacket> ParseEio(std::string_view frame) {
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return EioPacket{static_cast<EioType>(frame[0]), frame.substr(1)};
}

namespace {

bool ReadMilliseconds(const json::object& o, std::string_view key, int& out) {
    const json::value* v = o.if_contains(key);
    if (!v) return true;  // absent: keep the default
    std::int64_t n = 0;
    if (v->is_int64()) n = v->get_int64();
    else if (v->is_uint64() && v->get_uint64() <= INT_MAX) n = static_cast<std::int64_t>(v->get_uint64());
    else if (v->is_double() && v->get_double() >= 0 && v->get_double() <= INT_MAX) n = static_cast<std::int64_t>(v->get_double());
    else return false;
    if (n < 0 || n > INT_MAX) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

std::optional<OpenInfo> ParseOpen(std::string_view text) {
    json::error_code ec;
    const json::value doc = json::parse(json::string_view(text.data(), text.size()), ec);
    if (ec || !doc.is_object()) return std::nullopt;
    const json::object& o = doc.get_object();
    const json::value* sid = o.if_contains("sid");
    if (!sid || !sid->is_string() || sid->get_string().empty()) return std::nullopt;
    OpenInfo info;
    info.sid = std::string(sid->get_string());
    if (!ReadMilliseconds(o, "pingInterval", info.pingInterval)) return std::nullopt;
    if (!ReadMilliseconds(o, "pingTimeout", info.pingTimeout)) return std::nullopt;
    return info;
}

std::string EncodeOpen(const OpenInfo& info) {
    std::string out = "0{\"sid\":";
    AppendJsonString(out, info.sid);
    out += ",\"upgrades\":[],\"pingInterval\":";
    out += std::to_string(info.pingInterval);
    out += ",\"pingTimeout\":";
    out += std::to_string(info.pingTimeout);
    out += '}';
    return out;
}

namespace {

// Push-parser handler that checks the payload's shape as it goes: the top level must be an
// array, and for an event its first element a string (kept, unescaped, as the event name).
class PayloadShape {
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    bool topIsArray = false;
    bool firstIsString = false;
    std::size_t elements = 0;  // of the top-level array
    std::string* name = nullptr;

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_array_begin(json::error_code&) {
        if (depth_ == 0) topIsArray = true;
        else Element();
        ++depth_;
        return true;
    }
    bool on_array_end(std::size_t, json::error_code&) { --depth_; return true; }
    bool on_object_begin(json::error_code&) { Element(); ++depth_; return true; }
    bool on_object_end(std::size_t, json::error_code&) { --depth_; return true; }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        if (NameString() && name) name->append(s.data(), s.size());
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code&) {
        if (NameString()) {
            firstIsString = true;
            if (name) name->append(s.data(), s.size());
        }
        Element();
        return true;
    }
    bool on_key_part(json::string_view, std::size_t, json::error_code&) { return true; }
    bool on_key(json::string_view, std::size_t, json::error_code&) { return true; }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t, json::string_view, json::error_code&) { Element(); return true; }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { Element(); return true; }
    bool on_double(double, json::string_view, json::error_code&) { Element(); return true; }
    bool on_bool(bool, json::error_code&) { Element(); return true; }
    bool on_null(json::error_code&) { Element(); return true; }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

private:
    bool NameString() const { return depth_ == 1 && elements == 0; }
    void Element() {
        if (depth_ == 1) ++elements;
    }
    int depth_ = 0;
};

bool ValidatePayload(std::string_view payload, PayloadShape& shape) {
    json::basic_parser<PayloadShape> parser(json::parse_options{});
    parser.handler() = shape;
    json::error_code ec;
    const std::size_t used = parser.write_some(false, payload.data(), payload.size(), ec);
    if (ec || used != payload.size()) return false;
    shape = parser.handler();
    return true;
}

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    return i;
}

// Index just past the string that opens at s[i] (a quote). The text is known to be valid JSON.
std::size_t SkipString(std::string_view s, std::size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') return i + 1;
    }
    return s.size();
}

// The text of the array's second element, sliced out of a validated array whose first element
// is a string; "" when there is none.
std::string_view SecondElement(std::string_view array) {
    std::size_t i = SkipSpace(array, 0) + 1;  // past '['
    i = SkipString(array, SkipSpace(array, i));
    i = SkipSpace(array, i);
    if (i >= array.size() || array[i] != ',') return {};
    const std::size_t begin = SkipSpace(array, i + 1);
    int depth = 0;
    for (i = begin; i < array.size(); ++i) {
        const char c = array[i];
        if (c == '"') {
            i = SkipString(array, i) - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    std::size_t end = i;
    while (end > begin && IsSpace(array[end - 1])) --end;
    return array.substr(begin, end - begin);
}

// nullopt with the reason, for any of the parsers' results.
struct Fail {
    Fail(std::string* why, const char* reason) {
        if (why) *why = reason;
    }
    template <class T>
    operator std::optional<T>() const { return std::nullopt; }
};

}  // namespace

namespace {

// The part of a packet before its JSON: type, namespace and acknowledgement id.
struct Header {
    SioType type = SioType::Event;
    int id = -1;
    std::string_view payload;
};

std::optional<Header> ParseHeader(std::string_view packet, std::string* why) {
    if (packet.empty()) return Fail(why, "empty packet");
    const char typeDigit = packet[0];
    if (typeDigit < '0' || typeDigit > '6') return Fail(why, "unknown packet type");
    Header out;
    out.type = static_cast<SioType>(typeDigit);
    if (out.type == SioType::BinaryEvent || out.type == SioType::BinaryAck)
        return Fail(why, "binary packets are not supported");

    std::size_t i = 1;
    if (i < packet.size() && packet[i] == '/') {
        const std::size_t comma = packet.find(',', i);
        const std::string_view nsp = packet.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        if (nsp != "/") return Fail(why, "namespace other than \"/\"");
        i = comma == std::string_view::npos ? packet.size() : comma + 1;
    }

    if (i < packet.size() && packet[i] >= '0' && packet[i] <= '9') {
        std::size_t end = i;
        while (end < packet.size() && packet[end] >= '0' && packet[end] <= '9') ++end;
        int id = 0;
        const auto [ptr, ec] = std::from_chars(packet.data() + i, packet.data() + end, id);
        if (ec != std::errc() || ptr != packet.data() + end) return Fail(why, "ack id out of range");
        out.id = id;
        i = end;
    }
    out.payload = packet.substr(i);
    if (out.payload.empty()) {
        if (out.type == SioType::Event) return Fail(why, "event without payload");
        if (out.type == SioType::Ack && out.id < 0) return Fail(why, "ack without id");
    }
    return out;
}

}  // namespace

std::optional<SioPacket> ParseSio(std::string_view packet, std::string* why) {
    const auto header = ParseHeader(packet, why);
    if (!header) return std::nullopt;
    SioPacket out;
    out.type = header->type;
    out.id = header->id;

    std::string mended;
    const std::string_view payload = MendLoneSurrogates(header->payload, mended);
    if (out.type == SioType::Error) {
        if (!payload.empty()) {
            json::error_code ec;
            json::parse(json::string_view(payload.data(), payload.size()), ec);
            if (ec) return Fail(why, "error payload is not JSON");
        }
        out.data = std::string(payload);
        return out;
    }

    if (payload.empty()) {
        if (out.type == SioType::Ack) out.data = "[]";
        return out;
    }

    PayloadShape shape;
    if (out.type == SioType::Event) shape.name = &out.name;
    if (!ValidatePayload(payload, shape)) return Fail(why, "payload is not valid JSON");
    if (!shape.topIsArray) return Fail(why, "payload is not a JSON array");

    switch (out.type) {
    case SioType::Event:
        if (!shape.firstIsString) return Fail(why, "event name is not a string");
        out.data = std::string(SecondElement(payload));
        break;
    case SioType::Ack:
        if (out.id < 0) return Fail(why, "ack without id");
        out.data = std::string(payload);
        break;
    default:
        break;  // connect and disconnect carry nothing the link reads
    }
    return out;
}

std::optional<SioTree> ParseSioTree(std::string_view packet, std::string* why) {
    const auto header = ParseHeader(packet, why);
    if (!header) return std::nullopt;
    SioTree out;
    out.type = header->type;
    out.id = header->id;
    out.bytes = header->payload.size();
    if (header->payload.empty()) {
        if (out.type == SioType::Ack) out.args = *JsonArgs::ParseValue("[]");
        return out;
    }

    // One pass validates the payload and indexes the event's argument, which is handed on as
    // its own text and index in one allocation; the rest of the payload is not kept.
    thread_local json_index::Scan scan;  // keeps its members' capacity from one packet to the next
    const std::string_view payload = header->payload;
    const bool event = out.type == SioType::Event;
    if (!json_index::ScanText(payload, event ? json_index::Target::SecondElement : json_index::Target::Whole, scan))
        return Fail(why, out.type == SioType::Error ? "error payload is not JSON" : "payload is not valid JSON");
    if (out.type == SioType::Error) {
        out.args = JsonArgs(JsonArgs::Impl::Make(payload, scan));
        return out;
    }
    if (scan.top.kind != json_index::Kind::Array) return Fail(why, "payload is not a JSON array");

    switch (out.type) {
    case SioType::Event: {
        if (scan.elements == 0 || scan.first.kind != json_index::Kind::String) return Fail(why, "event name is not a string");
        const std::string_view name = payload.substr(scan.first.begin + 1, scan.first.length - 2);
        if (scan.firstEscaped) json_index::AppendUnescaped(out.name, name);
        else out.name.assign(name);
        if (scan.elements > 1) out.args = JsonArgs(JsonArgs::Impl::Make(payload, scan));
        break;
    }
    case SioType::Ack:
        if (out.id < 0) return Fail(why, "ack without id");
        out.args = JsonArgs(JsonArgs::Impl::Make(payload, scan));
        break;
    default:
        break;  // connect and disconnect carry nothing the link reads
    }
    return out;
}

void AppendEvent(std::string& out, std::string_view name, std::string_view data, int id) {
    out += '2';
    if (id >= 0) out += std::to_string(id);
    out += '[';
    AppendJsonString(out, name);
    if (!data.empty()) {
        out += ',';
        out += data;
    }
    out += ']';
}

void AppendAck(std::string& out, int id, std::string_view argsArray) {
    out += '3';
    out += std::to_string(id);
    out += argsArray.empty() ? std::string_view("[]") : argsArray;
}

}  // namespace vd::net::codec
