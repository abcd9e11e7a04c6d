#include "server/transport/engine_io.h"

#include <random>

#include <openssl/rand.h>

namespace vd::server::engine_io {
namespace {

// The value of `key` in a raw query string, or nullopt when absent.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// 20 random characters of URL-safe Base64, as Engine.IO ids look.
std::string NewSid() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    unsigned char bytes[20];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string sid;
    for (unsigned char b : bytes) sid += kAlphabet[b & 63];
    return sid;
}

Reaction Refuse(std::string problem) {
    Reaction r;
    r.problem = std::move(problem);
    return r;
}

Reaction CloseFor(std::string_view reason) {
    Reaction r;
    r.kind = Reaction::Kind::Close;
    r.reason = reason;
    return r;
}

Reaction ReactToMessage(std::string_view text) {
    std::string why;
    auto packet = net::codec::ParseSio(text, &why);
    if (!packet) return Refuse(why);
    if (packet->nsp != "/") return Refuse("namespace not served");
    switch (packet->type) {
    case net::codec::SioType::Event: {
        // These two name the transport's own news; a client must not fake them.
        if (packet->name == "connection" || packet->name == "disconnect") return Refuse("reserved event name");
        Reaction r;
        r.kind = Reaction::Kind::Deliver;
        r.event = std::move(*packet);
        return r;
    }
    case net::codec::SioType::Disconnect:
        return CloseFor("client namespace disconnect");
    default:
        return {};  // a client's connect for "/" or acks to requests this server never makes
    }
}

}  // namespace

bool IsEndpoint(std::string_view path) { return path == "/socket.io/" || path == "/socket.io"; }

bool SupportedQuery(std::string_view query) {
    return QueryValue(query, "EIO") == "3" && QueryValue(query, "transport") == "websocket";
}

std::string OpenFrame(int pingIntervalMs, int pingTimeoutMs) {
    return net::codec::EncodeOpen({NewSid(), pingIntervalMs, pingTimeoutMs});
}

Reaction React(std::string_view frame, bool answerPings) {
    auto eio = net::codec::ParseEio(frame);
    if (!eio) return Refuse("malformed engine.io frame");
    switch (eio->type) {
    case net::codec::EioType::Ping: {
        if (!answerPings) return {};
        Reaction r;
        r.kind = Reaction::Kind::Reply;
        r.reply = std::string("3").append(eio->data);  // "2probe" is answered "3probe"
        return r;
    }
    case net::codec::EioType::Close:
        return CloseFor("transport close");
    case net::codec::EioType::Message:
        return ReactToMessage(eio->data);
    default:
        return {};  // pong, upgrade, noop: nothing to do on a WebSocket-only link
    }
}

}  // namespace vd::server::engine_io
