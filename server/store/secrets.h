#pragma once
// Secrets the server makes or checks: random tokens from the system's secure source, one-way
// digests of tokens kept in the store, and password hashes (PBKDF2-HMAC-SHA256 with a salt of
// its own per password). None of these is ever logged.

#include <cstddef>
#include <string>
#include <string_view>

namespace vd::server {

// `bytes` random bytes from the secure source, as lower-case hex.
std::string RandomHex(std::size_t bytes);
// SHA-256 of `text` as lower-case hex.
std::string Sha256Hex(std::string_view text);

// "pbkdf2-sha256$ITERATIONS$SALT$HASH"; VerifyPassword reads that form back.
std::string HashPassword(std::string_view password);
bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace vd::server
