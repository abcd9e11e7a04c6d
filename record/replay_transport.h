#pragma once
// A match record played back as the link: the recorded events arrive at their recorded times
// (divided by the speed) on a thread of their own, exactly as the network's would, so every
// handler and animation runs as it did in the match. Nothing is sent and nothing connects.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "fair/record.h"
#include "net/socket.h"

namespace vd {

class ReplayTransport final : public net::Transport {
public:
    ReplayTransport(std::vector<fair::RecordEvent> events, double speed);
    ~ReplayTransport() override;

    void Start(net::InboundQueue& queue) override;
    void Send(std::string packet) override {}
    void Close() override;

private:
    void Play(net::InboundQueue& queue);

    std::vector<fair::RecordEvent> events_;
    double speed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closed_ = false;
    std::thread thread_;
};

}  // namespace vd
