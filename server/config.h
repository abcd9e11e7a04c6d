#pragma once
// The server's settings file (--config, TOML): the match clock and bot pacing, the account
// rules, and the lobby's tournaments. Absent keys keep the defaults below; an unknown key or a
// value of the wrong type or range is an error naming the key (the program exits with 2).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/money.h"

namespace vd::server {

struct MatchConfig {
    int duration_seconds = 600;  // the match clock
    int turn_seconds = 10;       // time to act before a turn is skipped
    int skips_out = 3;           // skipped turns that put a player out
    int search_seconds = 5;      // quick play waits this long for people, then bots fill the seats
    int bot_min_delay_ms = 800;  // a bot acts after a random delay in this range
    int bot_max_delay_ms = 2000;
};

struct AccountConfig {
    Paise signup_bonus = 50 * 100;  // chips for a new account
    std::string mail_suffix = "@vandoro.test";
};

struct TournamentConfig {
    std::string id;    // "t1", "t2"... by position in the file; the lobby's tournamentID
    std::string name;  // also the lobby's category
    int players = 2;   // 2 or 4 seats
    Paise entry = 0;   // 0 = free
    std::vector<Paise> prizes;  // by rank
    // The period of its starts. The file gives it as start_every_minutes or, for tests and demos
    // that cannot wait minutes, as start_every_seconds (one or the other).
    int start_every_seconds = 5 * 60;
    bool bots = true;
};

struct ServerConfig {
    MatchConfig match;
    AccountConfig account;
    std::vector<TournamentConfig> tournaments = DefaultTournaments();

    static std::vector<TournamentConfig> DefaultTournaments();
};

// The lobby shows at most this many tournaments.
constexpr std::size_t kMaxTournaments = 15;

// Reads `text` (named `fileName` in messages) over the defaults in `out`; the error otherwise.
std::optional<std::string> ParseServerConfig(std::string_view text, std::string_view fileName, ServerConfig& out);
std::optional<std::string> LoadServerConfig(const std::string& path, ServerConfig& out);

}  // namespace vd::server
