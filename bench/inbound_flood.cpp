// Inbound CPU per event as the client spends it on a real link: the standard Socket.IO 2.x server
// from npm (bench/flood_peer.js) sends 100,000 events of 51 keys, about 700 bytes each, and the
// figure is the whole client process's user plus system CPU (its network thread, its frame loop
// at 60 frames a second, its handlers reading the fields they use), divided by the events.
//
// The floor beside it, in the same run against the same server: a raw Beast reader on one thread
// that speaks Engine.IO by hand, counts the events by their first bytes and parses no JSON. Each
// reader runs in a process of its own, in turn, so every figure is that process's whole cost as
// the kernel counts it. The ratio printed is the ratio of the medians over the repetitions.
//
//   bench_inbound_flood [--events N] [--runs R]      (node must be on PATH, and the interop
//                                                     tests' npm packages installed)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/node_peer.h"
#include "engine/log.h"
#include "net/json.h"
#include "net/socket.h"

namespace {

using namespace vd;
using namespace std::chrono_literals;

struct Options {
    int events = 100'000;
    int runs = 5;
};

constexpr auto kGiveUp = 120s;  // per reader: a run that takes longer has failed

std::string FloodAsk(int events) { return "{\"count\":" + std::to_string(events) + "}"; }

// The client's own link: transport thread, queue, Dispatch once a frame, handlers that read.
bool ReadWithLink(int port, int events) {
    log::SetLevel(log::Level::Error);
    net::LinkSettings settings;
    settings.port = port;
    net::Socket socket(net::MakeWebSocketTransport(settings), 20);
    int rows = 0;
    long checksum = 0;
    bool done = false;
    socket.On("connect", [&](const net::JsonArgs&) { socket.Emit("Flood", FloodAsk(events)); });
    socket.On("Row", [&](const net::JsonArgs& row) {
        ++rows;
        checksum += row.Int("k01") + static_cast<long>(row.String("k00").size()) + row.Bool("k02");
    });
    socket.On("FloodEnd", [&](const net::JsonArgs&) { done = true; });
    socket.Connect();
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (!done && std::chrono::steady_clock::now() - start < kGiveUp) {
        socket.Dispatch(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        next += std::chrono::microseconds(16'667);
        std::this_thread::sleep_until(next);
    }
    socket.Close();
    return done && rows == events && checksum != 0;
}

// The floor: Engine.IO by hand over Beast, events counted by their first bytes.
bool ReadRaw(int port, int events) {
    try {
        bench::RawPeerSocket raw(port);
        int rows = 0;
        for (;;) {
            const std::string_view frame = raw.Read();
            if (frame == "40") raw.ws.write(boost::asio::buffer("42[\"Flood\"," + FloodAsk(events) + "]"));
            else if (frame.starts_with("42[\"Row\"")) ++rows;
            else if (frame.starts_with("42[\"FloodEnd\"")) break;
        }
        raw.ws.close(boost::beast::websocket::close_code::normal);
        return rows == events;
    } catch (const std::exception&) {
        return false;
    }
}

struct Cpu {
    double user = -1, system = -1;
    double total() const { return user + system; }
};

// One reader in a process of its own: its CPU seconds, user and system (-1 when it failed).
Cpu CpuOfChild(bool (*reader)(int, int), int port, int events) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) _exit(reader(port, events) ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_inbound_flood [--events N] [--runs R]\n"
                        "  the client's link and a raw Beast reader each read N events of 51 keys (default 100000)\n"
                        "  from the npm Socket.IO 2.x server, in turn, R times (default 5); prints the CPU per\n"
                        "  event of each (user + system, whole process) and the ratio of their medians\n");
            std::exit(0);
        }
        if ((arg == "--events" || arg == "--runs") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value <= 0) return false;
            (arg == "--events" ? options.events : options.runs) = value;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "bench_inbound_flood: bad arguments (see --help)\n");
        return 2;
    }
    bench::NodePeer peer;
    if (!peer.Start()) {
        std::fprintf(stderr, "bench_inbound_flood: the flood server did not start (node, and the interop tests' npm packages?)\n");
        return 1;
    }
    std::printf("flood: %d events of %d bytes a frame, %d runs of each reader, server on 127.0.0.1:%d\n", options.events,
                peer.frameBytes, options.runs, peer.port);
    std::vector<double> link, raw, linkUser, rawUser;
    for (int run = 0; run < options.runs; ++run) {
        const Cpu l = CpuOfChild(ReadWithLink, peer.port, options.events);
        const Cpu r = CpuOfChild(ReadRaw, peer.port, options.events);
        if (l.user < 0 || r.user < 0) {
            std::fprintf(stderr, "bench_inbound_flood: run %d failed (%s)\n", run + 1, l.user < 0 ? "link" : "raw reader");
            return 1;
        }
        link.push_back(l.total());
        raw.push_back(r.total());
        linkUser.push_back(l.user);
        rawUser.push_back(r.user);
        std::printf("  run %d: link %.3f s (user %.3f), raw reader %.3f s (user %.3f)\n", run + 1, l.total(), l.user,
                    r.total(), r.user);
    }
    const double perEvent = 1e6 / options.events;
    const double l = Median(link), r = Median(raw);
    std::printf("link:       %.2f us CPU per event, %.2f of it in user space (medians of %d)\n", l * perEvent,
                Median(linkUser) * perEvent, options.runs);
    std::printf("raw reader: %.2f us CPU per event, %.2f of it in user space (medians of %d)\n", r * perEvent,
                Median(rawUser) * perEvent, options.runs);
    std::printf("link / raw reader = %.2f  (ratio of the medians; target 1.3 or less)\n", l / r);
    return 0;
}
