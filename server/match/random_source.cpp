#include "server/match/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "engine/log.h"

namespace vd::server {
namespace {

std::uint32_t SecureWord() {
    std::uint32_t word = 0;
    SecureBytes({reinterpret_cast<std::uint8_t*>(&word), sizeof word});
    return word;
}

}  // namespace

void SecureBytes(std::span<std::uint8_t> out) {
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::getrandom(out.data() + got, out.size() - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            // No secure source means no fair dice: stop rather than play on with a weak one.
            vd::log::Error("server: the system's secure random source failed");
            std::abort();
        }
    }
}

int SecureRandom::Uniform(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
    // The largest multiple of span that fits in 32 bits; words at or above it are drawn again.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    for (;;) {
        const std::uint64_t word = SecureWord();
        if (word < limit) return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(word % span));
    }
}

}  // namespace vd::server
