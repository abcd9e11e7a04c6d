// The log: spdlog to standard error and, once SetFile() names one, to a size-capped file.
//
// Lines may carry text that came from outside (server events, file names), so control
// characters are escaped and overlong lines cut: one call always makes exactly one bounded line.
// Every entry point takes one lock; the test capture is called outside it, so a capture that
// logs does not deadlock.

#include "engine/log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace vd::log {

namespace {

constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kFilesKept = 2;

using Capture = std::function<void(std::string_view, std::string_view)>;

struct State {
    std::mutex mutex;
    spdlog::sink_ptr console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    spdlog::sink_ptr file;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<const Capture> capture;
    spdlog::level::level_enum level = spdlog::level::info;

    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks{console};
        if (file) sinks.push_back(file);
        logger = std::make_shared<spdlog::logger>("vandoro", sinks.begin(), sinks.end());
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
        logger->set_level(level);
        logger->flush_on(spdlog::level::info);  // a crash must not eat the lines before it
    }
};

// Never destroyed: the network thread may still log while the program exits.
State& TheState() {
    static State* state = [] {
        auto* s = new State;
        s->Rebuild();
        return s;
    }();
    return *state;
}

bool NeedsCleaning(std::string_view line) {
    if (line.size() > kMaxLine) return true;
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string Clean(std::string_view line) {
    std::size_t keep = line.size();
    if (keep > kMaxLine) {
        keep = kMaxLine;
        while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;  // whole UTF-8 only
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(keep + 16);
    for (unsigned char c : line.substr(0, keep)) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < line.size()) out += " [+" + std::to_string(line.size() - keep) + " bytes]";
    return out;
}

void Write(spdlog::level::level_enum level, std::string_view levelName, std::string_view raw) {
    std::string cleaned;
    std::string_view line = raw;
    if (NeedsCleaning(raw)) {
        cleaned = Clean(raw);
        line = cleaned;
    }
    State& s = TheState();
    std::shared_ptr<const Capture> capture;
    {
        std::lock_guard lock(s.mutex);
        s.logger->log(level, spdlog::string_view_t(line.data(), line.size()));
        capture = s.capture;
    }
    if (capture) (*capture)(levelName, line);
}

}  // namespace

void Debug(std::string_view line) { Write(spdlog::level::debug, "debug", line); }
void Info(std::string_view line) { Write(spdlog::level::info, "info", line); }
void Warn(std::string_view line) { Write(spdlog::level::warn, "warn", line); }
void Error(std::string_view line) { Write(spdlog::level::err, "error", line); }

void SetCapture(std::function<void(std::string_view level, std::string_view line)> sink) {
    State& s = TheState();
    auto next = sink ? std::make_shared<const Capture>(std::move(sink)) : nullptr;
    std::lock_guard lock(s.mutex);
    s.capture = std::move(next);
}

void SetLevel(Level level) {
    static constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::debug, spdlog::level::info,
                                                            spdlog::level::warn, spdlog::level::err,
                                                            spdlog::level::off};
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.level = kLevels[static_cast<int>(level)];
    s.logger->set_level(s.level);
}

void SetFile(const std::string& path) {
    State& s = TheState();
    std::string failure;
    {
        std::lock_guard lock(s.mutex);
        s.file.reset();
        if (!path.empty()) {
            try {
                s.file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kFileBytes, kFilesKept);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        s.Rebuild();
    }
    if (!failure.empty()) Warn("log: cannot write the log file: " + failure);
}

}  // namespace vd::log
