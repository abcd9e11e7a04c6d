/*
 * Keeps a growing list of owned copies of transport events that any thread may append to, search,
 * clear or wait on, with one mutex over every access. The readers return copies, so a caller can
 * go through its result while new events arrive. Record wakes the waiters, which then test the
 * whole list again.
 */
#include "server/transport/event_recorder.h"

#include <algorithm>

namespace vd::server {

void EventRecorder::Record(const Event& e) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back({e.from, std::string(e.name), std::string(e.data), e.ackId});
    }
    changed_.notify_all();
}

std::vector<EventRecorder::Entry> EventRecorder::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<EventRecorder::Entry> EventRecorder::Named(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    for (const auto& e : entries_)
        if (e.name == name) out.push_back(e);
    return out;
}

std::size_t EventRecorder::Count(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

void EventRecorder::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

// `done` runs with the mutex held, so it must not call back into the recorder: locking again would
// deadlock. It is tested before any waiting, so events already recorded count.
bool EventRecorder::WaitUntil(const std::function<bool(const std::vector<Entry>&)>& done,
                              std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(entries_); });
}

bool EventRecorder::WaitForCount(std::string_view name, std::size_t count, std::chrono::milliseconds timeout) const {
    return WaitUntil(
        [&](const std::vector<Entry>& entries) {
            // Counts in place, because Count would lock the mutex already held here.
            return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                          [&](const Entry& e) { return e.name == name; })) >= count;
        },
        timeout);
}

}  // namespace vd::server
