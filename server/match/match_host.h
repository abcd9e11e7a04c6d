#pragma once
// How a full table reaches a match. The lobby (a tournament's start), the private rooms (a full
// room) and quick play hand over the people they seated; the match engine seats them, fills the
// empty seats with bots when the table allows it, and plays the match on its own timers.
//
// Everything here runs on the game's thread, like every other handler of the server; the match
// itself then runs on a match thread of its own (matches.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/transport/transport.h"

namespace vd::server {

struct TablePlayer {
    ConnectionId connection = 0;  // the player's link at the time of the hand-over
    std::string email;            // the account key
    std::string name;
    std::string avatar;           // the client's avatarStr (Base64 PNG), may be empty
};

struct TableRequest {
    enum class Kind { Tournament, PrivateRoom, QuickPlay };
    Kind kind = Kind::QuickPlay;
    std::string tournamentID;      // tournaments
    int room = 0;                  // private rooms
    int seats = 2;                 // 2 or 4
    double entry = 0;              // chips each person paid to sit down
    std::vector<double> prizes;    // by rank, paid into the winnings balance
    bool bots = true;              // empty seats take bots
    std::vector<TablePlayer> people;
    // The match book's row (store/match_book.h) when the caller booked the table together with
    // the fees it took; 0 when it took none (quick play), and the host books the match itself.
    std::int64_t matchId = 0;
};

// Where a player who comes back on a new connection stands.
struct Rejoined {
    enum class State { None, Playing, Over };
    State state = State::None;  // None: no match holds a place for the account
    int currPlay = 0;           // Playing: the seat to move
};

class MatchHost {
public:
    virtual ~MatchHost() = default;
    // Takes the table and starts its match. False when no match can be made of it; the caller
    // then refunds the entries and logs why.
    virtual bool StartMatch(TableRequest table) = 0;
    // Gives the account's seat the new connection and answers: Playing, after which the host
    // sends that connection the board and the turn as they stand; Over when its match ended (or
    // put it out) while it was away; None when no match holds a seat for it. `answer` runs on
    // the game's thread, or for a seat found, on its match's thread (it only sends).
    virtual void Rejoin(std::string_view email, ConnectionId connection, std::function<void(Rejoined)> answer) {
        answer({});
    }
};

}  // namespace vd::server
