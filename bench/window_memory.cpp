// The resident memory of the client, windowed and headless, showing the tournament lobby and a
// busy match (four seats, walks, rolls, the clock), each in a process of its own so no figure
// carries another's peak. Reads VmRSS (resident now), VmHWM (the peak) and the resident's two
// parts, RssAnon (the process's own) and RssFile (mapped files: code and libraries), from
// /proc/self/status after 10 s of frames, and prints them with their ratios to the headless
// lobby. The headless client is the scene alone; the window adds SDL, the renderer, the fonts
// and the painter's textures.
//
// Run it on a display (Xvfb); without one SDL's dummy video driver stands in.

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "engine/log.h"

namespace {

using namespace vd;

struct Memory {
    long rssKb = -1, peakKb = -1;
    long anonKb = -1, fileKb = -1;  // of the resident: the process's own memory, and mapped files (libraries)
};

Memory ReadMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.peakKb = std::atol(line.c_str() + 6);
        if (line.rfind("RssAnon:", 0) == 0) m.anonKb = std::atol(line.c_str() + 8);
        if (line.rfind("RssFile:", 0) == 0) m.fileKb = std::atol(line.c_str() + 8);
    }
    return m;
}

constexpr int kFrames = 600;  // ten seconds of the loop

// What one process shows before its memory is read.
enum class Screen { Lobby, BusyMatch };

Memory Measure(Screen screen, bool windowed) {
    std::unique_ptr<sdl::Window> window;
    if (windowed) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
        sdl::WindowOptions options;
        options.title = "memory";
        window = std::make_unique<sdl::Window>(options);
        if (!window->ok()) return {};
    }
    bench::Client client;
    client.Show(window.get());
    if (screen == Screen::Lobby) {
        bench::OpenLobby(client, bench::LobbyAnswer());
        client.Frames(kFrames);
    } else {
        bench::BusyMatch match(client);
        for (int i = 0; i < kFrames; ++i) match.Step();
    }
    return ReadMemory();
}

// Runs Measure in a child process and hands back what it read.
Memory InChild(Screen screen, bool windowed) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);  // or the child would print what is buffered a second time
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Memory m = Measure(screen, windowed);
        const ssize_t written = write(fds[1], &m, sizeof m);
        _exit(written == ssize_t(sizeof m) ? 0 : 1);
    }
    close(fds[1]);
    Memory m;
    if (pid < 0 || read(fds[0], &m, sizeof m) != ssize_t(sizeof m)) m = {};
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return m;
}

}  // namespace

int main() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    log::SetLevel(log::Level::Error);  // the fake link never answers the heartbeat
    const struct {
        const char* what;
        Screen screen;
        bool windowed;
    } runs[] = {
        {"headless, lobby", Screen::Lobby, false},
        {"headless, busy match", Screen::BusyMatch, false},
        {"window, lobby", Screen::Lobby, true},
        {"window, busy match", Screen::BusyMatch, true},
    };
    Memory baseline;
    std::printf("%-22s %10s %10s %9s %9s %14s %14s %15s\n", "", "VmRSS MiB", "VmHWM MiB", "anon MiB", "file MiB",
                "RSS / headless", "HWM / headless", "anon / headless");
    for (const auto& run : runs) {
        const Memory m = InChild(run.screen, run.windowed);
        if (m.rssKb < 0) {
            std::printf("%-22s could not be measured\n", run.what);
            continue;
        }
        if (baseline.rssKb < 0) baseline = m;
        std::printf("%-22s %10.1f %10.1f %9.1f %9.1f %14.2f %14.2f %15.2f\n", run.what, double(m.rssKb) / 1024,
                    double(m.peakKb) / 1024, double(m.anonKb) / 1024, double(m.fileKb) / 1024,
                    double(m.rssKb) / double(baseline.rssKb), double(m.peakKb) / double(baseline.peakKb),
                    double(m.anonKb) / double(baseline.anonKb));
    }
    return 0;
}
