// The Ludo scene's whole frame (link dispatch, the controller's update, the timed sequences,
// the end of the frame) during a busy match beside an idle one. Busy: four tokens walking the
// whole route, the die rolling, a skip notice and the turn bar; idle: the same seated table
// with nothing moving. Both run on a fake link and a manual 60 Hz clock, so they measure the
// client alone; each reports its allocations per frame ("allocs/frame"), counted while the
// walks run and not while a new move is handed in.

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/ratio_reporter.h"
#include "engine/log.h"

namespace {

using namespace vd;
using bench::Client;

void Report(benchmark::State& state, long allocations) { bench::ReportAllocations(state, allocations); }

void IdleMatchFrame(benchmark::State& state) {
    Client table;
    bench::SeatTable(table);
    bench::Counting counting;
    counting.Set(true);
    for (auto _ : state) table.Frame();
    counting.Set(false);
    Report(state, counting.count());
}
BENCHMARK(IdleMatchFrame);

void BusyMatchFrame(benchmark::State& state) {
    Client table;
    bench::SeatTable(table);
    bench::StartWalks(table);
    bench::StartRoll(table);
    bench::Counting counting;
    int frame = 0;
    counting.Set(true);
    for (auto _ : state) {
        table.Frame();
        ++frame;
        // New moves before the old ones end: the walks take 448 frames, the roll 30.
        if (frame % 28 == 0) {
            state.PauseTiming();
            counting.Set(false);
            bench::StartRoll(table);
            if (frame % (28 * 15) == 0) bench::StartWalks(table);
            counting.Set(true);
            state.ResumeTiming();
        }
    }
    counting.Set(false);
    Report(state, counting.count());
}
BENCHMARK(BusyMatchFrame);

}  // namespace

int main(int argc, char** argv) {
    vd::log::SetLevel(vd::log::Level::Error);  // the fake link never answers the heartbeat
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    if (const double r = reporter.Ratio("BusyMatchFrame", "IdleMatchFrame"); r >= 0)
        std::printf("\nBusyMatchFrame / IdleMatchFrame = %.2f  (four walks, a roll and the turn bar, per idle frame)\n", r);
    return 0;
}
