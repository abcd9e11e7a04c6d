/*
 * Moves tournament entries through their states and answers questions about those still waiting.
 * An entry is inserted as 'waiting'; DueStarts finds the starts whose time has come,
 * WaitingEntries lists the players of one start, and that list goes to SeatEntries or MarkEntries.
 * RefundSeatedEntries later works from the match id alone. Nothing here opens a transaction, so
 * writes that belong together rely on the caller's.
 */
#include "server/store/tournament_store.h"

namespace vd::server {

bool AddTournamentEntry(Store& store, std::string_view tournamentId, std::int64_t startAt, std::int64_t accountId,
                        Paise entry, std::int64_t now) {
    auto st = store.Prepare(
        "INSERT INTO tournament_entries (tournament_id, start_at, account_id, entry, state, joined_at) "
        "VALUES (?1, ?2, ?3, ?4, 'waiting', ?5)");
    // The amount stored in `entry` comes back from WaitingEntries as `paid`.
    st.Bind(1, tournamentId).Bind(2, startAt).Bind(3, accountId).Bind(4, entry).Bind(5, now);
    return st.Run();
}

std::vector<TournamentEntry> WaitingEntries(Store& store, std::string_view tournamentId, std::int64_t startAt) {
    // Entries with the same joined_at are ordered by id, so the order is the same on each call.
    // The columns fill TournamentEntry by position and must keep the order of its members.
    auto st = store.Prepare(
        "SELECT e.id, e.account_id, a.email, e.entry FROM tournament_entries e JOIN accounts a ON a.id = e.account_id "
        "WHERE e.state = 'waiting' AND e.tournament_id = ?1 AND e.start_at = ?2 ORDER BY e.joined_at, e.id");
    st.Bind(1, tournamentId).Bind(2, startAt);
    std::vector<TournamentEntry> out;
    while (st.Next()) out.push_back({st.Int(0), st.Int(1), st.Text(2), st.Int(3)});
    return out;
}

std::map<std::string, int, std::less<>> WaitingCounts(Store& store) {
    // The count covers all starts of a tournament together. A tournament nobody waits for has no
    // key in the map, not a zero.
    auto st = store.Prepare(
        "SELECT tournament_id, COUNT(*) FROM tournament_entries WHERE state = 'waiting' GROUP BY tournament_id");
    std::map<std::string, int, std::less<>> out;
    while (st.Next()) out[st.Text(0)] = static_cast<int>(st.Int(1));
    return out;
}

std::optional<std::pair<std::string, std::int64_t>> JoinedTournament(Store& store, std::string_view email) {
    auto st = store.Prepare(
        "SELECT e.tournament_id, e.start_at FROM tournament_entries e JOIN accounts a ON a.id = e.account_id "
        "WHERE a.email = ?1 AND e.state = 'waiting'");
    st.Bind(1, email);
    if (!st.Next()) return std::nullopt;
    return std::make_pair(st.Text(0), st.Int(1));
}

std::vector<std::tuple<std::string, std::int64_t, std::string>> StartingSoon(Store& store, std::int64_t after,
                                                                            std::int64_t until) {
    // The lower bound is left out and the upper one included, so back-to-back windows do not
    // overlap: with (100, 160] and then (160, 220], a start at 160 is found only by the first.
    auto st = store.Prepare(
        "SELECT e.tournament_id, e.start_at, a.email FROM tournament_entries e "
        "JOIN accounts a ON a.id = e.account_id WHERE e.state = 'waiting' AND e.start_at > ?1 AND e.start_at <= ?2");
    st.Bind(1, after).Bind(2, until);
    std::vector<std::tuple<std::string, std::int64_t, std::string>> out;
    while (st.Next()) out.emplace_back(st.Text(0), st.Int(1), st.Text(2));
    return out;
}

std::vector<std::pair<std::string, std::int64_t>> DueStarts(Store& store, std::int64_t now) {
    // Three players waiting for one start give one pair. Once none of its entries is 'waiting' the
    // start drops out, so later calls do not return it again.
    auto st = store.Prepare(
        "SELECT DISTINCT tournament_id, start_at FROM tournament_entries WHERE state = 'waiting' AND start_at <= ?1");
    st.Bind(1, now);
    std::vector<std::pair<std::string, std::int64_t>> out;
    while (st.Next()) out.emplace_back(st.Text(0), st.Int(1));
    return out;
}

bool MarkEntries(Store& store, const std::vector<TournamentEntry>& entries, std::string_view state) {
    for (const auto& e : entries) {
        auto st = store.Prepare("UPDATE tournament_entries SET state = ?1 WHERE id = ?2");
        st.Bind(1, state).Bind(2, e.id);
        // Rows before the failing one are already changed, so the caller must let its transaction
        // roll back. An empty list succeeds without touching the store.
        if (!st.Run()) return false;
    }
    return true;
}

bool SeatEntries(Store& store, const std::vector<TournamentEntry>& entries, std::int64_t matchId) {
    for (const auto& e : entries) {
        // The match id is written along with the state because RefundSeatedEntries finds the rows
        // by it.
        auto st = store.Prepare("UPDATE tournament_entries SET state = 'seated', match_id = ?1 WHERE id = ?2");
        st.Bind(1, matchId).Bind(2, e.id);
        if (!st.Run()) return false;
    }
    return true;
}

bool RefundSeatedEntries(Store& store, std::int64_t matchId) {
    // The state condition makes a repeated call change nothing. True means the statement ran, not
    // that some row matched.
    auto st = store.Prepare("UPDATE tournament_entries SET state = 'refunded' WHERE match_id = ?1 AND state = 'seated'");
    st.Bind(1, matchId);
    return st.Run();
}

bool WaitingForATable(Store& store, std::int64_t accountId) {
    // One row from either half is enough for a yes, hence LIMIT 1. Both halves use ?1, so a single
    // bind serves them.
    auto st = store.Prepare(
        "SELECT 1 FROM tournament_entries WHERE account_id = ?1 AND state = 'waiting' "
        "UNION ALL SELECT 1 FROM room_members m JOIN rooms r ON r.id = m.room_id "
        "WHERE m.account_id = ?1 AND r.state = 'open' LIMIT 1");
    st.Bind(1, accountId);
    return st.Next();
}

}  // namespace vd::server
