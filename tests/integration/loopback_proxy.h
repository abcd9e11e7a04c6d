#pragma once
// A TCP proxy on loopback that a test can cut and restore, as a network drop looks to both
// ends: Cut() closes every forwarded connection and stops listening, so the client's retries
// are refused; Restore() listens on the same port again. Bytes are passed through unchanged.
// One thread of its own polls the sockets.

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vd::test {

class LoopbackProxy {
public:
    explicit LoopbackProxy(std::uint16_t target);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    bool ok() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    void Cut();
    bool Restore();
    int cuts() const { return cuts_; }

private:
    struct Pair {
        int client = -1;
        int server = -1;
    };
    bool Listen();
    void Run();
    void Accept();
    void CloseAll();  // the pairs and the listener; with the lock held
    void Wake();

    const std::uint16_t target_;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    int listener_ = -1;
    std::vector<Pair> pairs_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
    int cuts_ = 0;
    std::thread thread_;
};

}  // namespace vd::test
