#include "integration/loopback_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vd::test {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

void NoDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Copies what `from` has to `to`; false when either side is done.
bool Forward(int from, int to) {
    char buffer[16384];
    // Never waits: the poll said so, but a descriptor number may have been reused meanwhile.
    const ssize_t n = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t m = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (m < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sent += m;
    }
    return true;
}

}  // namespace

LoopbackProxy::LoopbackProxy(std::uint16_t target) : target_(target) {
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
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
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
        listening = listener_ >= 0 || Listen();
    }
    Wake();
    return listening;
}

void LoopbackProxy::CloseAll() {
    for (const Pair& p : pairs_) {
        ::shutdown(p.client, SHUT_RDWR);
        ::shutdown(p.server, SHUT_RDWR);
        ::close(p.client);
        ::close(p.server);
    }
    pairs_.clear();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

void LoopbackProxy::Wake() {
    const char byte = 1;
    if (wake_[1] >= 0) [[maybe_unused]] auto n = ::write(wake_[1], &byte, 1);
}

void LoopbackProxy::Accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(target_);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        if (server >= 0) ::close(server);
        return;
    }
    NoDelay(client);
    NoDelay(server);
    pairs_.push_back({client, server});
}

void LoopbackProxy::Run() {
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            fds.clear();
            fds.push_back({wake_[0], POLLIN, 0});
            if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
        }
        if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
        std::lock_guard lock(mutex_);
        if (fds[0].revents) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            continue;  // the sockets may have changed: poll them afresh
        }
        std::size_t at = 1;
        if (listener_ >= 0 && fds.size() > at && fds[at].fd == listener_) {
            if (fds[at].revents & POLLIN) Accept();
            ++at;
        }
        // A pair that ends in either direction ends in both, as a dropped route would.
        std::vector<Pair> kept;
        for (const Pair& p : pairs_) {
            bool alive = true;
            for (; at < fds.size() && (fds[at].fd == p.client || fds[at].fd == p.server); ++at) {
                if (!fds[at].revents) continue;
                alive = alive && (fds[at].fd == p.client ? Forward(p.client, p.server) : Forward(p.server, p.client));
            }
            if (alive) {
                kept.push_back(p);
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pairs_ = std::move(kept);
    }
}

}  // namespace vd::test
