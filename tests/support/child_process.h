#pragma once
// A program a test starts beside itself: one of ours, the Socket.IO peer, a fake browser.
// Standard output (and error) go to files the test reads, or standard output is read line by
// line on a thread of its own; standard input is /dev/null or a pipe that Send() writes to.
// The destructor kills what is still running, so a failed assertion never leaves a process
// behind.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vd::test {

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> argv;  // argv[0] is a path or a name looked up on PATH
        std::filesystem::path out;      // standard output into this file; empty: the test's own
        std::filesystem::path err;      // standard error into this file; empty: where the output goes
        bool readLines = false;         // standard output into Lines() instead of `out`
        bool pipeInput = false;         // standard input from Send(); otherwise /dev/null
    };

    ChildProcess() = default;
    // Starts `argv` at once, its output and errors into the two files; started() tells
    // whether it could.
    ChildProcess(std::vector<std::string> argv, std::filesystem::path out, std::filesystem::path err,
                 bool pipeInput = false);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool Start(const Options& options, std::string* why = nullptr);
    bool started() const { return started_; }
    pid_t pid() const { return pid_; }

    // Writes one line to the child's standard input; false once the child no longer reads it.
    bool Send(std::string_view line);
    void Signal(int sig);
    void Kill();  // SIGKILL, then reaps it and the reader

    // The exit status (128 + signal number when killed by one), or nullopt while it still runs.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    // The first whole line of standard output that starts with `prefix`, once written; nullopt
    // when the time is up or the child has ended without it.
    std::optional<std::string> WaitForLine(std::string_view prefix, std::chrono::milliseconds limit);

    // With `readLines`: the lines read so far, and a wait until `done` holds for them.
    std::vector<std::string> Lines() const;
    bool WaitForLines(const std::function<bool(const std::vector<std::string>&)>& done,
                      std::chrono::milliseconds limit) const;

    // With files: what the child has written to them so far.
    std::string output() const;
    std::string errors() const;

private:
    void ReadLoop(int fd);
    void Reaped(int rawStatus);

    pid_t pid_ = -1;
    bool started_ = false;
    std::optional<int> status_;
    int input_ = -1;
    Options options_;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// The absolute path of `program` on PATH, or "" when it is not there.
std::string FindOnPath(std::string_view program);

}  // namespace vd::test
