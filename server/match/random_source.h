#pragma once
// Where the server's chance comes from: bot delays, bot picks, and the seeds of the fair dice
// (match_dice.h), which are never scripted. The match asks this interface, so tests can script
// every draw, and every roll through ScriptedDie.

#include <cstdint>
#include <optional>
#include <span>

namespace vd::server {

// Fills `out` from the operating system's secure source; stops the program when there is none.
void SecureBytes(std::span<std::uint8_t> out);

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from lo to hi, both included, every value equally likely; lo when hi < lo.
    virtual int Uniform(int lo, int hi) = 0;
    // Tests only: a die that replaces the next one of the match's fair stream. Always nullopt
    // in play.
    virtual std::optional<int> ScriptedDie() { return std::nullopt; }
};

// The operating system's secure random bytes (getrandom), with rejection sampling so that no
// value is favoured. Dice decide money, so nothing predictable draws them.
class SecureRandom final : public RandomSource {
public:
    int Uniform(int lo, int hi) override;
};

}  // namespace vd::server
