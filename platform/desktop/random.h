#pragma once
// The two random sources. StdRandom serves game draws (fast, seeded once from the system);
// SecureRandom serves one-time passwords and identifiers: every value comes straight from the
// kernel's generator, and ranges are drawn by rejection so no value is likelier than another.

#include <cstdint>
#include <random>

#include "engine/device.h"

namespace vd {

class StdRandom final : public Random {
public:
    StdRandom();
    explicit StdRandom(std::uint64_t seed) : engine_(seed) {}
    int Range(int minInclusive, int maxExclusive) override;  // min when the range is empty
    float Value() override;

private:
    std::mt19937_64 engine_;
};

class SecureRandom final : public Random {
public:
    int Range(int minInclusive, int maxExclusive) override;  // min when the range is empty
    float Value() override;
    std::uint32_t Next32();
    void Fill(void* bytes, std::size_t size);  // aborts when the system has no random source
};

}  // namespace vd
