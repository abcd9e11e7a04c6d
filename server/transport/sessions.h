#pragma once
// Which account each connection signed in as. A connection is bound at sign-in and forgotten
// when it closes; an account may be signed in on several connections at once (a reconnection
// overlapping the old link), and the latest one is where its pushes go.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/transport/transport.h"

namespace vd::server {

class SessionRegistry {
public:
    // Binds `connection` to `email`, replacing whatever it was bound to before.
    void Bind(ConnectionId connection, std::string email);
    void Forget(ConnectionId connection);

    // The account `connection` signed in as; "" when none.
    std::string_view AccountOf(ConnectionId connection) const;
    // The account's most recently signed-in connection that is still open.
    std::optional<ConnectionId> ConnectionOf(std::string_view email) const;
    std::size_t size() const { return byConnection_.size(); }

private:
    std::unordered_map<ConnectionId, std::string> byConnection_;
    std::unordered_map<std::string, std::vector<ConnectionId>> byAccount_;  // oldest first
};

}  // namespace vd::server
