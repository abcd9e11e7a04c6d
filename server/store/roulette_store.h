#pragma once
// Roulette sessions as rows of the store: the entry held for a session, the claims charged
// against it (roulette_rule.h), every report kept beside it, and its close. Balances are not
// written here: the area moves the chips through the ledger in the same transaction.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/store/money.h"
#include "server/store/store.h"

namespace vd::server {

struct RouletteSessionRow {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    Paise chips = 0;             // the entry, held as the session's credit
    std::int64_t charged = 0;    // whole credits charged for the accepted claims
    std::int64_t lastReportAt = 0;
};

// The account's open session, if any.
std::optional<RouletteSessionRow> FindOpenRouletteSession(Store& store, std::int64_t accountId);
// Open sessions whose last report came before `before`, oldest first, at most `limit`.
std::vector<RouletteSessionRow> IdleRouletteSessions(Store& store, std::int64_t before, int limit);
// The new session's id, or nullopt (a session is already open, or the store failed).
std::optional<std::int64_t> OpenRouletteSession(Store& store, std::int64_t accountId, Paise chips, std::int64_t now);
// Keeps the report and marks the session as active at `now`.
bool AddRouletteReport(Store& store, std::int64_t sessionId, std::string_view kind, Paise amount, std::int64_t now);
bool ChargeRouletteSession(Store& store, std::int64_t sessionId, std::int64_t credits);
// state: "closed" (the player left) or "lapsed" (it sat idle).
bool CloseRouletteSession(Store& store, std::int64_t sessionId, std::string_view state);

}  // namespace vd::server
