/*
 * Draws one match's dice from a server seed made at construction and the client seeds that arrive
 * before the first roll, which closes seeding. CommitJson and RevealJson both read the same kept
 * record, so the seed shown at the end is the one committed to.
 */
#include "server/match/match_dice.h"

#include "server/match/random_source.h"

namespace vd::server {

MatchDice::MatchDice(int seats, int tamperRoll) : tamperRoll_(tamperRoll) {
    reveal_.seed.resize(fair::kServerSeedBytes);
    SecureBytes(reveal_.seed);
    reveal_.clientSeeds.resize(static_cast<std::size_t>(seats));
}

std::string MatchDice::CommitJson(std::string_view matchId) const { return fair::CommitJson(matchId, reveal_.seed); }

std::optional<std::string_view> MatchDice::AcceptSeed(int seat, std::string_view hex) {
    if (!reveal_.rolls.empty()) return "the first die is already rolled";
    if (seat < 0 || seat >= static_cast<int>(reveal_.clientSeeds.size())) return "no such seat";
    if (!reveal_.clientSeeds[seat].empty()) return "the seat has sent its seed";
    auto bytes = fair::FromHex(hex);
    if (!bytes || bytes->size() != fair::kClientSeedBytes) return "not 16 bytes of hex";
    reveal_.clientSeeds[seat] = std::move(*bytes);
    return std::nullopt;
}

int MatchDice::Roll(int seat, std::optional<int> scripted) {
    // Joined once, while the roll list is still empty; AcceptSeed refuses seeds from then on, so
    // the joined bytes stay the same for later dice.
    if (reveal_.rolls.empty()) joinedSeeds_ = fair::JoinClientSeeds(reveal_.clientSeeds);
    const int n = rolls() + 1;
    int die = scripted ? *scripted : fair::Die(reveal_.seed, joinedSeeds_, static_cast<std::uint32_t>(n));
    // Swaps in the opposite face, so a 2 becomes a 5. Rolls count from 1, so 0 never matches.
    if (n == tamperRoll_) die = 7 - die;
    reveal_.rolls.push_back({n, seat, die});
    return die;
}

std::string MatchDice::RevealJson() const { return fair::RevealJson(reveal_); }

}  // namespace vd::server
