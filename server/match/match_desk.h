#pragma once
// The matches of one match thread: their objects, their routing table (match_routes.h) and
// the events of the connections routed to them. Everything here runs on the desk's thread, its
// link's; the game's thread reaches it only by posting (MatchLink::Post), and it reaches the
// game's thread the same way (MatchLink::ToGame), so neither ever waits on the other.
//
// Events handled (the connection's routed events, or those the game's thread passes on):
//   "PlayerJoin", "CLICK", "SelectDice", "FairSeed", "RemoveUser", "disconnect"
// Each is checked against the connection's route: its account, and the `email` the record
// carries, which must be that account's when given.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/match/match.h"
#include "server/match/match_host.h"
#include "server/match/match_routes.h"

namespace vd::server {

// What the game's thread keeps of a match that ended: each person's account, and whether the
// seat still had a connection at the end.
struct EndedSeat {
    std::string email;
    bool linked = false;
};

class MatchDesk {
public:
    // Told on the desk's thread when a match is over, before it is forgotten.
    using OverHandler = std::function<void(MatchDesk&, const Match&, std::vector<EndedSeat>)>;

    MatchDesk(MatchLink& link, MatchServices& services, RandomSource& random, const MatchSettings& settings,
              OverHandler onOver);
    ~MatchDesk();
    MatchDesk(const MatchDesk&) = delete;
    MatchDesk& operator=(const MatchDesk&) = delete;

    MatchLink& link() { return link_; }

    // Seats the table and starts its match: the people's connections become their routes before
    // the first frame goes to them.
    void Open(MatchSetup setup);
    // One event of a routed connection (see above).
    void OnEvent(ConnectionId from, std::string_view name, std::string_view data);
    // The account's seat takes `connection` (Playing, with the board sent after `answer` ran);
    // Over when the seat is out; None when no match here seats the account.
    // `answer` runs for Playing and Over, on this thread.
    Rejoined Rejoin(std::string_view email, ConnectionId connection, const std::function<void(Rejoined)>& answer);

    std::size_t running() const { return matches_.size(); }

private:
    void Over(Match& match);

    MatchLink& link_;
    MatchServices& services_;
    RandomSource& random_;
    const MatchSettings& settings_;
    OverHandler onOver_;
    MatchRoutes routes_;  // before the matches, which end their routes as they go
    std::unordered_map<std::string, std::shared_ptr<Match>> matches_;
};

}  // namespace vd::server
