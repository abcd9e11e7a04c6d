// The resident memory of the client as a user runs it: the program itself, with its embedded
// game server, its start-up painting and, windowed, a real window on the display (DISPLAY, e.g.
// under xvfb-run). Each case is a process of its own:
//   - on the sign-in screen for a few seconds, headless and windowed;
//   - playing quick-play matches against bots by itself (--autoplay), headless and windowed.
// While it runs, /proc/PID/status is read every 50 ms (VmRSS, its RssAnon and RssFile parts,
// VmHWM); at its end the kernel's own peak, ru_maxrss from wait4, which is the figure
// /usr/bin/time -f %M prints for the same run. Ratios are against the headless sign-in.
//
//   bench_window_memory [--seconds S] [--program PATH]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Memory {
    long rssKb = -1, anonKb = -1, fileKb = -1;  // the last reading before the end
    long hwmKb = -1;                            // the largest VmHWM read
    long maxrssKb = -1;                         // the kernel's peak at the end (as /usr/bin/time %M)
};

void Read(pid_t pid, Memory& m) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    Memory now;
    for (std::string line; std::getline(status, line);) {
        const auto value = [&](std::string_view key) { return std::atol(line.c_str() + key.size()); };
        if (line.rfind("VmRSS:", 0) == 0) now.rssKb = value("VmRSS:");
        if (line.rfind("VmHWM:", 0) == 0) now.hwmKb = value("VmHWM:");
        if (line.rfind("RssAnon:", 0) == 0) now.anonKb = value("RssAnon:");
        if (line.rfind("RssFile:", 0) == 0) now.fileKb = value("RssFile:");
    }
    if (now.rssKb < 0) return;  // gone, or going
    m.rssKb = now.rssKb, m.anonKb = now.anonKb, m.fileKb = now.fileKb;
    m.hwmKb = std::max(m.hwmKb, now.hwmKb);
}

std::string DataDir() {
    char pattern[] = "/tmp/vandoro-memory-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

Memory Measure(const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--data-dir");
    all.push_back(DataDir());
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, 0), dup2(quiet, 1), dup2(quiet, 2);
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Memory m;
    if (pid < 0) return m;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return {};
        Read(pid, m);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    m.maxrssKb = usage.ru_maxrss;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10;
    std::string program = VANDORO_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_window_memory [--seconds S] [--program PATH]\n"
                        "  runs vandoro (embedded server) on the sign-in screen and playing by itself, headless and\n"
                        "  windowed (windowed needs DISPLAY), each for S seconds (default 10, twice that playing),\n"
                        "  and prints its resident memory and peak beside the headless sign-in\n");
            return 0;
        }
        if (arg == "--seconds" && i + 1 < argc) seconds = std::atoi(argv[++i]);
        else if (arg == "--program" && i + 1 < argc) program = argv[++i];
        else {
            std::fprintf(stderr, "bench_window_memory: bad arguments (see --help)\n");
            return 2;
        }
    }
    const bool display = std::getenv("DISPLAY") != nullptr;
    const std::string quiet = std::to_string(seconds), playing = std::to_string(2 * seconds);
    const struct {
        const char* what;
        std::vector<std::string> args;
        bool windowed;
    } runs[] = {
        {"headless, sign-in", {"--headless", "--quit-after", quiet}, false},
        {"headless, playing", {"--headless", "--autoplay", "--quit-after", playing}, false},
        {"window, sign-in", {"--quit-after", quiet}, true},
        {"window, playing", {"--autoplay", "--quit-after", playing}, true},
    };
    std::printf("%-18s %9s %9s %9s %9s %13s %13s %10s\n", "", "RSS MiB", "anon MiB", "file MiB", "HWM MiB",
                "maxrss MiB", "HWM/maxrss", "/ headless");
    Memory baseline;
    for (const auto& run : runs) {
        if (run.windowed && !display) {
            std::printf("%-18s no display (run under xvfb-run)\n", run.what);
            continue;
        }
        const Memory m = Measure(program, run.args);
        if (m.maxrssKb < 0 || m.rssKb < 0) {
            std::printf("%-18s could not be measured\n", run.what);
            continue;
        }
        if (baseline.maxrssKb < 0) baseline = m;
        const auto mib = [](long kb) { return double(kb) / 1024; };
        std::printf("%-18s %9.1f %9.1f %9.1f %9.1f %13.1f %13.2f %10.2f\n", run.what, mib(m.rssKb), mib(m.anonKb),
                    mib(m.fileKb), mib(m.hwmKb), mib(m.maxrssKb), double(m.hwmKb) / double(m.maxrssKb),
                    double(m.maxrssKb) / double(baseline.maxrssKb));
    }
    return 0;
}
