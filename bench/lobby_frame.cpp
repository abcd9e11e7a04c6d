// The Ludo scene's whole frame while the tournament lobby refreshes, beside an idle frame of
// the same open lobby. A refresh is the server's answer to one request: 15 tournament rows and
// the closing message, parsed and applied to the 15 slots in one frame. Both run on a fake
// link and a manual 60 Hz clock, so they measure the client alone. Each reports its heap
// allocations per frame ("allocs/frame"; the rows' JSON texts themselves are made outside the
// timing) and the scene objects it added ("new objects", which must stay 0).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/ludo_values.h"
#include "core/settings.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/test/fake_services.h"
#include "platform/test/fake_transport.h"
#include "scene/ludo_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/lobby_rows.h"

namespace {

using namespace vd;

constexpr double kFrame = 1.0 / 60;

std::size_t CountObjects(const GameObject& o) {
    std::size_t n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}

// A signed-in player's open lobby on a fake link, its list already shown once.
class Lobby {
public:
    Lobby() {
        LudoValues::instance().email = "9876543210@vandoro.test";
        LudoValues::instance().points = 50;
        for (int slot = 0; slot < kLobbySlots; ++slot)
            list_.push_back(test::LobbyRow(slot).Json("entry", std::to_string(10 * slot)));
        list_.push_back(test::LobbyClosing(kLobbySlots));
        ludo_ = std::make_unique<LudoManager>(engine_, settings_, std::make_unique<test::FakeTransport>(wire_));
        ludo_->Start();
        wire_->Up();
        Frame();
        ludo_->operations().Run("OnlinePlayer");
        for (int i = 0; i < 3; ++i) {
            Deliver();
            Frame();
        }
        for (int i = 0; i < 30; ++i) Frame();  // the refresh wait runs out
    }
    ~Lobby() { LudoValues::Reset(); }

    void Frame() {
        clock_.Advance(kFrame);
        timer_.BeginFrame();
        ludo_->PollNetwork();
        ludo_->Update();
        ludo_->sequencer().Tick();
        ludo_->sequencer().EndOfFrame();
        GameObject::FlushDestroyed();
    }
    // The server's answer to one request, queued as the link's thread queues it.
    void Deliver() {
        for (const std::string& row : list_) wire_->Event("GetDocuments", row);
    }
    void ForgetSent() { wire_->Clear(); }
    std::size_t objects() const { return CountObjects(ludo_->root()); }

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
    std::vector<std::string> list_;
};

class Counting {
public:
    Counting() { test::tAllocations = 0; }
    ~Counting() { test::tCountAllocations = false; }
    void Set(bool on) { test::tCountAllocations = on; }
    long count() const { return test::tAllocations; }
};

void Report(benchmark::State& state, long allocations, std::size_t objectsBefore, std::size_t objectsAfter) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["new objects"] = static_cast<double>(objectsAfter) - static_cast<double>(objectsBefore);
}

void IdleLobbyFrame(benchmark::State& state) {
    Lobby lobby;
    const std::size_t before = lobby.objects();
    Counting counting;
    counting.Set(true);
    for (auto _ : state) lobby.Frame();
    counting.Set(false);
    Report(state, counting.count(), before, lobby.objects());
}
BENCHMARK(IdleLobbyFrame);

void LobbyRefreshFrame(benchmark::State& state) {
    Lobby lobby;
    const std::size_t before = lobby.objects();
    Counting counting;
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

}  // namespace

int main(int argc, char** argv) {
    vd::log::SetLevel(vd::log::Level::Error);  // the fake link never answers the heartbeat
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    if (const double r = reporter.Ratio("LobbyRefreshFrame", "IdleLobbyFrame"); r >= 0)
        std::printf("\nLobbyRefreshFrame / IdleLobbyFrame = %.1f  (15 rows and the closing message, per idle frame)\n", r);
    return 0;
}
