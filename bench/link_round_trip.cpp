// The link's round trip against a plain WebSocket echo, over loopback to the same npm Socket.IO
// 2.x server (bench/flood_peer.js): an "Echo" with a small record out, its "Echoed" back.
//   - the link: the client's own Socket and WebSocket transport, emitting from the frame loop
//     and handed the answer by Dispatch, which here runs every 20 microseconds instead of once
//     a frame, so the figure is the link's and not the frame loop's pace;
//   - the baseline: a Beast WebSocket on one thread writing the same Socket.IO frame by hand and
//     reading until the answer, parsing no JSON.
// Each takes its rounds in turn, one at a time; the figures are the medians and the 99th
// percentiles of the round trips, and the ratio of the medians.
//
//   bench_link_round_trip [--rounds N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
using Clock = std::chrono::steady_clock;

constexpr std::string_view kRecord = R"({"email":"9876543210@vandoro.test","room":"48213","seconds":"5"})";

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

std::vector<double> LinkRounds(int port, int rounds) {
    net::LinkSettings settings;
    settings.port = port;
    net::Socket socket(net::MakeWebSocketTransport(settings), 20);
    int answered = 0;
    socket.On("Echoed", [&](const net::JsonArgs&) { ++answered; });
    socket.Connect();
    const auto start = Clock::now();
    const auto now = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (!socket.connected() && Clock::now() - start < std::chrono::seconds(10)) {
        socket.Dispatch(now());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<double> times;
    for (int i = 0; i < rounds && socket.connected(); ++i) {
        const int before = answered;
        const auto sent = Clock::now();
        socket.Emit("Echo", kRecord);
        while (answered == before && Clock::now() - sent < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            socket.Dispatch(now());
        }
        if (answered == before) break;
        times.push_back(Micros(Clock::now() - sent));
    }
    socket.Close();
    return times;
}

std::vector<double> RawRounds(int port, int rounds) {
    std::vector<double> times;
    try {
        bench::RawPeerSocket raw(port);
        while (raw.Read() != "40") {
        }
        const std::string packet = "42[\"Echo\"," + std::string(kRecord) + "]";
        for (int i = 0; i < rounds; ++i) {
            const auto sent = Clock::now();
            raw.ws.write(boost::asio::buffer(packet));
            while (!raw.Read().starts_with("42[\"Echoed\"")) {
            }
            times.push_back(Micros(Clock::now() - sent));
        }
        raw.ws.close(boost::beast::websocket::close_code::normal);
    } catch (const std::exception&) {
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 2000;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_link_round_trip [--rounds N]\n"
                        "  N round trips (default 2000) through the client's link and through a plain Beast\n"
                        "  WebSocket to the npm Socket.IO 2.x server, in turn; prints the median and p99 of each\n"
                        "  and the ratio of the medians\n");
            return 0;
        }
        if (arg == "--rounds" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            rounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "bench_link_round_trip: bad arguments (see --help)\n");
            return 2;
        }
    }
    log::SetLevel(log::Level::Error);
    bench::NodePeer peer;
    if (!peer.Start()) {
        std::fprintf(stderr, "bench_link_round_trip: the server did not start (node, and the interop tests' npm packages?)\n");
        return 1;
    }
    std::vector<double> link, raw;
    // In halves, in turn, so that a drift of the machine's speed touches both alike.
    for (int half = 0; half < 2; ++half) {
        const auto l = LinkRounds(peer.port, rounds / 2), r = RawRounds(peer.port, rounds / 2);
        link.insert(link.end(), l.begin(), l.end());
        raw.insert(raw.end(), r.begin(), r.end());
    }
    if (link.size() < std::size_t(rounds / 2) || raw.size() < std::size_t(rounds / 2)) {
        std::fprintf(stderr, "bench_link_round_trip: rounds went unanswered (link %zu, raw %zu)\n", link.size(), raw.size());
        return 1;
    }
    std::printf("round trip, %zu rounds each:   median      p99\n", link.size());
    std::printf("  the client's link           %7.0f us %7.0f us\n", Percentile(link, 0.5), Percentile(link, 0.99));
    std::printf("  plain WebSocket echo        %7.0f us %7.0f us\n", Percentile(raw, 0.5), Percentile(raw, 0.99));
    std::printf("link / plain echo = %.2f  (ratio of the medians; p99 %.2f)\n", Percentile(link, 0.5) / Percentile(raw, 0.5),
                Percentile(link, 0.99) / Percentile(raw, 0.99));
    return 0;
}
