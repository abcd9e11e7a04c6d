#pragma once
// What a match needs of the network and of the threads: send one event to one connection, run
// a step later on the match's own thread, hand work to the game's thread (where the store is)
// and take work back. The server gives each match thread a link of its own over the transport
// (match_engine.h); unit tests give a recording link with a clock of their own, on which the
// hand-overs run at once, as everything there is on one thread.

#include <chrono>
#include <functional>
#include <string_view>

#include "server/transport/transport.h"

namespace vd::server {

class MatchLink {
public:
    virtual ~MatchLink() = default;
    virtual void Emit(ConnectionId to, std::string_view name, std::string_view data) = 0;
    // On the link's thread, after `delay`.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // On the link's thread, from any thread.
    virtual void Post(std::function<void()> task) { task(); }
    // On the game's thread, from the link's: what touches the store or the sessions.
    virtual void ToGame(std::function<void()> task) { task(); }
    // The connection's match events now come straight to this link's thread (true), or go to
    // the game's thread again (false).
    virtual void RouteEvents(ConnectionId, bool) {}
};

}  // namespace vd::server
