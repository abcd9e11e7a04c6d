#pragma once
// A thread-safe log of the events a transport receives, for tests and diagnostics: attach it,
// then read or wait for what arrived from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/transport/transport.h"

namespace vd::server {

class EventRecorder {
public:
    struct Entry {
        ConnectionId from = 0;
        std::string name;
        std::string data;
        int ackId = -1;
    };

    // Records everything it is handed, "connection" and "disconnect" too: give Record to a
    // transport's sink or a server's tap. The recorder must outlive the transport's run: stop
    // the transport before the recorder goes.
    void Record(const Event& e);

    std::vector<Entry> Entries() const;
    std::vector<Entry> Named(std::string_view name) const;
    std::size_t Count(std::string_view name) const;
    void Clear();

    // Waits until `done` holds over the entries, or `timeout` passes; returns whether it held.
    bool WaitUntil(const std::function<bool(const std::vector<Entry>&)>& done, std::chrono::milliseconds timeout) const;
    bool WaitForCount(std::string_view name, std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Entry> entries_;
};

}  // namespace vd::server
