#pragma once
// The match engine's services over the server's own: accounts from the sessions and the store,
// the match book's number of a new match, and the settlement of a finished match as one ledger
// transaction that also closes its row in the book.

#include "server/match/match_services.h"
#include "server/services.h"

namespace vd::server {

class StoreMatchServices final : public MatchServices {
public:
    explicit StoreMatchServices(Services& services) : s_(services) {}

    std::optional<TablePlayer> AccountOf(ConnectionId connection) override;
    // Each prize is a "prize" ledger row on the winnings balance, referenced by the match id;
    // every player's count of finished matches grows by one in the same transaction, and the
    // match's row in the book turns settled. A match that is not playing in the book (refunded
    // or settled before) pays nothing.
    std::optional<std::map<std::string, Paise>> SettleMatch(const std::string& matchId, const std::vector<Prize>& prizes,
                                                            const std::vector<std::string>& players) override;
    int PlayedCount(const std::string& email) override;
    void KeepMatchStream(const std::string& matchId, const std::string& stream) override;
    // A row of its own in the match book, with no entries.
    std::optional<std::int64_t> BookMatch() override;

private:
    Services& s_;
};

}  // namespace vd::server
