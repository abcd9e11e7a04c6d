#pragma once
// The timings of a match. The first six are the [match] settings of the server's config file;
// the pacing follows what the client shows (its walks and panels), so that the next event of a
// turn arrives after the client has finished showing the last one. Tests and the load driver
// shorten the pacing; the file does not set it.

#include <chrono>

namespace vd::server {

struct MatchPacing {
    using ms = std::chrono::milliseconds;
    ms answerWait{3000};   // for every person's "PlayerJoin" answer to "RoomConnected"
    ms startPause{2000};   // the start panel ("DiceInit") before the first turn
    ms stepForward{140};   // one cell of a forward walk on the client
    ms stepBack{35};       // one cell of a walk back after a capture
    ms settle{800};        // after a roll that moves nothing, before the turn goes on
    // Tests only, 0 in play: the number of the roll whose die shows 7 - d, after the
    // commitment, so that a test sees the players' check catch a cheating server. Nothing a
    // player or the config file sets reaches it (vandoro-server's guarded test option does).
    int tamperRoll = 0;
};

struct MatchSettings {
    int durationSeconds = 600;  // the match clock
    int turnSeconds = 10;       // time to act before the turn is skipped
    int skipsOut = 3;           // skipped turns that put a player out
    int searchSeconds = 5;      // quick play waits this long for people, then bots fill
    int botMinDelayMs = 800;    // a bot acts after a random delay in this range
    int botMaxDelayMs = 2000;
    MatchPacing pacing;
};

}  // namespace vd::server
