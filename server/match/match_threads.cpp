#include "server/match/match_threads.h"

namespace vd::server {

using SteadyClock = std::chrono::steady_clock;

void ThreadLink::Timed(std::string_view what, const std::function<void()>& task) {
    if (!meters_.turn) return task();
    // The store is the game's: its count of statements is read on the game's thread only.
    const bool game = thread_ == 0;
    const auto statements = game ? services_.store().statements() : 0;
    const auto start = SteadyClock::now();
    task();
    meters_.turn(thread_, what, SteadyClock::now() - start, game && services_.store().statements() != statements);
}

void ThreadLink::After(std::chrono::milliseconds delay, std::function<void()> task) {
    auto run = [this, due = SteadyClock::now() + delay, task = std::move(task)] {
        if (meters_.timer) meters_.timer(thread_, SteadyClock::now() - due);
        Timed("match step", task);
    };
    if (thread_ == 0) return transport_.After(delay, std::move(run));
    transport_.AfterOn(thread_, delay, std::move(run));
}

// Both hand-overs first go once round the sending thread's own queue, behind the hand-over of
// the frames its turn has sent so far (transport.h): a player then gets what the game said (the
// room's answer, the sign-in) before what the match says next (its "RoomConnected", the
// rejoin's answer), and what the match said before what the game says after it.
void ThreadLink::Post(std::function<void()> task) {
    if (thread_ == 0) return task();
    transport_.Post([this, task = std::move(task)]() mutable {
        transport_.PostOn(thread_, [this, task = std::move(task)] { Timed("match task", task); });
    });
}

void ThreadLink::ToGame(std::function<void()> task) {
    if (thread_ == 0) return task();
    transport_.PostOn(thread_, [this, task = std::move(task)]() mutable {
        transport_.Post([this, task = std::move(task)] {
            // Measured as the game's: the settlement's SQL runs here.
            if (!meters_.turn) return task();
            const auto statements = services_.store().statements();
            const auto start = SteadyClock::now();
            task();
            meters_.turn(0, "from a match", SteadyClock::now() - start, services_.store().statements() != statements);
        });
    });
}

}  // namespace vd::server
