#include "record/replay_transport.h"

#include <chrono>

#include "engine/log.h"

namespace vd {

ReplayTransport::ReplayTransport(std::vector<fair::RecordEvent> events, double speed)
    : events_(std::move(events)), speed_(speed > 0 ? speed : 1) {}

ReplayTransport::~ReplayTransport() { Close(); }

void ReplayTransport::Start(net::InboundQueue& queue) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, &queue] { Play(queue); });
}

void ReplayTransport::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ReplayTransport::Play(net::InboundQueue& queue) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    for (fair::RecordEvent& e : events_) {
        const auto due = began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(
                                     static_cast<double>(e.t) / speed_));
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, due, [this] { return closed_; })) return;
        lock.unlock();
        // Parsed here, off the frame loop, as the network thread parses what arrives.
        net::Inbound item;
        item.name = std::move(e.event);
        item.bytes = e.data.size();
        if (auto parsed = net::JsonArgs::ParseValue(e.data)) item.data = std::move(*parsed);
        if (!queue.Push(std::move(item))) {
            log::Warn("replay: the frame loop fell too far behind; the replay stops");
            return;
        }
    }
    const double played = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    const double recorded = events_.empty() ? 0 : static_cast<double>(events_.back().t);
    log::Info("replay: " + std::to_string(static_cast<long long>(recorded)) + " ms of the match played in " +
              std::to_string(static_cast<long long>(played)) + " ms (" +
              std::to_string(played > 0 ? recorded / played : 0) + " times real time)");
}

}  // namespace vd
