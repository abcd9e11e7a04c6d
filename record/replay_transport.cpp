/*
 * Recorded events are fed into the link's queue as the game clock reaches their times. Start
 * supplies the queue, and Pump moves through the events once, in order; Close or a full queue ends
 * the playback.
 */
#include "record/replay_transport.h"

#include "engine/log.h"

namespace vd {

void ReplayTransport::Pump(double now) {
    if (!queue_ || next_ >= events_.size()) return;
    if (!startedAt_) {
        startedAt_ = now;
        wallStart_ = std::chrono::steady_clock::now();
    }
    // Event times are milliseconds from the first Pump: started at 10.0 s and called at 10.5 s, it
    // releases all events up to t = 500.
    const double dueMs = (now - *startedAt_) * 1000;
    for (; next_ < events_.size() && static_cast<double>(events_[next_].t) <= dueMs; ++next_) {
        fair::RecordEvent& e = events_[next_];
        net::Inbound item;
        item.name = std::move(e.event);
        item.bytes = e.data.size();
        if (auto parsed = net::JsonArgs::ParseValue(e.data)) item.data = std::move(*parsed);
        if (!queue_->Push(std::move(item))) {
            log::Warn("replay: the link's queue is full; the replay stops");
            queue_ = nullptr;
            return;
        }
    }
    if (next_ < events_.size()) return;
    // The wall clock runs apart from the game clock, so 60000 recorded ms played in 6000 ms logs a
    // factor of 10.
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart_).count();
    const double recorded = static_cast<double>(events_.back().t);
    log::Info("replay: " + std::to_string(static_cast<long long>(recorded)) + " ms of the match played in " +
              std::to_string(static_cast<long long>(wall)) + " ms (" + std::to_string(wall > 0 ? recorded / wall : 0) +
              " times real time)");
}

}  // namespace vd
