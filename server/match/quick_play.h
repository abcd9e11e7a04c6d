#pragma once
// Quick play: "StartGame" from a signed-in player puts them in the search. People searching at
// the same time meet at one table; a table is made as soon as four are waiting, or when the
// oldest has waited search_seconds, with bots in the empty seats. When no table can be made
// (the player has not signed in or already sits at one, or the match host turns the table down),
// the player gets "NoOtherPlayer".
//
// The table has four seats. The request carries no size (the client's own count is whatever its
// last table left), and four seats let several people searching at once play together; "YOU"
// tells the client the count. Quick play is free and pays no prizes.
//
// Leaving ("RemoveUser", also the client's Cancel of its search) or losing the connection ends
// the search. Runs on the game's thread.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "server/transport/dispatch.h"
#include "server/match/match_services.h"
#include "server/match/matches.h"

namespace vd::server {

class QuickPlay {
public:
    static constexpr int kSeats = 4;

    // The link, the matches and the services outlive this.
    QuickPlay(MatchLink& link, Matches& matches, MatchServices& services);

    void Register(Dispatcher& dispatcher);
    std::size_t waiting() const { return queue_.size(); }

    void OnStartGame(const Call& call);
    void OnLeave(const Call& call);  // "RemoveUser", "disconnect"

private:
    struct Waiter {
        std::uint64_t serial = 0;
        TablePlayer player;
    };

    void Due(std::uint64_t serial);
    void Seat(std::size_t count);

    MatchLink& link_;
    Matches& matches_;
    MatchServices& services_;
    std::deque<Waiter> queue_;  // oldest first
    std::uint64_t serial_ = 0;
};

}  // namespace vd::server
