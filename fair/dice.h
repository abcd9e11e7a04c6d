#pragma once
// fair/: the dice a player can check. The server commits to a secret seed before the first roll
// (SHA-256 of it, sent as "FairCommit"), the players' clients add seeds of their own
// ("FairSeed"), and every die of the match follows from the seeds and the roll's number, so
// the server cannot choose an outcome once it has committed. At the end "FairReveal" shows the
// seed and every roll, and anyone can derive them again.
//
// The derivation (the README repeats it for players who check a match themselves):
//   key     = the server's seed, 32 bytes
//   message = the client seeds of the seats in seat order, 16 bytes each (a seat that sent
//             none, a bot's seat included, adds nothing), then the roll's number n (1 for the
//             match's first die) as 4 bytes big-endian, then a block number j as 4 bytes
//             big-endian, starting at 0
//   H       = HMAC-SHA256(key, message)
//   die     = 1 + (b mod 6) for the first byte b of H that is below 252; when all 32 bytes are
//             252 or more, the next block j + 1 is drawn the same way
// 252 is the largest multiple of 6 a byte can hold, so every face is equally likely.
//
// Rules for fair/: pure functions and plain values, no I/O, nothing of the client's or the
// server's own; both sides link it, so the two can never derive a die differently.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd::fair {

inline constexpr std::size_t kServerSeedBytes = 32;
inline constexpr std::size_t kClientSeedBytes = 16;

using Bytes = std::vector<std::uint8_t>;
using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::span<const std::uint8_t> data);
Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// Lower-case hex of `bytes`.
std::string Hex(std::span<const std::uint8_t> bytes);
// The bytes of lower- or upper-case hex text; nullopt for an odd length or any other character.
std::optional<Bytes> FromHex(std::string_view hex);

// The client seeds' part of every message: the seeds in seat order, each already 16 bytes or
// empty.
Bytes JoinClientSeeds(std::span<const Bytes> seeds);

// The die of roll `n` (1, 2, ...) from the server's seed and the joined client seeds.
int Die(std::span<const std::uint8_t> serverSeed, std::span<const std::uint8_t> clientSeeds, std::uint32_t n);

}  // namespace vd::fair
