/*
 * Turns random bytes, digests and derived keys into text through one hex helper. HashPassword
 * packs the scheme, iteration count, salt and hash into one string; VerifyPassword takes it apart
 * and derives again with the values found there, so older hashes still verify after kIterations
 * changes. A failure of the random source or of the key derivation throws.
 */
#include "server/store/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace vd::server {
namespace {

constexpr int kIterations = 100'000;

std::string Hex(const unsigned char* data, std::size_t size) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

// The salt is fed in as its hex characters, not as the decoded bytes. Both callers do so, and
// changing it would make every stored hash fail.
std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return Hex(out, sizeof out);
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("the secure random source failed");
    return Hex(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

std::string HashPassword(std::string_view password) {
    const std::string salt = RandomHex(16);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + salt + "$" + Pbkdf2(password, salt, kIterations);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    constexpr std::string_view kScheme = "pbkdf2-sha256$";
    if (!stored.starts_with(kScheme)) return false;
    stored.remove_prefix(kScheme.size());
    const auto a = stored.find('$');
    // Searching from npos finds nothing, while npos + 1 would wrap round to 0 and search from the
    // start.
    const auto b = stored.find('$', a == std::string_view::npos ? a : a + 1);
    if (a == std::string_view::npos || b == std::string_view::npos) return false;
    int iterations = 0;
    for (char c : stored.substr(0, a)) {
        // The limit is tested before the next digit is added, so the value peaks at 100'000'009
        // and cannot overflow an int.
        if (c < '0' || c > '9' || iterations > 10'000'000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    if (iterations <= 0) return false;
    const std::string expected(stored.substr(b + 1));
    const std::string actual = Pbkdf2(password, stored.substr(a + 1, b - a - 1), iterations);
    // CRYPTO_memcmp takes the same time wherever the texts differ. It reads actual.size() bytes of
    // both, so the sizes must match first.
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

}  // namespace vd::server
