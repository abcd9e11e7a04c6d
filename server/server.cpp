#include "server/server.h"

#include "engine/log.h"

namespace vd::server {
namespace {

TransportOptions TransportFor(const ServerOptions& o) {
    TransportOptions t;
    t.host = o.host;
    t.port = o.port;
    return t;
}

}  // namespace

std::string LoggableName(std::string_view name) {
    constexpr std::size_t kMax = 64;
    std::string out;
    out.reserve(std::min(name.size(), kMax));
    for (char c : name.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (name.size() > kMax) out += "...";
    return out;
}

Server::Server(ServerOptions options) : options_(std::move(options)), transport_(TransportFor(options_)) {
    if (options_.logEvents) {
        transport_.Observe([](const Event& e) {
            vd::log::Info("server: connection " + std::to_string(e.from) + " event " + LoggableName(e.name));
        });
    }
    InstallHeartbeat();
    InstallProbe();
}

Server::~Server() { Stop(); }

bool Server::Start(std::string* error) { return transport_.Start(error); }

void Server::Stop() { transport_.Stop(); }

// The client's heartbeat measures the time since our last answer; any answer will do.
void Server::InstallHeartbeat() {
    transport_.On("ContinueSockets", [this](const Event& e) { transport_.Emit(e.from, "ContinueSockets", "{}"); });
}

// The client's internet check only asks whether an HTTP answer comes at all.
void Server::InstallProbe() {
    transport_.Route("GET", "/probe", [](const Request&) { return Response{200, "text/plain; charset=utf-8", "ok"}; });
}

}  // namespace vd::server
