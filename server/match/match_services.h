#pragma once
// What the match engine needs from the rest of the server: who a connection is, and the one
// store transaction that settles a finished match. The server implements it over its accounts
// and ledger; tests implement it in memory. Every call is made on the game's thread (a match
// hands them over through MatchLink::ToGame).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/match/match_host.h"
#include "server/store/money.h"

namespace vd::server {

struct Prize {
    std::string email;
    Paise amount = 0;
};

class MatchServices {
public:
    virtual ~MatchServices() = default;

    // The account signed in on this connection, as it sits down at a table; nullopt when none.
    virtual std::optional<TablePlayer> AccountOf(ConnectionId connection) = 0;

    // Pays each prize into the winnings balance and counts one more played match for each of
    // `players`, all in one transaction that also writes the ledger (reference: the match id).
    // The new winnings balance of every person paid, by account key; nullopt when the
    // transaction failed and nothing changed.
    virtual std::optional<std::map<std::string, Paise>> SettleMatch(const std::string& matchId,
                                                                     const std::vector<Prize>& prizes,
                                                                     const std::vector<std::string>& players) = 0;

    // The number of matches the account has finished.
    virtual int PlayedCount(const std::string& email) = 0;

    // Keeps a finished match's stream (match_stream.h) for a later export; a failure is
    // logged and changes nothing else.
    virtual void KeepMatchStream(const std::string& matchId, const std::string& stream) {}

    // The number of a new match that took no fees, never given out before: the store's row
    // where there is a store (nullopt when it failed); services without one count in memory.
    virtual std::optional<std::int64_t> BookMatch() { return ++booked_; }

private:
    std::int64_t booked_ = 0;
};

}  // namespace vd::server
