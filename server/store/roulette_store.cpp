/*
 * Keeps one row per roulette session and a log of the reports made against it. A session is opened
 * with its chips, gathers reports and charges, and is closed once, either by the player or for
 * idleness. last_report_at links these steps: opening and each report set it, and
 * IdleRouletteSessions searches by it. Charging and closing act only on an open row and report
 * whether they changed it.
 */
#include "server/store/roulette_store.h"

#include <string>

namespace vd::server {
namespace {

// Read takes these by position and fills RouletteSessionRow in field order, so the list, Read and
// the struct must change together.
constexpr std::string_view kColumns = "id, account_id, chips, charged, last_report_at";

RouletteSessionRow Read(const Statement& st) {
    return {st.Int(0), st.Int(1), st.Int(2), st.Int(3), st.Int(4)};
}

}  // namespace

std::optional<RouletteSessionRow> FindOpenRouletteSession(Store& store, std::int64_t accountId) {
    auto st = store.Prepare("SELECT " + std::string(kColumns) +
                            " FROM roulette_entries WHERE account_id = ?1 AND state = 'open'");
    st.Bind(1, accountId);
    if (!st.Next()) return std::nullopt;
    return Read(st);
}

std::vector<RouletteSessionRow> IdleRouletteSessions(Store& store, std::int64_t before, int limit) {
    // Oldest first means the limit puts off the sessions idle for the shortest time, which a later
    // call can pick up once the earlier ones are closed.
    auto st = store.Prepare("SELECT " + std::string(kColumns) +
                            " FROM roulette_entries WHERE state = 'open' AND last_report_at < ?1 "
                            "ORDER BY last_report_at LIMIT ?2");
    st.Bind(1, before).Bind(2, limit);
    std::vector<RouletteSessionRow> rows;
    while (st.Next()) rows.push_back(Read(st));
    return rows;
}

// ?3 fills both times, so idleness counts from the opening; with the column's default of 0 a new
// session would look idle at once. A partial unique index refuses a second open session for the
// account, and charged starts at 0.
std::optional<std::int64_t> OpenRouletteSession(Store& store, std::int64_t accountId, Paise chips, std::int64_t now) {
    auto st = store.Prepare(
        "INSERT INTO roulette_entries (account_id, chips, at, state, last_report_at) VALUES (?1, ?2, ?3, 'open', ?3)");
    st.Bind(1, accountId).Bind(2, chips).Bind(3, now);
    if (!st.Run()) return std::nullopt;
    return store.LastInsertId();
}

// Two writes that belong together: when the second fails the report row is already inserted, so
// the caller needs a transaction to undo it. Neither write checks that the session is open.
bool AddRouletteReport(Store& store, std::int64_t sessionId, std::string_view kind, Paise amount, std::int64_t now) {
    auto st = store.Prepare("INSERT INTO roulette_reports (session_id, kind, amount, at) VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, sessionId).Bind(2, kind).Bind(3, amount).Bind(4, now);
    if (!st.Run()) return false;
    auto touch = store.Prepare("UPDATE roulette_entries SET last_report_at = ?1 WHERE id = ?2");
    touch.Bind(1, now).Bind(2, sessionId);
    return touch.Run();
}

// The sum is made in SQL, so a charge adds to what the row holds now and not to an earlier read.
// Credits are whole rupees while chips is in paise, and whether the charge fits the credit must be
// settled beforehand, as ChargeForClaim does.
bool ChargeRouletteSession(Store& store, std::int64_t sessionId, std::int64_t credits) {
    auto st = store.Prepare("UPDATE roulette_entries SET charged = charged + ?1 WHERE id = ?2 AND state = 'open'");
    st.Bind(1, credits).Bind(2, sessionId);
    return st.Run() && store.Changes() == 1;
}

bool CloseRouletteSession(Store& store, std::int64_t sessionId, std::string_view state) {
    auto st = store.Prepare("UPDATE roulette_entries SET state = ?1 WHERE id = ?2 AND state = 'open'");
    st.Bind(1, state).Bind(2, sessionId);
    // Only the call that finds the session open gets true. If the player leaves just as the
    // session lapses, the other call gets false and must not return the chips again.
    return st.Run() && store.Changes() == 1;
}

}  // namespace vd::server
