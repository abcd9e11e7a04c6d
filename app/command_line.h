#pragma once
// The command line of `vandoro`.

#include <iosfwd>
#include <optional>
#include <string>

namespace vd {

struct CommandLine {
    std::string configFile;           // --config; empty: built-in settings
    std::string serverUrl;            // --server
    std::string dataDir;              // --data-dir; empty: the XDG data directory
    bool headless = false;
    std::string script;               // --script FILE, "-" for standard input
    std::string dumpScene;            // --dump-scene
    std::string screenshot;           // --screenshot
    std::optional<double> quitAfter;  // --quit-after, real seconds
    bool autoplay = false;            // --autoplay: the client plays by itself
    std::string phone;                // --phone: the ten digits it signs in with; empty: from the device
    std::string replay;               // --replay FILE: play a match record back, never connecting
    double replaySpeed = 1;           // --replay-speed: times the recorded pace
    std::string logLevel = "info";    // --log-level: debug, info, warn, error or off
};

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitWaitFailed = 1;
constexpr int kExitUsage = 2;

struct ParsedCommandLine {
    std::optional<CommandLine> line;  // empty: end at once with `exitStatus`
    int exitStatus = kExitOk;         // 0 after --help, 2 on bad usage
};

// Parses the arguments; help goes to `out`, usage errors to `err`.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vd
