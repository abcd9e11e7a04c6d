#pragma once
// Running one of our programs as a child process: its output goes to files in a private
// temporary directory, and the test waits for a line, a signal's effect or the exit.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vd::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandoro-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChildProcess {
public:
    // Starts `argv[0]` with standard output and error written to the given files. With
    // `pipeInput` its standard input is a pipe that Send() writes to.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& out, const std::filesystem::path& err,
                 bool pipeInput = false)
        : out_(out), err_(err) {
        int input[2] = {-1, -1};
        if (pipeInput && ::pipe2(input, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipeInput) posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeInput) {
            ::close(input[0]);
            input_ = input[1];
        }
    }
    ~ChildProcess() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Writes one line to the child's standard input; false once the child no longer reads it.
    bool Send(std::string_view line) {
        if (input_ < 0) return false;
        ::signal(SIGPIPE, SIG_IGN);  // a child that has gone must fail the write, not end the test
        std::string text(line);
        text += '\n';
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(input_, text.data() + at, text.size() - at);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    void Signal(int sig) {
        if (pid_ > 0 && !status_) ::kill(pid_, sig);
    }

    // The exit status (128 + signal number when killed by one), or nullopt while it still runs.
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!status_ && pid_ > 0) {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

    // The first line of standard output that starts with `prefix`, once written.
    std::optional<std::string> WaitForLine(std::string_view prefix, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::istringstream lines(ReadFile(out_));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(prefix, 0) == 0 && !lines.eof()) return line;
            if (std::chrono::steady_clock::now() >= deadline || WaitExit(std::chrono::milliseconds(0))) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string output() const { return ReadFile(out_); }
    std::string errors() const { return ReadFile(err_); }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::optional<int> status_;
    std::filesystem::path out_;
    std::filesystem::path err_;
};

}  // namespace vd::test
