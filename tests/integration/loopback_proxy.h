#pragma once
// A TCP proxy on loopback that a test drives through the faults of a real network:
//   Cut() closes every forwarded connection and stops listening, so the client's retries are
//     refused, until Restore() listens on the same port again (a dropped route);
//   Delay(d) holds every chunk that passes for d in each direction until Delay(0);
//   TruncateNextFrame() drops the second half of the next chunk the server sends, and the rest
//     flows on (a frame cut short inside the stream);
//   Reset() ends every forwarded connection with a TCP reset to both ends, and takes new ones;
//   Stall(d) reads nothing from the connections of the moment for d (a peer that hangs), while
//     new connections pass.
// Otherwise bytes pass unchanged. One thread of its own polls the sockets.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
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
    void Delay(std::chrono::milliseconds eachWay);
    void TruncateNextFrame();
    void Reset();
    void Stall(std::chrono::milliseconds length);
    int cuts() const { return cuts_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };
    struct Pair {
        int client = -1;
        int server = -1;
        std::deque<Chunk> toServer, toClient;
        Clock::time_point stalledUntil{};
    };
    bool Read(Pair& p, bool fromClient, Clock::time_point now);  // false: that side is done
    bool Flush(Pair& p, Clock::time_point now);                  // false: a write failed
    static void Close(const Pair& p, bool reset);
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
    std::chrono::milliseconds delay_{0};
    bool truncateNext_ = false;
    std::thread thread_;
};

}  // namespace vd::test
