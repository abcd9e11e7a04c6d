// The server's game without its sockets: events through the real dispatcher from a connection
// that signed in and from one that did not, the HTTP routes (the SMS stand-in, the payment page,
// the legal pages, the probe) from loopback and from elsewhere, the clock moving and the
// once-a-second tick, in any order.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fuzz/fuzz_input.h"
#include "server/server.h"

namespace {

using vd::server::ConnectionId;

class DiscardingSink final : public vd::server::EventSink {
public:
    void Emit(ConnectionId, std::string_view, std::string_view) override {}
};

constexpr const char* kMobile = "9876543210";
constexpr const char* kSignIn = R"({"email":"9876543210@vandoro.test","deviceID":"device-fuzz"})";

struct ServerDriver {
    ServerDriver() {
        vd::log::SetLevel(vd::log::Level::Off);
        vd::server::ServerOptions o;
        o.logEvents = false;
        o.sink = &sink;
        o.clock = [this] { return now; };
        server = std::make_unique<vd::server::Server>(std::move(o));
        if (!server->OpenStore()) __builtin_trap();
        server->Dispatch(1, "connection", "");
        server->Dispatch(1, "RegisterAvailable",
                         std::string(R"({"name":"Player 3210","email":"9876543210@vandoro.test","mobile":")") + kMobile +
                             R"(","refer":"","deviceID":"device-fuzz"})");
        for (const std::string& name : server->dispatcher().names())
            if (name != "connection" && name != "disconnect") events.push_back(name);
        events.push_back("NoSuchEvent");
        std::sort(events.begin(), events.end());  // so a seed's index names the same event next build
        if (std::getenv("VANDORO_FUZZ_LIST_EVENTS"))
            for (const auto& name : events) std::fprintf(stderr, "%s\n", name.c_str());
    }

    void Run(vd::fuzz::FuzzInput& in) {
        // Fresh connections each input: one signs in as the same account, one never does.
        const ConnectionId signedIn = next++, signedOut = next++;
        server->Dispatch(signedIn, "connection", "");
        server->Dispatch(signedIn, "UserRegister", kSignIn);
        server->Dispatch(signedOut, "connection", "");
        for (int step = 0; step < 48 && !in.empty(); ++step) {
            switch (in.Byte() % 6) {
                case 0:
                case 1:
                case 2: {
                    const ConnectionId from = in.Byte() & 1 ? signedOut : signedIn;
                    const std::string& name = events[in.Index(events.size())];
                    server->Dispatch(from, name, in.Text());
                    break;
                }
                case 3:
                    Serve(in);
                    break;
                case 4:
                    now += in.Byte();
                    server->Tick();
                    break;
                case 5:  // a connection that goes away mid-play
                    server->Dispatch(in.Byte() & 1 ? signedOut : signedIn, "disconnect", "");
                    break;
            }
        }
        server->Dispatch(signedIn, "disconnect", "");
        server->Dispatch(signedOut, "disconnect", "");
    }

    void Serve(vd::fuzz::FuzzInput& in) {
        static const char* const kPaths[] = {"/probe", "/send/", "/outbox", "/payments", "/refund", "/terms", "/privacy", "/"};
        static const char* const kTypes[] = {"application/x-www-form-urlencoded", "application/json", "text/plain", ""};
        static const char* const kPeers[] = {"127.0.0.1", "::1", "::ffff:127.0.0.1", "192.0.2.7"};
        vd::server::Request r;
        r.method = in.Byte() & 1 ? "POST" : "GET";
        r.path = kPaths[in.Index(std::size(kPaths))];
        r.query = std::string(in.Text());
        r.contentType = kTypes[in.Index(std::size(kTypes))];
        r.body = std::string(in.Text());
        r.remoteAddress = kPeers[in.Index(std::size(kPeers))];
        static const char* const kHosts[] = {"127.0.0.1:3000", "localhost", "[::1]:3000", "rebound.example", ""};
        r.host = kHosts[in.Index(std::size(kHosts))];
        const auto response = server->Serve(r);
        if (response.status < 100 || response.status > 599) __builtin_trap();
    }

    DiscardingSink sink;
    std::int64_t now = 1'800'000'000;
    std::unique_ptr<vd::server::Server> server;
    std::vector<std::string> events;
    ConnectionId next = 2;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ServerDriver* driver = new ServerDriver;
    vd::fuzz::FuzzInput in(data, size);
    driver->Run(in);
    return 0;
}
