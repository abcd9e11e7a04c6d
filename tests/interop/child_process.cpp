/*
 * Runs a program as a child, feeds it lines through its standard input and gathers the lines it
 * prints. Start sets up the descriptors and spawns the child; when output is to be read, it also
 * starts a thread running ReadLoop, which fills the line list that Lines and WaitForLines read
 * under the same mutex. WaitExit and Kill both end in Reap, which forgets the process, closes the
 * command pipe and joins the reader.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace vd::test {

namespace {

// A peer that died must fail a write, not end the test program.
const bool kIgnoreBrokenPipes = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// Setting the descriptor to -1 makes a second call harmless, which lets Start, Reap and Kill close
// without tracking what is still open.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// Tries the PATH entries in order and returns the first candidate this process may execute, or an
// empty string if PATH is unset or nothing matches. With "/usr/bin:/bin" and "sh" it tries
// /usr/bin/sh, then /bin/sh.
std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        std::filesystem::path candidate = std::string(rest.substr(0, colon));
        candidate /= std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const Options& options, std::string* why) {
    (void)kIgnoreBrokenPipes;
    if (options.argv.empty()) {
        *why = "nothing to start";
        return false;
    }
    int commandPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the child; the dup2 actions below give it
    // copies on 0 and 1 that survive the exec.
    if ((options.commandPipe && ::pipe2(commandPipe, O_CLOEXEC) != 0) ||
        (options.readLines && ::pipe2(outputPipe, O_CLOEXEC) != 0)) {
        *why = std::string("pipe: ") + std::strerror(errno);
        CloseFd(commandPipe[0]);
        CloseFd(commandPipe[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.commandPipe) posix_spawn_file_actions_adddup2(&actions, commandPipe[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.readLines) {
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
    } else if (!options.outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Comes after the open of descriptor 1, so standard error shares the same file and offset.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }

    std::vector<char*> argv;
    for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The spawn call returns its error number, so the message below is built from `failed` and not
    // from errno.
    const int failed = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the output pipe's write end, or ReadLoop would never see
    // the end of input and joining it would hang.
    CloseFd(commandPipe[0]);
    CloseFd(outputPipe[1]);
    if (failed != 0) {
        pid_ = -1;
        *why = options.argv[0] + ": " + std::strerror(failed);
        CloseFd(commandPipe[1]);
        CloseFd(outputPipe[0]);
        return false;
    }
    commandFd_ = commandPipe[1];
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    if (options.readLines) reader_ = std::thread([this, fd = outputPipe[0]] { ReadLoop(fd); });
    return true;
}

// Only text ended by a newline becomes a line: after reading "ab\ncd", "ab" is stored and "cd"
// waits in `pending` for the next read.
void ChildProcess::ReadLoop(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        std::lock_guard lock(mutex_);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            lines_.emplace_back(pending, start, end - start);
            start = end + 1;
        }
        pending.erase(0, start);
        changed_.notify_all();
    }
    ::close(fd);
}

bool ChildProcess::WriteLine(std::string_view line) {
    if (commandFd_ < 0) return false;
    std::string text(line);
    text += '\n';
    std::string_view rest = text;
    // A pipe may take only part of the text, so the loop goes on with what is left.
    while (!rest.empty()) {
        const ssize_t n = ::write(commandFd_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool ChildProcess::WaitForLines(const std::function<bool(const std::vector<std::string>&)>& done,
                                std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(lines_); });
}

// Polls every 10 ms. Gives nothing on timeout, leaving the child running, and nothing if no child
// is held, as after an earlier successful wait.
std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Reap joins the reader first, so all lines are in place when the caller gets the
            // status.
            Reap();
            // Follows the shell's convention: exit code 3 gives 3, death by signal 9 gives 128 + 9
            // = 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 && errno != EINTR) {
            Reap();
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        Reap();
    }
    CloseFd(commandFd_);
    if (reader_.joinable()) reader_.join();
}

void ChildProcess::Reap() {
    pid_ = -1;
    CloseFd(commandFd_);
    // The child's end of the output pipe is closed now, so the reader sees the end of its input.
    if (reader_.joinable()) reader_.join();
}

}  // namespace vd::test
