#pragma once
// Where the server's chance comes from: dice, bot delays, bot picks. The match asks this
// interface, so tests can script every roll.

namespace vd::server {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from lo to hi, both included, every value equally likely; lo when hi < lo.
    virtual int Uniform(int lo, int hi) = 0;
};

// The operating system's secure random bytes (getrandom), with rejection sampling so that no
// value is favoured. Dice decide money, so nothing predictable draws them.
class SecureRandom final : public RandomSource {
public:
    int Uniform(int lo, int hi) override;
};

}  // namespace vd::server
