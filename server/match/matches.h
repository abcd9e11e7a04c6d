#pragma once
// The running matches of the server: the match host that the lobby, the private rooms and quick
// play hand their tables to. Each match lives wholly on one match desk (match_desk.h), one per
// match thread; this object lives on the game's thread and keeps what the game needs to know
// without asking a match thread: which connections and accounts are at a table and on which
// desk, and whose match ended while they were away. Nothing here waits on a client or on a
// match thread, so a slow or vanished player never holds another table.
//
// Events answered (signed-in connections only; see dispatch.h):
//   "PlayerJoin"  the answer to "RoomConnected"
//   "CLICK"       roll
//   "SelectDice"  move the token `select_dice` (1 to 4)
//   "FairSeed"    the client's part of the dice, before the first roll
//   "RemoveUser"  leave the table: the match is given up
//   "Played"      asks for the count of finished matches
//   "disconnect"  the seat keeps its place; its turns run out on their own
// A seated connection's match events (kMovedEvents, kCopiedEvents) go from its own thread
// straight to its match's desk once the desk has routed it; those that reach the game's thread
// still (before the route, or with one thread) are passed on to the desk from here.
//
// With one desk on the game's own link (one thread, and the unit tests) every hand-over runs
// at once, so everything happens in the order it did on one thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/match/match_desk.h"
#include "server/match/match_host.h"
#include "server/transport/dispatch.h"

namespace vd::server {

class Matches final : public MatchHost {
public:
    // The match events a routed connection sends straight to its desk, and those that go to
    // the game's thread as well (quick play's search and the sessions see them too).
    static const std::vector<std::string>& MovedEvents();
    static const std::vector<std::string>& CopiedEvents();
    // The desk for a table, from its first person's connection.
    using DeskPicker = std::function<std::size_t(ConnectionId)>;

    // One desk, on `link`'s thread, which is the game's. Everything passed outlives this.
    Matches(MatchLink& link, MatchServices& services, RandomSource& random, MatchSettings settings);
    // A desk on each of `desks`; `game` is the game's thread's own link.
    Matches(MatchLink& game, const std::vector<MatchLink*>& desks, MatchServices& services, RandomSource& random,
            MatchSettings settings, DeskPicker pick);
    ~Matches() override;
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    void Register(Dispatcher& dispatcher);

    // Seats the people in the order given, fills the empty seats with bots when the table
    // allows it, and starts the match on a desk. A person without a link (offline, or busy at
    // another table) keeps the seat and is skipped until out. False (and logged) for a table
    // that cannot be played: not 2 or 4 seats, nobody or too many people, nobody on a link, one
    // link for two seats, empty seats without bots, or a prize that is no amount.
    bool StartMatch(TableRequest table) override;
    // A player back on a new connection: the seat takes it (Playing, with the seat to move, and
    // the board follows), or the match ended or put the seat out meanwhile (Over), or no match
    // knows the account.
    void Rejoin(std::string_view email, ConnectionId connection, std::function<void(Rejoined)> answer) override;

    bool Playing(ConnectionId connection) const { return playing_.count(connection) != 0; }
    std::size_t running() const { return running_; }
    std::size_t deskCount() const { return desks_.size(); }
    MatchDesk& desk(std::size_t i) { return *desks_[i]; }
    const MatchSettings& settings() const { return settings_; }

    void OnMatchEvent(const Call& call);  // "PlayerJoin", "CLICK", "SelectDice", "FairSeed"
    void OnRemoveUser(const Call& call);
    void OnDisconnect(const Call& call);
    void OnPlayed(const Call& call);

private:
    struct Seated {
        std::size_t desk = 0;
        std::string email;
    };
    // Hands the event to the desk that seats the connection.
    void Pass(std::size_t desk, const Call& call);
    void Unlink(ConnectionId connection);
    // On the game's thread, told by a desk.
    void Ended(std::size_t desk, const std::vector<EndedSeat>& seats);
    void Relinked(const std::string& email, ConnectionId connection, std::size_t desk);
    Rejoined Away(std::string_view email);

    MatchLink& game_;
    MatchServices& services_;
    RandomSource& random_;  // shared by the desks: SecureRandom keeps no state
    MatchSettings settings_;
    DeskPicker pick_;
    std::vector<std::unique_ptr<MatchDesk>> desks_;
    std::unordered_map<ConnectionId, Seated> playing_;             // seated connections
    std::unordered_map<std::string, ConnectionId> linked_;         // account -> its seated connection
    std::unordered_map<std::string, std::vector<std::size_t>> seatsOf_;  // account -> desk of each match seating it
    // Accounts whose match ended while they were away, oldest first, for one rejoin each.
    std::deque<std::string> endedAway_;
    std::size_t running_ = 0;
};

}  // namespace vd::server
