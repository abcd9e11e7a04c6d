// What an unchanging screen costs in the real window: the Ludo scene's lobby, idle, one whole
// frame per iteration (network dispatch, input, update, sequences, drawing; CPU time of the
// whole process, so a renderer's own threads count), drawn every frame
// (BM_IdleLobbyRedrawn, the baseline) beside the window's idle check that leaves an unchanged
// picture on screen (BM_IdleLobby). The figures are CPU time per frame, the ratio between them
// and the share of one core the idle lobby takes at 60 frames a second. A busy frame (a
// label changing every frame) shows that changes still draw.
//
// Run it on a display; without one SDL's dummy video driver stands in, which renders in
// software too. `--renderer gpu|software` as in bench_window_frame.

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "bench/ratio_reporter.h"
#include "engine/log.h"

namespace {

using namespace vd;

// The Ludo scene signed in and showing the tournament lobby in a window, over a fake link.
struct IdleLobby {
    std::unique_ptr<sdl::Window> window;
    bench::Client client;

    explicit IdleLobby(bool redrawEveryFrame) : window(Open(redrawEveryFrame)) {
        LudoScene& s = client.objects();
        s.loginScreen->SetActive(false);
        s.GameModeObj->SetActive(false);
        s.LobbyPanel->SetActive(true);
        client.Show(window.get());
        client.Frames(30);  // textures made, the window settled
    }
    static std::unique_ptr<sdl::Window> Open(bool redrawEveryFrame) {
        sdl::WindowOptions options;
        options.title = "idle lobby";
        options.redrawEveryFrame = redrawEveryFrame;
        options.renderer = bench::BenchRenderer();
        return std::make_unique<sdl::Window>(options);
    }
    void Frame() { client.Frame(); }
};

void Run(benchmark::State& state, bool redrawEveryFrame, bool busy) {
    IdleLobby lobby(redrawEveryFrame);
    if (!lobby.window->ok()) {
        state.SkipWithError("no window");
        return;
    }
    state.SetLabel(lobby.window->rendererName());
    GameObject& label = lobby.client.objects().LobbyPanel->CreateChild("benchLabel");
    label.SetSize({200, 40});
    Text& changing = label.Add<Text>();
    changing.text = "0";
    int n = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        if (busy) changing.text[0] = char('0' + (++n % 10));
        lobby.Frame();
    }
    // The process's CPU time per frame, times 60 frames a second.
    const double cpuPerFrame = double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["core_at_60fps"] = cpuPerFrame * 60;
}

void BM_IdleLobbyRedrawn(benchmark::State& state) { Run(state, true, false); }
void BM_IdleLobby(benchmark::State& state) { Run(state, false, false); }
void BM_BusyLobby(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_IdleLobbyRedrawn)->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleLobby)->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_BusyLobby)->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!vd::bench::StartWindowBench(argc, argv)) return 1;
    vd::bench::RatioReporter reporter;
    const int rc = vd::bench::RunBenchmarks(argc, argv, reporter);
    const double idle = reporter.Ratio("BM_IdleLobby/min_time:2.000/process_time", "BM_IdleLobbyRedrawn/min_time:2.000/process_time");
    const double busy = reporter.Ratio("BM_BusyLobby/min_time:2.000/process_time", "BM_IdleLobbyRedrawn/min_time:2.000/process_time");
    if (idle > 0) std::printf("idle lobby frame / redrawn frame: %.4f\n", idle);
    if (busy > 0) std::printf("busy lobby frame / redrawn frame: %.4f\n", busy);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return rc;
}
