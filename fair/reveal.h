#pragma once
// What "FairReveal" carries, its JSON both ways, and the check a player's client makes of it.
//
//   {"seed":"<64 hex>","clientSeeds":["<32 hex>" or "" per seat, in seat order],
//    "rolls":[{"n":1,"seat":0,"value":4}, ...]}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fair/dice.h"

namespace vd::fair {

struct Roll {
    int n = 0;
    int seat = 0;
    int value = 0;
    bool operator==(const Roll&) const = default;
};

struct Reveal {
    Bytes seed;
    std::vector<Bytes> clientSeeds;  // one per seat, empty for a seat that sent none
    std::vector<Roll> rolls;
};

// More rolls than any match of the longest clock could hold; a reveal past it is refused.
inline constexpr std::size_t kMaxRolls = 20000;

std::string CommitJson(std::string_view match, std::span<const std::uint8_t> seed);
std::string RevealJson(const Reveal& reveal);
// nullopt with `why` set for anything but the shape above with hex of the right lengths.
std::optional<Reveal> ParseReveal(std::string_view text, std::string& why);

// A die as the client saw it arrive: whose roll and its face.
struct SeenDie {
    int seat = 0;
    int value = 0;
};

// The first thing that does not hold, or nullopt when the match's dice check out: the seed
// hashes to `commitHex`; `ownSeed`, when the client sent one, is among the client seeds; every
// roll follows from the seeds and its number (numbered 1, 2, ... in order); every die seen
// stands at its place in the list.
std::optional<std::string> CheckReveal(std::string_view commitHex, const Reveal& reveal, const Bytes& ownSeed,
                                       const std::vector<SeenDie>& seen);

}  // namespace vd::fair
