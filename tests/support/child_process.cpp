/*
 * Spawns a program with its standard streams redirected, then lets a test talk to it, watch its
 * output and collect its exit status. Start() sets up the redirections and, with readLines, a
 * reader thread that fills lines_ under mutex_ and signals changed_; otherwise output is reread
 * from the files. Send() feeds the input pipe. WaitExit() and Kill() both end in Reaped(), which
 * records the status, closes the input and joins the reader, so all complete lines are in place
 * once an exit is known. Apart from lines_, the state has no lock and belongs to the controlling
 * thread.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace vd::test {
namespace {

// Resetting the descriptor to -1 makes a second call harmless; otherwise it could close an
// unrelated file that has since been given the same number.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (!rest.empty()) {
        // For "/usr/bin:/bin" the colon is at 8, so the first candidate lies in /usr/bin and
        // dropping 9 characters leaves "/bin". There find() gives npos, substr() takes the whole
        // rest, and the loop ends after that try.
        const auto colon = rest.find(':');
        std::filesystem::path candidate = std::string(rest.substr(0, colon));
        candidate /= std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::filesystem::path out, std::filesystem::path err,
                           bool pipeInput) {
    Start({std::move(argv), std::move(out), std::move(err), false, pipeInput});
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const Options& options, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    if (options.argv.empty()) {
        *why = "nothing to start";
        return false;
    }
    // A child that has gone must fail a write, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // Kept because WaitForLine(), output() and errors() choose their source by these options long
    // after the caller's copy may be gone.
    options_ = options;
    status_.reset();
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends themselves out of the child, which gets just the
    // duplicates made on 0 and 1. A child holding the write end of its own input would never see
    // that input end.
    if ((options.pipeInput && ::pipe2(input, O_CLOEXEC) != 0) ||
        (options.readLines && ::pipe2(output, O_CLOEXEC) != 0)) {
        *why = std::string("pipe: ") + std::strerror(errno);
        CloseFd(input[0]);
        CloseFd(input[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipeInput) posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.readLines)
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    else if (!options.out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, options.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error comes after standard output because the actions run in order: duplicating 1
    // onto 2 must find 1 already redirected. With readLines and no error file no action is added,
    // so the child inherits the test's standard error.
    if (!options.err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, options.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    else if (!options.readLines && !options.out.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);

    std::vector<char*> argv;
    for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(failed)
    // below.
    const int failed = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held output[1] the reader would never reach
    // the end, and while it held input[0] a write to a dead child would not fail.
    CloseFd(input[0]);
    CloseFd(output[1]);
    if (failed != 0) {
        pid_ = -1;
        *why = options.argv[0] + ": " + std::strerror(failed);
        CloseFd(input[1]);
        CloseFd(output[0]);
        return false;
    }
    started_ = true;
    input_ = input[1];
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    if (options.readLines) reader_ = std::thread([this, fd = output[0]] { ReadLoop(fd); });
    return true;
}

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
        // Having read "ab\ncd\ne", the loop stores "ab" and "cd", start ends at 6, and the erase
        // leaves "e" to be completed by the next read. A last piece without a newline is never
        // stored.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            lines_.emplace_back(pending, start, end - start);
            start = end + 1;
        }
        pending.erase(0, start);
        changed_.notify_all();
    }
    ::close(fd);
}

bool ChildProcess::Send(std::string_view line) {
    if (input_ < 0) return false;
    std::string text(line);
    text += '\n';
    std::string_view rest = text;
    // A pipe may accept only part of the text, so the rest is offered again. With SIGPIPE ignored,
    // a closed reading end shows up as a failed write and returns false.
    while (!rest.empty()) {
        const ssize_t n = ::write(input_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ChildProcess::Signal(int sig) {
    // The check matters: pid_ is -1 when there is no child, and kill(-1) would signal every
    // process this user may signal.
    if (pid_ > 0) ::kill(pid_, sig);
}

// Polls every 10 ms and checks at least once, so a limit of 0 asks without waiting. After the
// child is reaped, later calls return the stored status.
std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            Reaped(raw);
            break;
        }
        // With no child left to wait for, its status is unknown: Reaped(-1) cleans up but leaves
        // status_ empty.
        if (done < 0 && errno != EINTR) {
            Reaped(-1);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        Reaped(raw);
    }
    CloseFd(input_);
    if (reader_.joinable()) reader_.join();
}

// The child is gone: its status kept, its end of the output pipe closed, so the reader sees
// the end of its input.
void ChildProcess::Reaped(int rawStatus) {
    pid_ = -1;
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 137.
    if (rawStatus >= 0) status_ = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : 128 + WTERMSIG(rawStatus);
    CloseFd(input_);
    if (reader_.joinable()) reader_.join();
}

std::optional<std::string> ChildProcess::WaitForLine(std::string_view prefix, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Whether it has ended is asked first, so that what it wrote before it ended is still seen.
        const bool ended = WaitExit(std::chrono::milliseconds(0)).has_value();
        if (options_.readLines) {
            for (const std::string& line : Lines())
                if (line.rfind(prefix, 0) == 0) return line;
        } else {
            std::istringstream lines(output());
            // getline() sets eof when the text stops before a newline, so a half-written line is
            // passed over and the next round reads the file again.
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(prefix, 0) == 0 && !lines.eof()) return line;
        }
        if (ended || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool ChildProcess::WaitForLines(const std::function<bool(const std::vector<std::string>&)>& done,
                                std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // `done` runs with mutex_ held, so it must not call Lines(), which takes the same mutex. It is
    // tested before the first wait, then after each batch of output; false means the limit passed
    // without it holding.
    return changed_.wait_for(lock, limit, [&] { return done(lines_); });
}

std::string ChildProcess::output() const { return options_.out.empty() ? std::string() : ReadFile(options_.out); }
std::string ChildProcess::errors() const {
    // Without an error file of its own, standard error was duplicated onto the output file, so the
    // errors are found there.
    return ReadFile(options_.err.empty() ? options_.out : options_.err);
}

}  // namespace vd::test
