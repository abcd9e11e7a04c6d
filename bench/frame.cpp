// The engine's share of a frame: reading the clock, ticking sequences, the end-of-frame phase
// and freeing destroyed objects, over a scene-sized tree. Each benchmark reports allocations
// per frame as a counter ("allocs/frame"); an idle frame should show 0. BM_ClockOnly is the
// baseline the others are read against.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/game_object.h"
#include "engine/sequence.h"
#include "engine/time.h"
#include "tests/support/allocation_counter.h"


namespace {

using namespace vd;

// 300 objects: 30 panels of 9 labelled children.
void BuildTree(GameObject& canvas) {
    for (int p = 0; p < 30; ++p) {
        auto& panel = canvas.CreateChild("panel" + std::to_string(p));
        for (int c = 0; c < 9; ++c) panel.CreateChild("item" + std::to_string(c)).Add<Text>().text = "0";
    }
}

void ReportAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ClockOnly(benchmark::State& state) {
    SteadyClock clock;
    FrameTimer timer(clock);
    test::AllocationCounter counter;
    for (auto _ : state) {
        timer.BeginFrame();
        benchmark::DoNotOptimize(timer.time().deltaTime);
    }
    ReportAllocations(state, counter.count());
}
BENCHMARK(BM_ClockOnly);

void BM_IdleFrame(benchmark::State& state) {
    SteadyClock clock;
    FrameTimer timer(clock);
    Sequencer sequencer(timer.time());
    GameObject canvas("Canvas");
    BuildTree(canvas);
    test::AllocationCounter counter;
    for (auto _ : state) {
        timer.BeginFrame();
        sequencer.Tick();
        sequencer.EndOfFrame();
        GameObject::FlushDestroyed();
        benchmark::DoNotOptimize(canvas);
    }
    ReportAllocations(state, counter.count());
}
BENCHMARK(BM_IdleFrame);

Sequence Pulse(GameObject& label) {
    for (;;) {
        co_await WaitSeconds{0.05};
        label.SetActive(!label.activeSelf());
    }
}

// 50 sequences each waking every third frame at 60 frames a second (a manual clock keeps the
// rhythm independent of how fast the benchmark runs).
void BM_Tick50WaitSeconds(benchmark::State& state) {
    ManualClock clock;
    FrameTimer timer(clock);
    Sequencer sequencer(timer.time());
    GameObject canvas("Canvas");
    BuildTree(canvas);
    for (int i = 0; i < 50; ++i) sequencer.Start(&canvas, Pulse(*canvas.children()[i % 30]->children()[i % 9]));
    test::AllocationCounter counter;
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        timer.BeginFrame();
        sequencer.Tick();
        sequencer.EndOfFrame();
        GameObject::FlushDestroyed();
    }
    ReportAllocations(state, counter.count());
    state.counters["sequences"] = static_cast<double>(sequencer.running());
}
BENCHMARK(BM_Tick50WaitSeconds);

}  // namespace

BENCHMARK_MAIN();
