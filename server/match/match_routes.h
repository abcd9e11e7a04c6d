#pragma once
// The one place that resolves a seated account to the connection its match events go to, and a
// connection back to the account and the match it plays for. A match addresses its seats by
// account key only; a connection id means something on this machine alone, and this table is
// the seam a message bus would take over (README, "On several machines").
//
// A route is made when a table is handed over (the person's link at that moment) and when a
// seat is taken back on a new connection (resume's rejoin), never merely because an account
// signed in again; it ends when the seat's person leaves, loses the connection or the match
// ends. An account has at most one route: a person seated at a second table while busy at the
// first is seated there without one. Each match thread keeps its own table, touched only there.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/transport/transport.h"

namespace vd::server {

class Match;

class MatchRoutes {
public:
    // Told each time a connection gains (true) or loses (false) its route; the server moves the
    // connection's match events straight to the match's thread with it.
    using Watcher = std::function<void(ConnectionId, bool routed)>;
    void SetWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // The account's seat at `match` takes `connection`; a route the account or the connection
    // had before ends.
    void Link(const std::string& account, ConnectionId connection, Match* match);
    // Ends the account's route if it is the one for `match`.
    void Unlink(std::string_view account, const Match* match);

    // Where `match`'s events for the account go; 0 when the account has no route to it.
    ConnectionId ConnectionFor(std::string_view account, const Match* match) const;
    // The account routed through `connection` and its match; "" and null when none.
    std::string_view AccountOf(ConnectionId connection) const;
    Match* MatchOf(ConnectionId connection) const;
    bool Routed(std::string_view account) const { return byAccount_.count(std::string(account)) != 0; }
    std::size_t size() const { return byAccount_.size(); }

private:
    struct Route {
        ConnectionId connection = 0;
        Match* match = nullptr;
    };
    void Drop(std::unordered_map<std::string, Route>::iterator it);

    std::unordered_map<std::string, Route> byAccount_;
    std::unordered_map<ConnectionId, std::string> byConnection_;
    Watcher watcher_;
};

}  // namespace vd::server
