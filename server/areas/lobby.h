#pragma once
// The tournament lobby. Each configured tournament starts every start_every_seconds on the
// clock (aligned to the epoch, so a restart keeps the times); "GetDocuments" answers one row
// per tournament with the countdown to its next start and a closing row. Joining takes the
// entry fee in a ledger transaction; a player waits for one table at a time (a tournament or a
// private room), a second join is "AlreadyJoined". Near the
// start the joined player gets "starting" rows with the seconds left; at the start the people
// are seated in tables of the tournament's size and handed to the match engine.

#include <cstdint>
#include <string>

#include "server/transport/dispatch.h"
#include "server/services.h"

namespace vd::server {

// A joined player gets "starting" rows once the start is this near.
constexpr int kStartingWindowSeconds = 30;
// Entries close this near a start: the row shows the tournament closed to those not in it, and
// a join that arrives then is refused with "EntriesClosed" instead of rolling over to the next
// start, so that a join accepted is always for the start the player's row showed. Periods
// shorter than kEntriesCloseFromPeriod (tests and demos) stay open to the last second.
constexpr int kEntriesCloseSeconds = 3;
constexpr int kEntriesCloseFromPeriod = 60;
int EntriesCloseSeconds(const TournamentConfig& t);
// Entries whose start passed longer ago than this (the server was down) are refunded instead.
constexpr int kLateStartSeconds = 60;

class Lobby {
public:
    explicit Lobby(Services& services) : s_(services) {}
    void Register(Dispatcher& dispatcher);

    void OnGetDocuments(const Call& call);
    void OnAddUserTournaments(const Call& call);

    // Once a second: pushes "starting" rows to the players of the tournaments about to start
    // and starts those that are due.
    void Tick();

    // The next start of `t` strictly after `now`.
    static std::int64_t NextStart(const TournamentConfig& t, std::int64_t now);

private:
    std::string Row(const TournamentConfig& t, int slot, std::int64_t secondsLeft, int people, bool joined,
                    bool starting) const;
    void Start(const TournamentConfig& t, std::int64_t startAt);
    const TournamentConfig* Find(std::string_view id) const;

    Services& s_;
};

// "mm:ss", minutes growing past two digits when they must.
std::string CountdownText(std::int64_t seconds);

}  // namespace vd::server
