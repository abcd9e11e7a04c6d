/*
 * Keeps two maps in step, connection to account and account to its connections in sign-in order,
 * so that lookups either way need no scan; Bind and Forget change both together and take no lock.
 */
#include "server/transport/sessions.h"

#include <algorithm>

namespace vd::server {

void SessionRegistry::Bind(ConnectionId connection, std::string email) {
    // Without this a second sign-in would keep the old account, since emplace leaves an existing
    // key alone; it also moves the connection to the newest place.
    Forget(connection);
    byAccount_[email].push_back(connection);
    byConnection_.emplace(connection, std::move(email));
}

void SessionRegistry::Forget(ConnectionId connection) {
    const auto it = byConnection_.find(connection);
    if (it == byConnection_.end()) return;
    if (auto account = byAccount_.find(it->second); account != byAccount_.end()) {
        std::erase(account->second, connection);
        // Accounts with no connection leave the map, so it grows only with live bindings.
        if (account->second.empty()) byAccount_.erase(account);
    }
    byConnection_.erase(it);
}

// The view points into the map's own string and is good only until this connection is bound again
// or forgotten.
std::string_view SessionRegistry::AccountOf(ConnectionId connection) const {
    const auto it = byConnection_.find(connection);
    return it == byConnection_.end() ? std::string_view{} : std::string_view(it->second);
}

std::optional<ConnectionId> SessionRegistry::ConnectionOf(std::string_view email) const {
    const auto it = byAccount_.find(std::string(email));
    if (it == byAccount_.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

}  // namespace vd::server
