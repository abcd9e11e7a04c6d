// Boost.JSON stays in this file: the header hands out plain values.
#include "fair/reveal.h"

#include <boost/json.hpp>

namespace vd::fair {
namespace json = boost::json;
namespace {

// Accepts a null pointer, so the result of if_contains can be passed straight in. The length is in
// bytes: 32 of them are 64 characters of hex.
std::optional<Bytes> HexOfLength(const json::value* v, std::size_t bytes) {
    if (!v || !v->is_string()) return std::nullopt;
    const json::string& s = v->get_string();
    auto out = FromHex(std::string_view(s.data(), s.size()));
    if (!out || out->size() != bytes) return std::nullopt;
    return out;
}

std::optional<int> SmallInt(const json::object& o, std::string_view key, int lo, int hi) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_int64()) return std::nullopt;
    const std::int64_t n = v->get_int64();
    // Compared as 64 bits before narrowing. Cast first, 4294967297 would typically become 1 and
    // slip into the range.
    if (n < lo || n > hi) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

std::string CommitJson(std::string_view match, std::span<const std::uint8_t> seed) {
    // The hash covers the seed's raw bytes, not its hex text; CheckReveal hashes the same bytes.
    const Digest digest = Sha256(seed);
    return json::serialize(json::object{{"match", match}, {"commit", Hex(digest)}});
}

std::string RevealJson(const Reveal& reveal) {
    json::array seeds;
    // An empty seed becomes "", which holds the seat's place in the list.
    for (const Bytes& s : reveal.clientSeeds) seeds.emplace_back(Hex(s));
    json::array rolls;
    rolls.reserve(reveal.rolls.size());
    for (const Roll& r : reveal.rolls) rolls.emplace_back(json::object{{"n", r.n}, {"seat", r.seat}, {"value", r.value}});
    return json::serialize(json::object{{"seed", Hex(reveal.seed)}, {"clientSeeds", std::move(seeds)}, {"rolls", std::move(rolls)}});
}

// Settles shape, lengths and ranges only. Whether the seeds and rolls agree with each other and
// with the commitment is left to CheckReveal.
std::optional<Reveal> ParseReveal(std::string_view text, std::string& why) {
    auto fail = [&](std::string message) -> std::optional<Reveal> {
        why = std::move(message);
        return std::nullopt;
    };
    boost::system::error_code ec;
    const json::value doc = json::parse(text, ec);
    if (ec || !doc.is_object()) return fail("not a JSON object");
    const json::object& o = doc.get_object();
    Reveal reveal;
    auto seed = HexOfLength(o.if_contains("seed"), kServerSeedBytes);
    if (!seed) return fail("seed is not 32 bytes of hex");
    reveal.seed = std::move(*seed);

    const json::value* seeds = o.if_contains("clientSeeds");
    if (!seeds || !seeds->is_array() || seeds->get_array().size() > 4) return fail("clientSeeds is not a list of up to 4");
    for (const json::value& s : seeds->get_array()) {
        // "" stands for a seat that sent no seed. It needs its own branch because HexOfLength
        // would refuse it for having 0 bytes instead of 16.
        if (s.is_string() && s.get_string().empty()) {
            reveal.clientSeeds.emplace_back();
            continue;
        }
        auto bytes = HexOfLength(&s, kClientSeedBytes);
        if (!bytes) return fail("a client seed is not 16 bytes of hex");
        reveal.clientSeeds.push_back(std::move(*bytes));
    }

    const json::value* rolls = o.if_contains("rolls");
    if (!rolls || !rolls->is_array()) return fail("rolls is not a list");
    if (rolls->get_array().size() > kMaxRolls) return fail("more rolls than a match can hold");
    for (const json::value& r : rolls->get_array()) {
        if (!r.is_object()) return fail("a roll is not an object");
        // Any number in range passes here, repeated or out of order; CheckReveal tests the
        // sequence.
        const auto n = SmallInt(r.get_object(), "n", 1, static_cast<int>(kMaxRolls));
        const auto seat = SmallInt(r.get_object(), "seat", 0, 3);
        const auto value = SmallInt(r.get_object(), "value", 1, 6);
        if (!n || !seat || !value) return fail("a roll without n, seat or value in range");
        reveal.rolls.push_back({*n, *seat, *value});
    }
    return reveal;
}

std::optional<std::string> CheckReveal(std::string_view commitHex, const Reveal& reveal, const Bytes& ownSeed,
                                       const std::vector<SeenDie>& seen) {
    // Hex writes lower case and the comparison is exact, so the commitment must be in lower case
    // too. This comes first because every later step builds on the revealed seed.
    if (Hex(Sha256(reveal.seed)) != commitHex) return "the seed does not hash to the commitment";
    if (!ownSeed.empty()) {
        bool found = false;
        // The caller does not say which seat is its own, so a match at any seat will do.
        for (const Bytes& s : reveal.clientSeeds) found = found || s == ownSeed;
        if (!found) return "this client's seed is not among the client seeds";
    }
    // The client seeds' part is the same for every roll, so it is joined once.
    const Bytes joined = JoinClientSeeds(reveal.clientSeeds);
    for (std::size_t i = 0; i < reveal.rolls.size(); ++i) {
        const Roll& r = reveal.rolls[i];
        const std::string at = "roll " + std::to_string(i + 1);
        // Numbers must run without gaps or repeats: a list numbered 1, 2, 2 fails with "roll 3 is
        // numbered 2". Since the number goes into the hash, this also ties each die to its place.
        if (r.n != static_cast<int>(i + 1)) return at + " is numbered " + std::to_string(r.n);
        const int die = Die(reveal.seed, joined, static_cast<std::uint32_t>(r.n));
        if (die != r.value)
            return at + " shows " + std::to_string(r.value) + " but the seeds give " + std::to_string(die);
    }
    // Has to come before the loop below, which uses positions in seen to index the rolls. Fewer
    // dice seen than revealed is accepted, and the extra rolls have already been checked against
    // the seeds.
    if (seen.size() > reveal.rolls.size())
        return "the match showed " + std::to_string(seen.size()) + " dice but the reveal lists " +
               std::to_string(reveal.rolls.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Roll& r = reveal.rolls[i];
        // Dice are paired by position, so one missed in the middle shifts all later ones. The seat
        // counts as much as the face: a 4 shown for seat 1 does not match a 4 listed for seat 2.
        if (seen[i].seat != r.seat || seen[i].value != r.value)
            return "die " + std::to_string(i + 1) + " was shown as " + std::to_string(seen[i].value) + " for seat " +
                   std::to_string(seen[i].seat) + " but the reveal lists " + std::to_string(r.value) + " for seat " +
                   std::to_string(r.seat);
    }
    return std::nullopt;
}

}  // namespace vd::fair
