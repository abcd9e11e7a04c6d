#pragma once
// The match threads as the server runs them: a MatchLink over one of the transport's threads,
// and the meters the load driver reads. With one thread the game's own link carries every
// match, and its hand-overs run at once; with more, each connection thread is also a match
// thread, and its link posts (transport.h: PostOn, AfterOn, RouteEvents).

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

#include "server/match/match_link.h"
#include "server/services.h"
#include "server/transport/transport.h"

namespace vd::server {

// The load driver's view of the threads; each is called on the thread it measures (0 is the
// game's), so a meter keeps one record per thread.
struct ThreadMeters {
    // How long a piece of work held its thread: an event, a match's step, a settlement; and
    // whether it ran SQL.
    std::function<void(std::size_t thread, std::string_view what, std::chrono::nanoseconds held, bool storeWork)> turn;
    // How much later than due a match's timer ran.
    std::function<void(std::size_t thread, std::chrono::nanoseconds late)> timer;
};

class ThreadLink final : public MatchLink {
public:
    // Thread 0 is the game's own: there Post and ToGame run at once. Post is called on the
    // game's thread, ToGame on this link's.
    ThreadLink(Transport& transport, Services& services, std::size_t thread, const ThreadMeters& meters)
        : transport_(transport), services_(services), thread_(thread), meters_(meters) {}

    void Emit(ConnectionId to, std::string_view name, std::string_view data) override { services_.Emit(to, name, data); }
    void After(std::chrono::milliseconds delay, std::function<void()> task) override;
    void Post(std::function<void()> task) override;
    void ToGame(std::function<void()> task) override;
    void RouteEvents(ConnectionId connection, bool routed) override {
        if (thread_ != 0) transport_.RouteEvents(connection, routed ? thread_ : 0);
    }

    // Runs `task` on this thread, through the turn meter when there is one.
    void Timed(std::string_view what, const std::function<void()>& task);

private:
    Transport& transport_;
    Services& services_;
    const std::size_t thread_;
    const ThreadMeters& meters_;
};

}  // namespace vd::server
