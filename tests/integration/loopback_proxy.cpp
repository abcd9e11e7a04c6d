/*
 * Forwards TCP connections from a loopback port to a target port, and lets a test disturb them
 * while they run. One thread accepts clients, opens a matching connection to the target for each,
 * and moves bytes through two queues per pair, whose chunks carry the time they may leave. The
 * fault methods run on the caller's thread: they change the shared state under the mutex, and
 * those that alter what the loop waits for then write to a pipe it polls. The poll itself runs
 * without the lock, so afterwards the loop checks each reported socket against the current pairs.
 */
#include "integration/loopback_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace vd::test {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Turns off the kernel's merging of small writes, so that a chunk leaves when its queue releases
// it.
void NoDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer an
// error return here instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t m = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (m < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sent += static_cast<std::size_t>(m);
    }
    return true;
}

}  // namespace

LoopbackProxy::LoopbackProxy(std::uint16_t target) : target_(target) {
    // Both ends are non-blocking: Run drains the pipe until a read fails, and Wake must not hang
    // on a full one. On failure port_ stays 0, so ok() is false, and no thread starts.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    std::lock_guard lock(mutex_);
    if (!Listen()) return;
    thread_ = std::thread([this] { Run(); });
}

LoopbackProxy::~LoopbackProxy() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Joins with the lock released, because Run needs it to see stopping_. The descriptors are
    // closed only once the thread that polls them has ended.
    Wake();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    CloseAll();
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

bool LoopbackProxy::Listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Lets Restore bind the same port while connections closed by Cut still linger in TIME_WAIT.
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // port_ is 0 the first time, so the system picks a free port; getsockname reads it back, and
    // later calls ask for that same number.
    sockaddr_in a = Loopback(port_);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return false;
    }
    port_ = ntohs(a.sin_port);
    listener_ = fd;
    return true;
}

void LoopbackProxy::Cut() {
    {
        std::lock_guard lock(mutex_);
        CloseAll();
        ++cuts_;
    }
    Wake();
}

bool LoopbackProxy::Restore() {
    bool listening;
    {
        std::lock_guard lock(mutex_);
        // With a listener already open this changes nothing and reports true, so a second Restore
        // leaks no socket.
        listening = listener_ >= 0 || Listen();
    }
    Wake();
    return listening;
}

void LoopbackProxy::Delay(std::chrono::milliseconds eachWay) {
    {
        std::lock_guard lock(mutex_);
        // Applies to chunks read from now on; those already queued keep their due time.
        delay_ = eachWay;
    }
    Wake();
}

void LoopbackProxy::TruncateNextFrame() {
    std::lock_guard lock(mutex_);
    // Needs no Wake: Read looks at the flag only when bytes from the server arrive.
    truncateNext_ = true;
}

void LoopbackProxy::Reset() {
    {
        std::lock_guard lock(mutex_);
        for (const Pair& p : pairs_) Close(p, true);
        pairs_.clear();
    }
    Wake();
}

void LoopbackProxy::Stall(std::chrono::milliseconds length) {
    {
        std::lock_guard lock(mutex_);
        const auto until = Clock::now() + length;
        // Only pairs that exist now are marked; a later one starts with a time long past. Chunks
        // already queued still go out, since Flush ignores the stall.
        for (Pair& p : pairs_) p.stalledUntil = until;
    }
    Wake();
}

// Leaves the descriptor numbers in the pair, so the caller must drop it from pairs_ before the
// lock is released, or they would be closed twice.
void LoopbackProxy::Close(const Pair& p, bool reset) {
    for (int fd : {p.client, p.server}) {
        if (reset) {
            const linger abort{1, 0};  // close() then sends a reset instead of a goodbye
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else {
            ::shutdown(fd, SHUT_RDWR);
        }
        ::close(fd);
    }
}

void LoopbackProxy::CloseAll() {
    for (const Pair& p : pairs_) Close(p, false);
    pairs_.clear();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

void LoopbackProxy::Wake() {
    const char byte = 1;
    // A full pipe makes the write fail, which does no harm: it is already readable and will wake
    // the poll.
    if (wake_[1] >= 0) [[maybe_unused]] auto n = ::write(wake_[1], &byte, 1);
}

void LoopbackProxy::Accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(target_);
    // If the target refuses, the client that was just accepted is closed too, so it sees its
    // connection end.
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        if (server >= 0) ::close(server);
        return;
    }
    NoDelay(client);
    NoDelay(server);
    pairs_.push_back({client, server});
}

