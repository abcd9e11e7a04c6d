/*
 * Pumps bytes from a descriptor into a ScriptLines on a worker thread. Run alternates poll and
 * read until the input ends or fails, which finishes the lines, or until the destructor sets the
 * flag, writes to the pipe and joins.
 */
#include "platform/desktop/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace vd {

LineReader::LineReader(int fd, ScriptLines& lines) : fd_(fd), lines_(lines) {
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;  // falls back to polling the flag
    thread_ = std::thread([this] { Run(); });
}

LineReader::~LineReader() {
    stop_ = true;
    if (wake_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] auto n = ::write(wake_[1], &byte, 1);
    }
    // Joined before the pipe is closed, because Run may still be polling its read end.
    thread_.join();
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

void LineReader::Run() {
    char buffer[4096];
    while (!stop_) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, wake_[0] >= 0 ? 2 : 1, wake_[0] >= 0 ? -1 : 100);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return lines_.Finish();
        }
        // Without the pipe fds[1] is not polled and its revents keeps the initial 0. A stop
        // returns without finishing the lines.
        if (stop_ || (fds[1].revents & POLLIN)) return;
        if (fds[0].revents == 0) continue;
        if (fds[0].revents & POLLNVAL) return lines_.Finish();  // no standard input at all
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return lines_.Finish();
        lines_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

}  // namespace vd
