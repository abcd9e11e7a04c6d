#pragma once
// The data folder both programs keep their files in: the client's preferences, device id and
// logs, and the server's accounts and ledger (the embedded server shares the client's). A
// library of its own so that `vandoro-server` takes nothing of the client with it.
// Rules: plain POSIX and std::filesystem only; nothing here logs, the caller reports the
// message it gets back.

#include <optional>
#include <string>

namespace vd {

// $XDG_DATA_HOME/vandoro when XDG_DATA_HOME is an absolute path, else ~/.local/share/vandoro.
// Empty when neither can be found.
std::string DefaultDataDir();

// Makes sure `dir` exists, creating it (and its parents) when missing; the directory itself
// is made private to the user (mode 0700). Returns a message on failure.
std::optional<std::string> PrepareDataDir(const std::string& dir);

}  // namespace vd
