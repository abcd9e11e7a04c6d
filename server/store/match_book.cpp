/*
 * Records each match with its entries and moves it once out of the playing state. BookMatch writes
 * the rows, PlayingMatches and BookedEntries read back what is still open and who paid what, and
 * Close ends a match under a guard in its SQL. The caller's transaction joins these writes to the
 * money.
 */
#include "server/store/match_book.h"

#include <charconv>

namespace vd::server {
namespace {

std::string_view KindName(MatchKind kind) {
    switch (kind) {
    case MatchKind::Tournament: return "tournament";
    case MatchKind::Room: return "room";
    case MatchKind::Quick: return "quick";
    }
    // Reached only by a value outside the enum.
    return "quick";
}

// Prizes of 50000 and 20000 become "50000,20000"; no prizes give an empty string.
std::string PrizeList(const std::vector<Paise>& prizes) {
    std::string out;
    for (Paise p : prizes) {
        if (!out.empty()) out += ',';
        out += std::to_string(p);
    }
    return out;
}

// The state test sits in the UPDATE itself, so a second close changes no row, Changes() is 0 and
// the caller learns that it must not pay again.
bool Close(Store& store, std::int64_t matchId, std::string_view state, std::int64_t now) {
    auto st = store.Prepare("UPDATE matches SET state = ?1, ended_at = ?2 WHERE id = ?3 AND state = 'playing'");
    st.Bind(1, state).Bind(2, now).Bind(3, matchId);
    return st.Run() && store.Changes() == 1;
}

}  // namespace

std::string MatchReference(std::int64_t matchId) { return "m" + std::to_string(matchId); }

std::optional<std::int64_t> MatchIdOf(std::string_view reference) {
    if (reference.size() < 2 || reference[0] != 'm') return std::nullopt;
    std::int64_t id = 0;
    const char* end = reference.data() + reference.size();
    const auto [at, error] = std::from_chars(reference.data() + 1, end, id);
    // The whole rest must be one positive number: "m42x" stops before the end, "m-5" parses but is
    // not above zero, and a number too large for 64 bits sets the error.
    if (error != std::errc() || at != end || id <= 0) return std::nullopt;
    return id;
}

std::optional<std::int64_t> BookMatch(Store& store, MatchKind kind, std::string_view source,
                                      const std::vector<Paise>& prizes, const std::vector<BookedEntry>& entries,
                                      std::int64_t now) {
    auto match = store.Prepare(
        "INSERT INTO matches (kind, source, prizes, state, started_at) VALUES (?1, ?2, ?3, 'playing', ?4)");
    match.Bind(1, KindName(kind)).Bind(2, source).Bind(3, PrizeList(prizes)).Bind(4, now);
    if (!match.Run()) return std::nullopt;
    // Read before the entries go in, since their inserts can move the last insert id.
    const std::int64_t id = store.LastInsertId();
    for (const BookedEntry& e : entries) {
        auto entry = store.Prepare("INSERT INTO match_entries (match_id, account_id, entry) VALUES (?1, ?2, ?3)");
        entry.Bind(1, id).Bind(2, e.accountId).Bind(3, e.entry);
        // The match row and earlier entries are already written here, so the caller has to roll
        // back.
        if (!entry.Run()) return std::nullopt;
    }
    return id;
}

bool CloseSettled(Store& store, std::int64_t matchId, std::int64_t now) { return Close(store, matchId, "settled", now); }
bool CloseRefunded(Store& store, std::int64_t matchId, std::int64_t now) {
    return Close(store, matchId, "refunded", now);
}

std::vector<std::int64_t> PlayingMatches(Store& store) {
    auto st = store.Prepare("SELECT id FROM matches WHERE state = 'playing' ORDER BY id");
    std::vector<std::int64_t> out;
    while (st.Next()) out.push_back(st.Int(0));
    return out;
}

std::vector<BookedEntry> BookedEntries(Store& store, std::int64_t matchId) {
    // The e-mail comes from the accounts table, as the entry rows hold only the account id; rowid
    // order returns people in the order they were booked.
    auto st = store.Prepare(
        "SELECT e.account_id, a.email, e.entry FROM match_entries e JOIN accounts a ON a.id = e.account_id "
        "WHERE e.match_id = ?1 ORDER BY e.rowid");
    st.Bind(1, matchId);
    std::vector<BookedEntry> out;
    while (st.Next()) out.push_back({st.Int(0), st.Text(1), st.Int(2)});
    return out;
}

}  // namespace vd::server
