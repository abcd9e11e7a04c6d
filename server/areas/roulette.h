#pragma once
// The roulette's money. The client draws its spins itself and reports only what they paid
// ("GameWin") and the credits it left with ("GameEnd"); the server accepts those reports only
// within what the table can pay:
//   "VerifyChips" opens a session: the entry leaves the chips for the session's credit, in one
//     ledger transaction (an entry of 0 is a free game and opens nothing).
//   "GameWin" adds to the winnings while the session is open, each claim at most what one spin
//     can pay on the session's credit; a larger claim is refused and logged.
//   "GameEnd" returns the credits left to the chips and closes the session; a claim above the
//     session's credit is refused.
// One open session per account; every report is kept beside the session. A session left open
// (the app died at the table) lapses after kRouletteIdleSeconds, with nothing returned, so that
// the player can sit down again.

#include <cstdint>

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

// The wheel's highest multiplier: one spin pays at most the credit staked times this.
constexpr std::int64_t kRouletteTopMultiplier = 100;
constexpr std::int64_t kRouletteIdleSeconds = 2 * 60 * 60;

class RouletteSessions {
public:
    explicit RouletteSessions(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnVerifyChips(const Call& call);
    void OnGameWin(const Call& call);
    void OnGameEnd(const Call& call);

private:
    struct Session {
        std::int64_t id = 0;
        std::int64_t accountId = 0;
        Paise credit = 0;
    };
    // The account's open session, after lapsing one that sat idle too long.
    std::optional<Session> OpenSession(std::int64_t accountId);
    bool Report(std::int64_t sessionId, std::string_view kind, Paise amount);

    Services& s_;
};

}  // namespace vd::server
