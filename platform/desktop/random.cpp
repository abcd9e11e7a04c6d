/*
 * Draws random integers and unit floats from two generators. StdRandom seeds a Mersenne Twister
 * once and draws from that state, while SecureRandom keeps no state and takes fresh kernel bytes
 * through Fill on each draw. Both reduce their bits to 24 and share UnitFromBits for floats.
 */
#include "platform/desktop/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/log.h"

namespace vd {

namespace {

// 24 random bits over 2^24 − 1: every float of the grid 0, 1/(2^24 − 1), …, 1 exactly, both
// ends included, as Random::Value promises.
float UnitFromBits(std::uint32_t bits24) { return static_cast<float>(bits24) / 16777215.0f; }

bool ReadUrandom(void* bytes, std::size_t size) {
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto* p = static_cast<unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    close(fd);
    return true;
}

}  // namespace

StdRandom::StdRandom() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    engine_.seed(seed);
}

int StdRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<std::int64_t> d(minInclusive, std::int64_t{maxExclusive} - 1);
    return static_cast<int>(d(engine_));
}

// Shifting a 64-bit draw by 40 leaves its top 24 bits, the range UnitFromBits expects.
float StdRandom::Value() { return UnitFromBits(static_cast<std::uint32_t>(engine_() >> 40)); }

void SecureRandom::Fill(void* bytes, std::size_t size) {
    auto* p = static_cast<unsigned char*>(bytes);
    while (size > 0) {
        // getrandom may deliver fewer bytes than asked, so p and size track the part still
        // unfilled. After an error the fallback below continues from there and keeps what has
        // already been written.
        const ssize_t n = getrandom(p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    if (size == 0) return;
    if (ReadUrandom(p, size)) return;  // kernels without getrandom(2)
    // Going on would hand out guessable codes.
    log::Error("secure random: the system gave no random bytes");
    std::abort();
}

std::uint32_t SecureRandom::Next32() {
    std::uint32_t v = 0;
    Fill(&v, sizeof v);
    return v;
}

int SecureRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = std::uint64_t(std::int64_t{maxExclusive} - minInclusive);  // 1 .. 2^32 − 1
    // Accept only values below the largest multiple of span that fits in 32 bits; the rest
    // would make the low values likelier.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t v;
    // With a span of 10, 2^32 % 10 is 6 and limit is 4294967290, so the six highest values are
    // drawn again and each remainder is left with 429496729 values. A span that is a power of two
    // rejects nothing.
    do {
        v = Next32();
    } while (v >= limit);
    return static_cast<int>(std::int64_t{minInclusive} + static_cast<std::int64_t>(v % span));
}

float SecureRandom::Value() { return UnitFromBits(Next32() >> 8); }

}  // namespace vd
