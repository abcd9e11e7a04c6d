#pragma once
// The running matches of the server: the match host that the lobby, the private rooms and quick
// play hand their tables to, and the one place that routes a player's match events to the
// match that seats the connection. Each match runs on its own timers; nothing here waits on a
// client, so a slow or vanished player never holds another table.
//
// Events answered here: "PlayerJoin" (the answer to "RoomConnected"), "CLICK", "SelectDice",
// "RemoveUser" (leaving the table), "Played" (the count of finished matches) and the
// transport's "disconnect". All of it runs on the transport's io thread.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/match.h"
#include "server/match_host.h"

namespace vd::server {

class Matches final : public MatchHost {
public:
    // The transport, the services and the random source outlive this.
    Matches(Transport& transport, MatchServices& services, RandomSource& random, MatchSettings settings);
    ~Matches() override;
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    // Registers the match events on the transport; once, before it starts.
    void Install();

    // Seats the people in the order given, fills the empty seats with bots when the table
    // allows it, and starts the match. False (and logged) for a table that cannot be played:
    // not 2 or 4 seats, nobody or too many people, a person without a connection or already at
    // a table, or empty seats without bots.
    bool StartMatch(TableRequest table) override;

    bool Playing(ConnectionId connection) const { return seated_.count(connection) != 0; }
    std::size_t running() const { return matches_.size(); }
    const MatchSettings& settings() const { return settings_; }

private:
    Match* Find(ConnectionId connection) const;
    void Over(Match& match);
    void OnPlayed(const Event& e);

    Transport& transport_;
    TransportLink link_;
    MatchServices& services_;
    RandomSource& random_;
    MatchSettings settings_;
    std::unordered_map<std::string, std::shared_ptr<Match>> matches_;
    std::unordered_map<ConnectionId, std::shared_ptr<Match>> seated_;
    long long serial_ = 0;
};

}  // namespace vd::server
