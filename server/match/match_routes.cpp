/*
 * Keeps two maps that mirror each other, account to route and connection to account, so that an
 * account and a connection each have at most one route. Link and Unlink both end routes through
 * Drop, and the watcher is told once the maps are up to date.
 */
#include "server/match/match_routes.h"

namespace vd::server {

void MatchRoutes::Link(const std::string& account, ConnectionId connection, Match* match) {
    if (!connection) return Unlink(account, match);
    if (auto it = byAccount_.find(account); it != byAccount_.end()) {
        // Relinking the same pair changes nothing, which spares the watcher a loss and a gain of
        // the same route.
        if (it->second.connection == connection && it->second.match == match) return;
        Drop(it);
    }
    // The connection may still serve another account. Without this drop, emplace would keep the
    // old entry and the two maps would disagree.
    if (auto other = byConnection_.find(connection); other != byConnection_.end()) Drop(byAccount_.find(other->second));
    byAccount_.emplace(account, Route{connection, match});
    byConnection_.emplace(connection, account);
    if (watcher_) watcher_(connection, true);
}

void MatchRoutes::Unlink(std::string_view account, const Match* match) {
    const auto it = byAccount_.find(std::string(account));
    if (it != byAccount_.end() && it->second.match == match) Drop(it);
}

void MatchRoutes::Drop(std::unordered_map<std::string, Route>::iterator it) {
    if (it == byAccount_.end()) return;
    // Copied first, because the erase below invalidates the iterator and the watcher still needs
    // the id.
    const ConnectionId connection = it->second.connection;
    byConnection_.erase(connection);
    byAccount_.erase(it);
    if (watcher_) watcher_(connection, false);
}

ConnectionId MatchRoutes::ConnectionFor(std::string_view account, const Match* match) const {
    const auto it = byAccount_.find(std::string(account));
    return it != byAccount_.end() && it->second.match == match ? it->second.connection : 0;
}

std::string_view MatchRoutes::AccountOf(ConnectionId connection) const {
    const auto it = byConnection_.find(connection);
    return it == byConnection_.end() ? std::string_view{} : std::string_view(it->second);
}

Match* MatchRoutes::MatchOf(ConnectionId connection) const {
    const auto it = byConnection_.find(connection);
    if (it == byConnection_.end()) return nullptr;
    return byAccount_.at(it->second).match;
}

}  // namespace vd::server
