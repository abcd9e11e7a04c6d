#pragma once
// A match record played back as the link: each frame, before the link hands out what arrived,
// every recorded event whose time has come goes into the link's queue, parsed as the network
// thread would parse it. Events that arrived in one frame of the match arrive in one frame
// again, so every handler and animation runs as it did. A faster replay runs the game's clock
// faster (the program's business); nothing is sent and nothing connects.

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "fair/record.h"
#include "net/socket.h"

namespace vd {

class ReplayTransport final : public net::Transport {
public:
    explicit ReplayTransport(std::vector<fair::RecordEvent> events) : events_(std::move(events)) {}

    void Start(net::InboundQueue& queue) override { queue_ = &queue; }
    void Send(std::string packet) override {}
    void Close() override { queue_ = nullptr; }

    // Frame loop, before the link's Dispatch: queues the events due by `now` (the game's real
    // seconds; the first call is the record's start).
    void Pump(double now);

private:
    std::vector<fair::RecordEvent> events_;
    std::size_t next_ = 0;
    net::InboundQueue* queue_ = nullptr;
    std::optional<double> startedAt_;
    std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace vd
