#pragma once
// A program the interop tests start beside themselves: the Socket.IO peer or the client. Standard
// input can be a pipe the test writes commands to; standard output can be read line by line on a
// thread of its own, or sent to a file with standard error. The destructor kills what is still
// running, so a failed assertion never leaves a process behind.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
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
        bool commandPipe = false;       // standard input from WriteLine; otherwise /dev/null
        bool readLines = false;         // standard output into Lines()
        std::string outputFile;         // otherwise: standard output and error into this file
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool Start(const Options& options, std::string* why);
    bool running() const { return pid_ > 0; }

    bool WriteLine(std::string_view line);
    std::vector<std::string> Lines() const;
    // Waits until `done` holds for the lines read so far, or the time is up.
    bool WaitForLines(const std::function<bool(const std::vector<std::string>&)>& done,
                      std::chrono::milliseconds timeout) const;

    // The exit status (128 + signal number after a signal), or nullopt when still running then.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    void Kill();  // SIGKILL, then reaps it and the reader

private:
    void ReadLoop(int fd);
    void Reap();

    pid_t pid_ = -1;
    int commandFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// The absolute path of `program` on PATH, or "" when it is not there.
std::string FindOnPath(std::string_view program);

}  // namespace vd::test
