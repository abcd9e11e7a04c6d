#pragma once
// The platform's log. Lines go to standard error and, when a data directory is set, to its log
// file. Never pass a secret (passwords, codes, keys) to these.

#include <functional>
#include <string_view>

namespace vd::log {

void Debug(std::string_view line);  // what only someone tracing a fault wants: each event received
void Info(std::string_view line);
void Warn(std::string_view line);
void Error(std::string_view line);

// Also copies every line to `sink` (tests read the log this way); null removes it.
void SetCapture(std::function<void(std::string_view level, std::string_view line)> sink);
void SetFile(const std::string& path);

// Lines below `level` are not written (the test capture still sees every line). Info, the
// default, is what a person follows: start, sign-in, tables, matches, errors.
enum class Level { Debug, Info, Warn, Error, Off };
void SetLevel(Level level);

}  // namespace vd::log
