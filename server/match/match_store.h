#pragma once
// The match engine's services over the server's own: accounts from the sessions and the store,
// and the settlement of a finished match as one ledger transaction.

#include "server/match/match_services.h"
#include "server/services.h"

namespace vd::server {

class StoreMatchServices final : public MatchServices {
public:
    explicit StoreMatchServices(Services& services) : s_(services) {}

    std::optional<TablePlayer> AccountOf(ConnectionId connection) override;
    // Each prize is a "prize" ledger row on the winnings balance, referenced by the match id;
    // every player's count of finished matches grows by one in the same transaction.
    std::optional<std::map<std::string, Paise>> SettleMatch(const std::string& matchId, const std::vector<Prize>& prizes,
                                                            const std::vector<std::string>& players) override;
    int PlayedCount(const std::string& email) override;
    void KeepMatchStream(const std::string& matchId, const std::string& stream) override;

private:
    Services& s_;
};

}  // namespace vd::server
