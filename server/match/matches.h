#pragma once
// The running matches of the server: the match host that the lobby, the private rooms and quick
// play hand their tables to. A player's match events reach the match that seats the account
// through the routes (match_routes.h), which say which connection speaks for which seat. Each match runs on its own timers; nothing here waits on a
// client, so a slow or vanished player never holds another table.
//
// Events answered (signed-in connections only; see dispatch.h):
//   "PlayerJoin"  the answer to "RoomConnected"
//   "CLICK"       roll
//   "SelectDice"  move the token `select_dice` (1 to 4)
//   "FairSeed"    the client's part of the dice, before the first roll
//   "RemoveUser"  leave the table: the match is given up
//   "Played"      asks for the count of finished matches
//   "disconnect"  the seat keeps its place; its turns run out on their own
// All of it runs on the transport's io thread.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/transport/dispatch.h"
#include "server/match/match.h"
#include "server/match/match_host.h"

namespace vd::server {

class Matches final : public MatchHost {
public:
    // The link, the services and the random source outlive this.
    Matches(MatchLink& link, MatchServices& services, RandomSource& random, MatchSettings settings);
    ~Matches() override;
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    void Register(Dispatcher& dispatcher);

    // Seats the people in the order given, fills the empty seats with bots when the table
    // allows it, and starts the match. A person without a link (offline, or busy at another
    // table) keeps the seat and is skipped until out. False (and logged) for a table that
    // cannot be played: not 2 or 4 seats, nobody or too many people, nobody on a link, one link
    // for two seats, empty seats without bots, or a prize that is no amount.
    bool StartMatch(TableRequest table) override;
    // A player back on a new connection: the seat takes it (Playing, with the seat to move),
    // or the match ended or put the seat out meanwhile (Over), or no match knows the account.
    Rejoined Rejoin(std::string_view email, ConnectionId connection) override;
    void Resend(ConnectionId connection) override;

    bool Playing(ConnectionId connection) const { return routes_.MatchOf(connection) != nullptr; }
    std::size_t running() const { return matches_.size(); }
    const MatchSettings& settings() const { return settings_; }

    void OnPlayerJoin(const Call& call);
    void OnClick(const Call& call);
    void OnSelectDice(const Call& call);
    void OnFairSeed(const Call& call);
    void OnRemoveUser(const Call& call);
    void OnDisconnect(const Call& call);
    void OnPlayed(const Call& call);

private:
    Match* Find(ConnectionId connection) const;
    void Over(Match& match);

    MatchLink& link_;
    MatchServices& services_;
    RandomSource& random_;
    MatchSettings settings_;
    MatchRoutes routes_;  // before the matches, which end their routes as they go
    std::unordered_map<std::string, std::shared_ptr<Match>> matches_;
    // Accounts whose match ended while they were away, oldest first, for one rejoin each.
    std::deque<std::string> endedAway_;
};

}  // namespace vd::server