bool LoopbackProxy::Read(Pair& p, bool fromClient, Clock::time_point now) {
    char buffer[16384];
    // Never waits: the poll said so, but a descriptor number may have been reused meanwhile.
    const ssize_t n = ::recv(fromClient ? p.client : p.server, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero is the peer's orderly end and gives false, as real errors do; an empty or interrupted
    // read keeps the pair.
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
    std::size_t keep = static_cast<std::size_t>(n);
    // Cuts what a single recv returned: of 101 bytes 50 are kept. A lone byte passes whole and
    // leaves the flag set for the next chunk.
    if (!fromClient && truncateNext_ && keep >= 2) {
        keep /= 2;
        truncateNext_ = false;
    }
    (fromClient ? p.toServer : p.toClient).push_back({now + delay_, std::string(buffer, keep)});
    return true;
}

// Looks only at the front of each queue, so bytes stay in order even when a shortened delay makes
// a later chunk due first.
bool LoopbackProxy::Flush(Pair& p, Clock::time_point now) {
    for (auto [queue, fd] : {std::pair{&p.toServer, p.server}, std::pair{&p.toClient, p.client}})
        while (!queue->empty() && queue->front().due <= now) {
            if (!SendAll(fd, queue->front().bytes)) return false;
            queue->pop_front();
        }
    return true;
}

void LoopbackProxy::Run() {
    std::vector<pollfd> fds;
    std::vector<std::size_t> owner;  // the pair of each polled socket
    for (;;) {
        int timeout = 1000;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            const auto now = Clock::now();
            fds.clear();
            owner.clear();
            fds.push_back({wake_[0], POLLIN, 0});
            owner.push_back(SIZE_MAX);
            if (listener_ >= 0) {
                fds.push_back({listener_, POLLIN, 0});
                owner.push_back(SIZE_MAX);
            }
            for (std::size_t i = 0; i < pairs_.size(); ++i) {
                Pair& p = pairs_[i];
                // The cast drops fractions, so 4.7 ms left becomes 4, plus 1 is 5: the poll wakes
                // after the due time and does not spin just before it.
                for (const auto* queue : {&p.toServer, &p.toClient})
                    if (!queue->empty())
                        timeout = std::min<int>(timeout, int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                  queue->front().due - now).count()) + 1);
                if (p.stalledUntil > now) {
                    timeout = std::min<int>(timeout, int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                              p.stalledUntil - now).count()) + 1);
                    continue;  // reads nothing meanwhile
                }
                fds.push_back({p.client, POLLIN, 0});
                owner.push_back(i);
                fds.push_back({p.server, POLLIN, 0});
                owner.push_back(i);
            }
        }
        // An overdue chunk can give a negative timeout, which poll would take as waiting forever.
        const int ready = ::poll(fds.data(), fds.size(), std::max(timeout, 0));
        std::lock_guard lock(mutex_);
        if (ready > 0 && fds[0].revents) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            continue;  // the sockets may have changed: poll them afresh
        }
        const auto now = Clock::now();
        // Sized before Accept can append, so pairs past its end are new and count as live.
        std::vector<bool> alive(pairs_.size(), true);
        for (std::size_t k = 1; ready > 0 && k < fds.size(); ++k) {
            if (!fds[k].revents) continue;
            if (fds[k].fd == listener_ && owner[k] == SIZE_MAX) {
                Accept();
                continue;
            }
            // A pair closed by a fault between the poll and the lock is gone: skip what it reported.
            if (owner[k] >= alive.size()) continue;
            Pair& p = pairs_[owner[k]];
            // Pairs may have shifted since the poll, so the index alone could name another one;
            // the descriptor must match as well.
            if (fds[k].fd != p.client && fds[k].fd != p.server) continue;
            alive[owner[k]] = alive[owner[k]] && Read(p, fds[k].fd == p.client, now);
        }
        // A pair that ends in either direction ends in both, as a dropped route would.
        std::vector<Pair> kept;
        // Runs after a timeout too, which is how delayed chunks leave. With no delay a chunk read
        // above is due at this same `now` and goes out in this round.
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            if ((i >= alive.size() || alive[i]) && Flush(pairs_[i], now)) kept.push_back(std::move(pairs_[i]));  // new ones live
            else Close(pairs_[i], false);
        }
        pairs_ = std::move(kept);
    }
}

}  // namespace vd::test
