#pragma once
// The roulette's money. The client draws its spins itself and reports only what they paid
// ("GameWin") and the credits it left with ("GameEnd"); the server accepts those reports only
// within what the session's credit could have won (server/store/roulette_rule.h):
//   "VerifyChips" opens a session: the entry, whole rupees, leaves the chips for the session's
//     credit (one rupee a credit), in one ledger transaction (an entry of 0 is a free game and
//     opens nothing).
//   "GameWin" adds to the winnings while the session is open; each claim is charged the fewest
//     credits a spin must stake to pay it, and a claim whose charge no longer fits in the credit
//     is refused with one log line.
//   "GameEnd" returns the credits left to the chips, at most what the charges leave, and closes
//     the session.
// One open session per account; every report is kept beside the session. A session left open
// (the app died at the table) lapses after kRouletteIdleSeconds without a report: what the rule
// leaves goes back to the chips and the player is notified, so that they can sit down again.

#include <cstdint>

#include "server/transport/dispatch.h"
#include "server/services.h"
#include "server/store/roulette_store.h"

namespace vd::server {

constexpr std::int64_t kRouletteIdleSeconds = 2 * 60 * 60;

class RouletteSessions {
public:
    explicit RouletteSessions(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);
    // Once a second: lapses the sessions that sat idle too long.
    void Tick();

    void OnVerifyChips(const Call& call);
    void OnGameWin(const Call& call);
    void OnGameEnd(const Call& call);

private:
    // The account's open session, after lapsing it when it sat idle too long.
    std::optional<RouletteSessionRow> OpenSession(std::int64_t accountId);
    // Returns what the rule leaves of an idle session and notes it for the player.
    bool Lapse(const RouletteSessionRow& session);

    Services& s_;
};

}  // namespace vd::server
