// What an unchanging screen costs in the real window: the Ludo scene's lobby, idle, one whole
// frame per iteration (network dispatch, input, update, sequences, drawing; CPU time of the
// whole process, so a renderer's own threads count), drawn every frame
// (BM_IdleLobbyRedrawn, the baseline) beside the window's idle check that leaves an unchanged
// picture on screen (BM_IdleLobby). The figures are CPU time per frame, the ratio between them
// and the share of one core the idle lobby takes at 60 frames a second. A busy frame (a
// label changing every frame) shows that changes still draw.
//
// Every frame is measured under both renderers the window offers, SDL's own software renderer
// and the GPU's (on Xvfb, Mesa's OpenGL rasterising in software), with their ratio. Run it on a
// display; without one SDL's dummy video driver stands in, which renders in software for both.

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/ratio_reporter.h"
#include "engine/log.h"

namespace {

using namespace vd;

// The Ludo scene signed in and showing the tournament lobby in a window, over a fake link.
struct IdleLobby {
    std::unique_ptr<sdl::Window> window;
    bench::Client client;

    IdleLobby(sdl::RendererKind renderer, bool redrawEveryFrame) : window(Open(renderer, redrawEveryFrame)) {
        LudoScene& s = client.objects();
        s.loginScreen->SetActive(false);
        s.GameModeObj->SetActive(false);
        s.LobbyPanel->SetActive(true);
        client.Show(window.get());
        client.Frames(30);  // textures made, the window settled
    }
    static std::unique_ptr<sdl::Window> Open(sdl::RendererKind renderer, bool redrawEveryFrame) {
        sdl::WindowOptions options;
        options.title = "idle lobby";
        options.redrawEveryFrame = redrawEveryFrame;
        options.renderer = renderer;
        return std::make_unique<sdl::Window>(options);
    }
    void Frame() { client.Frame(); }
};

void Run(benchmark::State& state, sdl::RendererKind renderer, bool redrawEveryFrame, bool busy) {
    IdleLobby lobby(renderer, redrawEveryFrame);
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

// Each frame under both renderers the window offers, named with the renderer's.
template <sdl::RendererKind kRenderer>
void BM_IdleLobbyRedrawn(benchmark::State& state) { Run(state, kRenderer, true, false); }
template <sdl::RendererKind kRenderer>
void BM_IdleLobby(benchmark::State& state) { Run(state, kRenderer, false, false); }
template <sdl::RendererKind kRenderer>
void BM_BusyLobby(benchmark::State& state) { Run(state, kRenderer, false, true); }
constexpr auto kSoftware = sdl::RendererKind::Software;
constexpr auto kGpu = sdl::RendererKind::Gpu;
BENCHMARK(BM_IdleLobbyRedrawn<kSoftware>)->Name("BM_IdleLobbyRedrawn/software")->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleLobby<kSoftware>)->Name("BM_IdleLobby/software")->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_BusyLobby<kSoftware>)->Name("BM_BusyLobby/software")->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleLobbyRedrawn<kGpu>)->Name("BM_IdleLobbyRedrawn/gpu")->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleLobby<kGpu>)->Name("BM_IdleLobby/gpu")->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_BusyLobby<kGpu>)->Name("BM_BusyLobby/gpu")->Unit(benchmark::kMicrosecond)->MinTime(2)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!vd::bench::StartWindowBench()) return 1;
    vd::bench::RatioReporter reporter;
    const int rc = vd::bench::RunBenchmarks(argc, argv, reporter);
    const auto name = [](const char* frame, const char* renderer) {
        return std::string(frame) + "/" + renderer + "/min_time:2.000/process_time";
    };
    for (const char* renderer : {"software", "gpu"}) {
        const double idle = reporter.Ratio(name("BM_IdleLobby", renderer), name("BM_IdleLobbyRedrawn", renderer));
        const double busy = reporter.Ratio(name("BM_BusyLobby", renderer), name("BM_IdleLobbyRedrawn", renderer));
        if (idle > 0) std::printf("%-8s idle lobby frame / redrawn frame: %.4f\n", renderer, idle);
        if (busy > 0) std::printf("%-8s busy lobby frame / redrawn frame: %.4f\n", renderer, busy);
    }
    for (const char* frame : {"BM_IdleLobbyRedrawn", "BM_IdleLobby", "BM_BusyLobby"}) {
        const double ratio = reporter.Ratio(name(frame, "software"), name(frame, "gpu"));
        if (ratio > 0) std::printf("%-19s software / gpu: %.2f\n", frame + 3, ratio);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return rc;
}
