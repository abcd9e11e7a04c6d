#pragma once
// The dice of one match, drawn so that players can check them (fair/dice.h has the
// derivation). The match makes one at its start: a secret seed from the secure source, whose
// commitment goes out as "FairCommit" before any die. Client seeds ("FairSeed") count only
// until the first roll; from then on every die is the next one of the stream, and every roll
// is kept for "FairReveal" at the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fair/reveal.h"

namespace vd::server {

class MatchDice {
public:
    // `seats` client seeds can come; `tamperRoll` (tests only, 0 off) shows the face 7 - d for
    // that roll's die, so that a client's check must catch a server that cheats.
    MatchDice(int seats, int tamperRoll = 0);

    // "FairCommit" for the match `matchId`.
    std::string CommitJson(std::string_view matchId) const;
    // Takes a seat's seed (32 hex characters); the reason when refused: after the first roll,
    // a second seed for the seat, or not 16 bytes of hex.
    std::optional<std::string_view> AcceptSeed(int seat, std::string_view hex);
    // The next die, rolled for `seat`. `scripted` (tests) stands in for the stream's die.
    int Roll(int seat, std::optional<int> scripted = std::nullopt);
    // "FairReveal": the seed, the client seeds and every roll so far.
    std::string RevealJson() const;

    int rolls() const { return static_cast<int>(reveal_.rolls.size()); }

private:
    fair::Reveal reveal_;
    fair::Bytes joinedSeeds_;  // fixed at the first roll
    int tamperRoll_;
};

}  // namespace vd::server
