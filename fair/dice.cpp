/*
 * Derives each die from an HMAC keyed by the server's seed, and supplies the hashing and hex
 * conversion that the commitment and its check are built on. Die lays out the message from the
 * joined client seeds, the roll number and a block counter, then turns the first acceptable byte
 * of the hash into a face. No state is kept between calls, so equal arguments give equal results
 * in any order of calls.
 */
#include "fair/dice.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace vd::fair {
namespace {

constexpr std::uint8_t kAccepted = 252;  // 42 * 6: bytes at or above it would favour 1 to 4

void PutBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Digest Sha256(std::span<const std::uint8_t> data) {
    Digest out{};
    ::SHA256(data.data(), data.size(), out.data());
    return out;
}

Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Digest out{};
    unsigned int length = 0;
    ::HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), out.data(), &length);
    return out;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// Empty text is valid and gives empty bytes, not nullopt; a caller that needs a certain length has
// to check it.
std::optional<Bytes> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    Bytes out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

Bytes JoinClientSeeds(std::span<const Bytes> seeds) {
    Bytes out;
    for (const Bytes& seed : seeds) out.insert(out.end(), seed.begin(), seed.end());
    return out;
}

int Die(std::span<const std::uint8_t> serverSeed, std::span<const std::uint8_t> clientSeeds, std::uint32_t n) {
    Bytes message(clientSeeds.begin(), clientSeeds.end());
    const std::size_t counters = message.size();
    for (std::uint32_t block = 0;; ++block) {
        // Cuts off the previous block's counters, so each block's message differs only in its last
        // four bytes.
        message.resize(counters);
        PutBigEndian(message, n);
        PutBigEndian(message, block);
        // A byte of 253 is passed over; a byte of 100 gives 1 + 100 % 6 = 5.
        for (std::uint8_t b : HmacSha256(serverSeed, message))
            if (b < kAccepted) return 1 + b % 6;
    }
}

}  // namespace vd::fair
