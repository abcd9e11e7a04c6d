/*
 * Holds the fixed list of bots, draws different ones from it for a table, and picks a bot's move
 * by ranking the legal ones.
 */
#include "server/match/bots.h"

#include <algorithm>
#include <array>

#include "routes/bots.h"

namespace vd::server {
namespace {

constexpr std::array<BotProfile, routes::kBotPictures> kBots{{
    {"Aarav", 0},
    {"Diya", 1},
    {"Kabir", 2},
    {"Meera", 3},
    {"Rohan", 4},
    {"Isha", 5},
    {"Vikram", 6},
    {"Tara", 7},
}};

}  // namespace

std::span<const BotProfile> BotProfiles() { return kBots; }

std::vector<BotProfile> PickBots(int count, RandomSource& random) {
    std::vector<BotProfile> pool(kBots.begin(), kBots.end());
    std::vector<BotProfile> picked;
    // A negative count gives no bots, and too large a count gives all of them.
    count = std::clamp(count, 0, static_cast<int>(pool.size()));
    for (int i = 0; i < count; ++i) {
        const int at = random.Uniform(0, static_cast<int>(pool.size()) - 1);
        picked.push_back(pool[at]);
        // Taking the drawn bot out of the pool keeps it from being drawn twice.
        pool.erase(pool.begin() + at);
    }
    return picked;
}

int BotChoice(const rules::Board& board, int seat, int die) {
    int best = -1;
    // Higher ranks win: captures first (more is better), then a finish, a token off its start
    // cell, and the rearmost token.
    auto rank = [&](int token) {
        const int place = board.Place(seat, token);
        const int captures = board.CapturesOf(seat, token, die);
        // The bands do not overlap: any capture ranks from 4001 up, above finishing at 3000. Among
        // plain moves, place 5 gives 995 and beats place 30 with 970.
        if (captures > 0) return 4000 + captures;
        if (place + die == rules::kFinish) return 3000;
        if (place == 0) return 2000;
        return 1000 - place;
    };
    int bestRank = 0;
    for (int token = 0; token < rules::kTokens; ++token) {
        if (!board.CanMove(seat, token, die)) continue;
        const int r = rank(token);
        // The strict comparison keeps the earlier token on a tie.
        if (best < 0 || r > bestRank) {
            best = token;
            bestRank = r;
        }
    }
    return best;
}

}  // namespace vd::server
