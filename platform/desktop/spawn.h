#pragma once
// Starting helper programs (browser, file dialog). A program is run from an argument vector,
// never through a shell, so text in an argument (an address, a dialog title) can never become
// a command. Children get their own process group and default signal handling.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vd {

struct SpawnOptions {
    int stdoutFd = -1;      // the child's standard output; -1 keeps ours
    int stderrFd = -1;      // the same for its standard error
    bool nullInput = true;  // standard input from /dev/null
};

// Starts argv[0] (looked up in PATH when it has no "/") with the given arguments. Returns the
// child's id, or nullopt when the program cannot be started (not found, not executable).
std::optional<pid_t> Spawn(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// Collects the child's exit status on a background thread, so it leaves no zombie behind while
// we never wait for it on the frame loop.
void ReapInBackground(pid_t child);

// The full path of an executable `name` found in PATH, or empty.
std::string FindProgram(const std::string& name);

}  // namespace vd
