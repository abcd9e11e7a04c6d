#pragma once
// The match book: one row per match the server starts, written in the same transaction that
// seats its people, so a match is known to the store from the moment it holds their entry
// fees. A row starts "playing" and ends once, "settled" (its prizes paid) or "refunded" (every
// entry given back); the change of state and the money move in one transaction, so nothing is
// paid twice. Its id, "m" and the row number, names the match in the ledger and the logs and is
// never given out again, across restarts too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

enum class MatchKind { Tournament, Room, Quick };

// A person at a booked table and what they paid to sit down.
struct BookedEntry {
    std::int64_t accountId = 0;
    std::string email;
    Paise entry = 0;
};

// "m42" for row 42; the ledger's reference of the match's prizes and refunds.
std::string MatchReference(std::int64_t matchId);
// 42 for "m42"; nullopt for anything else.
std::optional<std::int64_t> MatchIdOf(std::string_view reference);

// Inside the caller's transaction: a new playing match with its entries; its id, or nullopt
// when the store failed.
std::optional<std::int64_t> BookMatch(Store& store, MatchKind kind, std::string_view source,
                                      const std::vector<Paise>& prizes, const std::vector<BookedEntry>& entries,
                                      std::int64_t now);

// Inside the caller's transaction: a playing match becomes settled or refunded. False when the
// match is not playing (already closed, or unknown) or the store failed: the caller then pays
// nothing and rolls back.
bool CloseSettled(Store& store, std::int64_t matchId, std::int64_t now);
bool CloseRefunded(Store& store, std::int64_t matchId, std::int64_t now);

// The matches still playing, oldest first: at a start, those a stop cut short.
std::vector<std::int64_t> PlayingMatches(Store& store);
std::vector<BookedEntry> BookedEntries(Store& store, std::int64_t matchId);

}  // namespace vd::server
