// The Ludo scene's whole frame while the tournament lobby refreshes, beside an idle frame of
// the same open lobby. A refresh is the server's answer to one request: 15 tournament rows and
// the closing message, parsed and applied to the 15 slots in one frame. Both run on a fake
// link and a manual 60 Hz clock, so they measure the client alone. Each reports its heap
// allocations per frame ("allocs/frame"; the rows' JSON texts themselves are made outside the
// timing) and the scene objects it added ("new objects", which must stay 0). Beside them, what
// the network thread spends on the same answer: its 16 packets parsed into the trees the frame
// loop reads ("allocs/frame" there is per answer).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_reporter.h"
#include "net/codec.h"
#include "engine/log.h"

namespace {

using namespace vd;
using bench::Client;

std::size_t CountObjects(const GameObject& o) {
    std::size_t n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}

// A signed-in player's open lobby, its list already shown, and the server's answer to one
// request for it.
class Lobby {
public:
    Lobby() { bench::OpenLobby(client_, answer_); }
    void Frame() { client_.Frame(); }
    void Deliver() { bench::Deliver(client_, answer_); }
    void ForgetSent() { client_.ForgetSent(); }
    std::size_t objects() { return CountObjects(client_.ludo().root()); }

private:
    Client client_;
    std::vector<std::string> answer_ = bench::LobbyAnswer();
};

void Report(benchmark::State& state, long allocations, std::size_t objectsBefore, std::size_t objectsAfter) {
    bench::ReportAllocations(state, allocations);
    state.counters["new objects"] = static_cast<double>(objectsAfter) - static_cast<double>(objectsBefore);
}

void IdleLobbyFrame(benchmark::State& state) {
    Lobby lobby;
    const std::size_t before = lobby.objects();
    bench::Counting counting;
    counting.Set(true);
    for (auto _ : state) lobby.Frame();
    counting.Set(false);
    Report(state, counting.count(), before, lobby.objects());
}
BENCHMARK(IdleLobbyFrame);

void LobbyRefreshFrame(benchmark::State& state) {
    Lobby lobby;
    const std::size_t before = lobby.objects();
    bench::Counting counting;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lobby.Deliver();
        if (++frames % 1024 == 0) lobby.ForgetSent();
        state.ResumeTiming();
        counting.Set(true);
        lobby.Frame();
        counting.Set(false);
    }
    Report(state, counting.count(), before, lobby.objects());
}
BENCHMARK(LobbyRefreshFrame);

void LobbyRefreshParse(benchmark::State& state) {
    std::vector<std::string> packets;
    for (const std::string& row : bench::LobbyAnswer()) {
        std::string packet;
        net::codec::AppendEvent(packet, "GetDocuments", row);
        packets.push_back(std::move(packet));
    }
    std::vector<net::codec::SioTree> trees;
    trees.reserve(packets.size());
    bench::Counting counting;
    for (auto _ : state) {
        counting.Set(true);
        for (const std::string& packet : packets) trees.push_back(std::move(*net::codec::ParseSioTree(packet)));
        counting.Set(false);
        trees.clear();  // the frame loop frees them after the handlers
    }
    bench::ReportAllocations(state, counting.count());
}
BENCHMARK(LobbyRefreshParse);

}  // namespace

int main(int argc, char** argv) {
    vd::log::SetLevel(vd::log::Level::Error);  // the fake link never answers the heartbeat
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    if (const double r = reporter.Ratio("LobbyRefreshFrame", "IdleLobbyFrame"); r >= 0)
        std::printf("\nLobbyRefreshFrame / IdleLobbyFrame = %.1f  (15 rows and the closing message, per idle frame)\n", r);
    const double frame = reporter.Counter("LobbyRefreshFrame", "allocs/frame");
    const double parse = reporter.Counter("LobbyRefreshParse", "allocs/frame");
    if (frame >= 0 && parse >= 0)
        std::printf("a lobby refresh of 15 rows: %.1f allocations on the frame loop + %.1f on the network thread = %.1f"
                    "  (target: at most 32)\n", frame, parse, frame + parse);
    return 0;
}
