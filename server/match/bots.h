#pragma once
// The bots that take empty seats: who they are and how they play. A bot's move is a plain
// heuristic in this order: capture (the move that captures most), finish a token, bring a
// token off its start cell, and otherwise advance the rearmost token. Ties go to the lower
// token number. When a bot acts is the match's business (a random, human-like delay).

#include <span>
#include <string_view>
#include <vector>

#include "server/match/match_rules.h"
#include "server/match/random_source.h"

namespace vd::server {

struct BotProfile {
    std::string_view name;
    int picture = 0;  // "botAvatarValue": an index into the client's bot pictures
};

// Every bot, one per bot picture.
std::span<const BotProfile> BotProfiles();

// `count` different bots chosen at random (no more than there are).
std::vector<BotProfile> PickBots(int count, RandomSource& random);

// The token the bot of `seat` moves with `die`, or -1 when the roll moves nothing.
int BotChoice(const rules::Board& board, int seat, int die);

}  // namespace vd::server
