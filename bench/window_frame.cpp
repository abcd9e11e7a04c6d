// What a busy match frame costs drawn in the real window beside the same frame headless.
// Busy: four seats, four tokens walking the whole route, the die rolling with a skip notice
// and the circles turning every half second, the match clock ticking every second, the turn
// highlight pulsing. Each frame is timed on its own, in CPU time of the whole process (so a
// renderer's threads count: the frame's cost) and in wall time (which a renderer waiting for
// the display's refresh holds near 16.7 ms: whether frames are missed); the median and 99th
// percentile of each are reported, and printed at the end as ratios of the windowed frame to
// the headless one and as the windowed frame's share of a 60 Hz frame.
//
// The windowed frame is measured under both renderers the window offers, SDL's own software
// renderer and the GPU's (on Xvfb that is Mesa's OpenGL, rasterising in software), and their
// ratio printed. Run it on a display; without one SDL's dummy video driver stands in, and both
// draw in software.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_reporter.h"
#include "engine/log.h"

namespace {

using namespace vd;

// CPU time of the whole process, so the renderer's own threads count.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    const auto at = static_cast<std::ptrdiff_t>(p * double(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + at, samples.end());
    return samples[std::size_t(at)];
}

void Run(benchmark::State& state, std::optional<sdl::RendererKind> windowed) {
    std::unique_ptr<sdl::Window> window;
    if (windowed) {
        sdl::WindowOptions options;
        options.title = "busy match";
        options.renderer = *windowed;
        window = std::make_unique<sdl::Window>(options);
        if (!window->ok()) {
            state.SkipWithError("no window");
            return;
        }
        state.SetLabel(window->rendererName());
    }
    bench::Client client;
    client.Show(window.get());
    bench::BusyMatch match(client);
    for (int i = 0; i < 120; ++i) match.Step();  // textures made, the window settled
    std::vector<double> cpu, wall;
    cpu.reserve(std::size_t(state.max_iterations));
    wall.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        match.Step();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(ProcessCpuMs() - cpuStart);
    }
    state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
    state.counters["wall_median_ms"] = Percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = Percentile(wall, 0.99);
}

void BM_BusyMatchHeadless(benchmark::State& state) { Run(state, std::nullopt); }
void BM_BusyMatchSoftware(benchmark::State& state) { Run(state, sdl::RendererKind::Software); }
void BM_BusyMatchGpu(benchmark::State& state) { Run(state, sdl::RendererKind::Gpu); }
// 900 frames: fifteen seconds of the match, each frame in the sample.
BENCHMARK(BM_BusyMatchHeadless)->Iterations(900)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BusyMatchSoftware)->Iterations(900)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BusyMatchGpu)->Iterations(900)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!vd::bench::StartWindowBench()) return 1;
    vd::bench::RatioReporter reporter;
    const int rc = vd::bench::RunBenchmarks(argc, argv, reporter);
    const char* headless = "BM_BusyMatchHeadless/iterations:900/real_time";
    const char* software = "BM_BusyMatchSoftware/iterations:900/real_time";
    const char* gpu = "BM_BusyMatchGpu/iterations:900/real_time";
    const double frame60 = 1000.0 / 60;
    for (const char* figure : {"cpu_median_ms", "cpu_p99_ms", "wall_median_ms", "wall_p99_ms"}) {
        const double h = reporter.Counter(headless, figure), s = reporter.Counter(software, figure),
                     g = reporter.Counter(gpu, figure);
        if (h > 0 && s > 0 && g > 0)
            std::printf("%-15s software / gpu = %5.2f   windowed / headless: software %6.0f, gpu %6.0f   "
                        "windowed / a 60 Hz frame: software %.3f, gpu %.3f\n",
                        figure, s / g, s / h, g / h, s / frame60, g / frame60);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return rc;
}
