#pragma once
// Tournament entries as rows of the store. Joining writes a "waiting" entry for the
// tournament's next start (after the fee, in the same transaction); at the start the entries
// are seated at tables, or refunded when no table can be made. A player waits for one table at
// a time, a tournament or a private room.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

struct TournamentEntry {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string email;
    Paise paid = 0;
};

// Inside the caller's transaction: a waiting entry; false when the store failed (the account
// already waiting for a table among the causes).
bool AddTournamentEntry(Store& store, std::string_view tournamentId, std::int64_t startAt, std::int64_t accountId,
                        Paise entry, std::int64_t now);

// The waiting entries of one start, in the order they joined.
std::vector<TournamentEntry> WaitingEntries(Store& store, std::string_view tournamentId, std::int64_t startAt);
// Waiting entries by tournament id.
std::map<std::string, int, std::less<>> WaitingCounts(Store& store);
// The tournament and start the account waits for, if any.
std::optional<std::pair<std::string, std::int64_t>> JoinedTournament(Store& store, std::string_view email);
// Who waits for a start in (`after`, `until`]: tournament id, start, account key.
std::vector<std::tuple<std::string, std::int64_t, std::string>> StartingSoon(Store& store, std::int64_t after,
                                                                            std::int64_t until);
// The starts at or before `now` that still have waiting entries: tournament id and start.
std::vector<std::pair<std::string, std::int64_t>> DueStarts(Store& store, std::int64_t now);

// Inside the caller's transaction: marks `entries` 'seated' or 'refunded'.
bool MarkEntries(Store& store, const std::vector<TournamentEntry>& entries, std::string_view state);
// Inside the caller's transaction: `entries` seated at the booked match `matchId`.
bool SeatEntries(Store& store, const std::vector<TournamentEntry>& entries, std::int64_t matchId);
// Inside the caller's transaction: the entries seated at `matchId` refunded.
bool RefundSeatedEntries(Store& store, std::int64_t matchId);

// Whether the account already waits for a table: a tournament entry not yet started, or a seat
// in a private room not yet full.
bool WaitingForATable(Store& store, std::int64_t accountId);

}  // namespace vd::server
