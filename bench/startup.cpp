// Start-up of the client as a user starts it, each figure against a baseline in the same run:
//   - `vandoro --headless --quit-after 0` against `vandoro --help`, each a whole process timed by
//     the kernel's own accounting (wall clock, user + system CPU, peak resident memory), the two
//     in turn, and the ratio of the medians over the runs;
//   - with a display (DISPLAY, e.g. under xvfb-run), the windowed client's first drawn frame:
//     the time from the process's start until its window on the display shows more than one
//     colour, read back from the X server, beside the same program's --help; with the renderer
//     the game picks on the machine, and with the graphics card's renderer beside it.
//
//   bench_startup [--runs N] [--program PATH]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int runs = 10;
    std::string program = VANDORO_PROGRAM;
};

struct Run {
    double wall = -1, cpu = -1, peakMiB = -1;
};

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// A data folder of the bench's own, made by the warm-up run and found by every later one, as a
// player's own folder is found at every start but the first.
std::string ScratchDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/vandoro-startup-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // a window may go while it is looked at

pid_t Spawn(const std::vector<std::string>& args) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, 0), dup2(quiet, 1), dup2(quiet, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

Run Reap(pid_t pid, Clock::time_point started) {
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Run r;
    r.wall = std::chrono::duration<double>(Clock::now() - started).count();
    r.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    r.peakMiB = double(usage.ru_maxrss) / 1024;  // what /usr/bin/time reports as %M, in KiB
    return r;
}

Run TimeProcess(std::vector<std::string> args) {
    const auto started = Clock::now();
    return Reap(Spawn(args), started);
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The window of process `pid`'s title among the display's top-level windows, or 0.
Window FindWindow(Display* display, const char* title) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// Whether the window shows a drawn frame: more than one colour among its pixels.
bool ShowsAFrame(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool drawn = false;
    for (int y = 0; y < attributes.height && !drawn; y += 7)
        for (int x = 0; x < attributes.width && !drawn; x += 7) drawn = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return drawn;
}

// Seconds from the start of a windowed client until the display shows its first frame.
std::optional<double> FirstFrame(Display* display, const std::string& program, std::vector<std::string> extra) {
    std::vector<std::string> args{program, "--quit-after", "3", "--data-dir", ScratchDir()};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto started = Clock::now();
    const pid_t pid = Spawn(args);
    std::optional<double> seen;
    while (Clock::now() - started < std::chrono::seconds(3)) {
        const Window window = FindWindow(display, "Vandoro");
        if (window && ShowsAFrame(display, window)) {
            seen = std::chrono::duration<double>(Clock::now() - started).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (Reap(pid, started).wall < 0) return std::nullopt;
    return seen;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_startup [--runs N] [--program PATH]\n"
                        "  times vandoro --headless --quit-after 0 against vandoro --help, N times each in turn\n"
                        "  (default 10), as whole processes: wall clock, user + system CPU, peak resident memory;\n"
                        "  with a display, also the windowed client's first frame as the display shows it, with the\n"
                        "  renderer the game picks on the machine and with [window] renderer = \"gpu\"\n");
            std::exit(0);
        }
        if (arg == "--runs" && i + 1 < argc) {
            options.runs = std::atoi(argv[++i]);
            if (options.runs <= 0) return false;
        } else if (arg == "--program" && i + 1 < argc) {
            options.program = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "bench_startup: bad arguments (see --help)\n");
        return 2;
    }
    const std::string& program = options.program;
    TimeProcess({program, "--help"});  // warm the page cache for both
    TimeProcess({program, "--headless", "--quit-after", "0", "--data-dir", ScratchDir()});

    std::vector<double> helpWall, helpCpu, helpPeak, startWall, startCpu, startPeak;
    for (int i = 0; i < options.runs; ++i) {
        const Run help = TimeProcess({program, "--help"});
        const Run start = TimeProcess({program, "--headless", "--quit-after", "0", "--data-dir", ScratchDir()});
        if (help.wall < 0 || start.wall < 0) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        helpWall.push_back(help.wall), helpCpu.push_back(help.cpu), helpPeak.push_back(help.peakMiB);
        startWall.push_back(start.wall), startCpu.push_back(start.cpu), startPeak.push_back(start.peakMiB);
    }
    std::printf("start-up, median of %d runs each, whole processes, in turn:\n", options.runs);
    std::printf("  %-36s %9s %9s %10s\n", "", "wall ms", "cpu ms", "peak MiB");
    std::printf("  %-36s %9.1f %9.1f %10.1f\n", "vandoro --help", Median(helpWall) * 1e3, Median(helpCpu) * 1e3,
                Median(helpPeak));
    std::printf("  %-36s %9.1f %9.1f %10.1f\n", "vandoro --headless --quit-after 0", Median(startWall) * 1e3,
                Median(startCpu) * 1e3, Median(startPeak));
    std::printf("headless start / --help: wall %.2f (target 1.5 or less), cpu %.2f, peak memory %.2f (target 1.2 or less)\n",
                Median(startWall) / Median(helpWall), Median(startCpu) / Median(helpCpu),
                Median(startPeak) / Median(helpPeak));

    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreXErrors);
    if (!display) {
        std::printf("first drawn frame: no display (run under xvfb-run for this figure)\n");
        return 0;
    }
    // The renderer the game picks on this machine, and the graphics card's renderer beside it,
    // which is what it picked before the setting existed.
    const std::string gpuSettings = ScratchDir() + "/renderer-gpu.toml";
    if (FILE* file = std::fopen(gpuSettings.c_str(), "w")) {
        std::fputs("[window]\nrenderer = \"gpu\"\n", file);
        std::fclose(file);
    }
    std::vector<double> frames, gpuFrames;
    for (int i = 0; i < std::max(3, options.runs / 2); ++i) {
        if (const auto seconds = FirstFrame(display, program, {})) frames.push_back(*seconds);
        if (const auto seconds = FirstFrame(display, program, {"--config", gpuSettings})) gpuFrames.push_back(*seconds);
    }
    XCloseDisplay(display);
    if (frames.empty()) {
        std::printf("first drawn frame: never seen on the display\n");
        return 1;
    }
    std::printf("first drawn frame on the display: %.0f ms after the process started (median of %zu; target 150 or less),"
                " %.1f times --help's whole run\n",
                Median(frames) * 1e3, frames.size(), Median(frames) / Median(helpWall));
    if (!gpuFrames.empty())
        std::printf("  with [window] renderer = \"gpu\": %.0f ms (median of %zu), %.2f times the renderer picked\n",
                    Median(gpuFrames) * 1e3, gpuFrames.size(), Median(gpuFrames) / Median(frames));
    return 0;
}
