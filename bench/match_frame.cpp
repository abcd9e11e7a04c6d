// The Ludo scene's whole frame (link dispatch, the controller's update, the timed sequences,
// the end of the frame) during a busy match beside an idle one. Busy: four tokens walking the
// whole route, the die rolling, a skip notice and the turn bar; idle: the same seated table
// with nothing moving. Both run on a fake link and a manual 60 Hz clock, so they measure the
// client alone; each reports its allocations per frame ("allocs/frame"), counted while the
// walks run and not while a new move is handed in.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/ludo_values.h"
#include "core/settings.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/ludo_manager.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace vd;

constexpr double kFrame = 1.0 / 60;

// A seated four-player table on a fake link, the local player at seat 2.
class Table {
public:
    Table() {
        LudoValues::instance().email = "9876543210@vandoro.test";
        ludo_ = std::make_unique<LudoManager>(engine_, settings_, std::make_unique<test::FakeTransport>(wire_));
        ludo_->Start();
        wire_->Up();
        Frame();
        Event("YOU", R"({"email":"9876543210@vandoro.test","seat":2,"player_count":4})");
        for (int seat = 0; seat < 4; ++seat)
            Event("PlayerJoin", R"({"seat":)" + std::to_string(seat) + R"(,"name":"P","bot":1,"botAvatarValue":1})");
        Event("StartPlay", R"({"currPlay":2})");
        for (int i = 0; i < 60; ++i) Frame();
    }
    ~Table() { LudoValues::Reset(); }

    void Frame() {
        clock_.Advance(kFrame);
        timer_.BeginFrame();
        ludo_->PollNetwork();
        ludo_->Update();
        ludo_->sequencer().Tick();
        ludo_->sequencer().EndOfFrame();
        GameObject::FlushDestroyed();
    }
    void Event(std::string name, std::string data) {
        wire_->Event(std::move(name), std::move(data));
        Frame();
    }

    // Four walks from the start to the finish (56 cells, about 7.5 s), and a roll of the die
    // with a skip notice (half a second).
    void StartWalks() {
        for (int seat = 0; seat < 4; ++seat)
            Event("MoveDice", R"({"currPlay":)" + std::to_string(seat) + R"(,"diceSelectValue":)" +
                                  std::to_string(seat) + R"(,"preValue":0,"diceSeat":56,"score":56,"lScore":0})");
    }
    void StartRoll() {
        fake_.random.rangeCalls.clear();  // the recording random source keeps every draw
        Event("CLICKOUT", R"({"currPlay":1,"diceRValue":5,"value1":3,"value2":9,"value3":0,"value4":56,)"
                          R"("cEnableChe":"yes","skip":2})");
    }

private:
    ManualClock clock_;
    FrameTimer timer_{clock_};
    MemoryPreferences prefs_;
    test::FakeServices fake_;
    NullAudioDevice audio_;
    SceneManager scenes_;
    EngineContext engine_{timer_.time(), prefs_, fake_.services, audio_, scenes_};
    std::shared_ptr<test::FakeWire> wire_ = std::make_shared<test::FakeWire>();
    Settings settings_;
    std::unique_ptr<LudoManager> ludo_;
};

// Counts allocations only while `on` is set, so the frames that hand in new moves stay out.
class Counting {
public:
    Counting() { test::tAllocations = 0; }
    ~Counting() { test::tCountAllocations = false; }
    void Set(bool on) { test::tCountAllocations = on; }
    long count() const { return test::tAllocations; }
};

void Report(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void IdleMatchFrame(benchmark::State& state) {
    Table table;
    Counting counting;
    counting.Set(true);
    for (auto _ : state) table.Frame();
    counting.Set(false);
    Report(state, counting.count());
}
BENCHMARK(IdleMatchFrame);

void BusyMatchFrame(benchmark::State& state) {
    Table table;
    table.StartWalks();
    table.StartRoll();
    Counting counting;
    int frame = 0;
    counting.Set(true);
    for (auto _ : state) {
        table.Frame();
        ++frame;
        // New moves before the old ones end: the walks take 448 frames, the roll 30.
        if (frame % 28 == 0) {
            state.PauseTiming();
            counting.Set(false);
            table.StartRoll();
            if (frame % (28 * 15) == 0) table.StartWalks();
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
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    if (const double r = reporter.Ratio("BusyMatchFrame", "IdleMatchFrame"); r >= 0)
        std::printf("\nBusyMatchFrame / IdleMatchFrame = %.2f  (four walks, a roll and the turn bar, per idle frame)\n", r);
    return 0;
}
