// The derivation of the fair dice against answers worked out apart from this code (a few lines
// of Python's hashlib and hmac, as the README gives them), the check of a reveal, and the
// check of a whole recorded match, where a tampered roll, a reveal that hides a die and a
// commitment never kept each fail with their own message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fair/dice.h"
#include "fair/record_check.h"
#include "fair/reveal.h"

namespace vd::fair {
namespace {

using ::testing::HasSubstr;

// Checks the dice from the bottom up: hash and die derivation, hex reading, one reveal, its JSON
// form, and at last a whole recorded match. They share a fixed server seed, whose bytes count up
// from 0, and a fixed client seed, so the dice are the same on each run. HonestReveal derives a
// reveal that holds, SeenOf gives the dice a player would have been shown, and Recorded wraps both
// in match events. The failing cases start from such an honest reveal and spoil one thing.
Bytes Seed() {
    Bytes seed(kServerSeedBytes);
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
    return seed;
}
// FromHex gives an optional; it is unwrapped unchecked because the text is a valid constant.
const Bytes kClient = *FromHex("00112233445566778899aabbccddeeff");

TEST(FairDice, DiceFollowTheSeedsAsDocumented) {
    EXPECT_EQ(Hex(Sha256(Seed())), "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
    const struct {
        std::vector<Bytes> clients;
        std::vector<int> dice;  // rolls 1 to 12
    } kCases[] = {
        {{kClient}, {5, 5, 1, 3, 5, 6, 6, 1, 3, 1, 3, 4}},
        {{}, {3, 1, 6, 3, 3, 6, 5, 2, 1, 6, 3, 5}},
        {{kClient, Bytes(16, 0)}, {2, 1, 5, 4, 5, 1, 4, 6, 3, 4, 5, 3}},
        {{Bytes{}, kClient, Bytes{}}, {5, 5, 1, 3, 5, 6, 6, 1, 3, 1, 3, 4}},  // silent seats add nothing
    };
    for (const auto& c : kCases) {
        const Bytes joined = JoinClientSeeds(c.clients);
        std::vector<int> dice;
        // Rolls are numbered from 1, and a die is worked out from the two seeds and its number, so
        // any roll can be checked by itself.
        for (std::uint32_t n = 1; n <= 12; ++n) dice.push_back(Die(Seed(), joined, n));
        EXPECT_EQ(dice, c.dice) << c.clients.size() << " client seeds";
    }
}

TEST(FairDice, EveryFaceComesUpAboutEquallyOften) {
    // Indexed by face, so slot 0 stays unused.
    int count[7] = {};
    const Bytes joined = JoinClientSeeds(std::vector<Bytes>{kClient});
    constexpr int kRolls = 60000;
    for (std::uint32_t n = 1; n <= kRolls; ++n) ++count[Die(Seed(), joined, n)];
    // 10000 of each are expected, with a standard deviation of about 91. The seeds are fixed, so
    // the outcome does not vary between runs.
    for (int face = 1; face <= 6; ++face) EXPECT_NEAR(count[face], kRolls / 6, 400) << face;  // about 4.5 sigma
}

TEST(FairDice, HexReadsBothCasesAndRefusesTheRest) {
    EXPECT_EQ(FromHex("0aFf"), (Bytes{0x0a, 0xff}));
    // Empty text is a valid seed of no bytes, which differs from the refusals below.
    EXPECT_EQ(FromHex(""), Bytes{});
    // An odd number of digits leaves half a byte.
    EXPECT_FALSE(FromHex("abc"));
    EXPECT_FALSE(FromHex("0g"));
    // Some number parsers take a sign; here only hex digits count.
    EXPECT_FALSE(FromHex("+1"));
}

// Builds a reveal for two seats that take turns, roll 1 by seat 0 and roll 2 by seat 1. Only the
// first seat sent a seed. The dice come from Die itself, so the reveal agrees with its own seeds.
Reveal HonestReveal(int rolls) {
    Reveal r;
    r.seed = Seed();
    r.clientSeeds = {kClient, {}};
    const Bytes joined = JoinClientSeeds(r.clientSeeds);
    for (int n = 1; n <= rolls; ++n) r.rolls.push_back({n, (n - 1) % 2, Die(r.seed, joined, static_cast<std::uint32_t>(n))});
    return r;
}
std::vector<SeenDie> SeenOf(const Reveal& r) {
    std::vector<SeenDie> seen;
    for (const Roll& roll : r.rolls) seen.push_back({roll.seat, roll.value});
    return seen;
}

TEST(FairDice, TheRevealCheckNamesTheFirstThingThatDoesNotHold) {
    // Taken from the untouched seed, so a reveal with another seed no longer matches it.
    const std::string commit = Hex(Sha256(Seed()));
    const Reveal honest = HonestReveal(8);
    EXPECT_EQ(CheckReveal(commit, honest, kClient, SeenOf(honest)), std::nullopt);
    EXPECT_EQ(CheckReveal(commit, honest, {}, {}), std::nullopt) << "a client that sent no seed and saw nothing";

    struct Case {
        const char* what;
        // May change the reveal, the dice shown and the client's own seed, all of them copies made
        // for the case.
        std::function<void(Reveal&, std::vector<SeenDie>&, Bytes&)> spoil;
        const char* message;
    };
    // Messages count from 1, so rolls[3] is "roll 4". The changed roll becomes 7 less its value,
    // which is a different face because 7 is odd (2 becomes 5); the shown die is changed with it,
    // so only deriving the die again can tell. Where just the shown die changes, value % 6 + 1
    // moves to the next face, and 6 to 1.
    const Case kCases[] = {
        {"another seed", [](Reveal& r, auto&, auto&) { r.seed[0] ^= 1; }, "does not hash to the commitment"},
        {"own seed left out", [](Reveal& r, auto&, auto&) { r.clientSeeds[0] = {}; }, "seed is not among"},
        {"a roll changed", [](Reveal& r, auto& seen, auto&) { r.rolls[3].value = 7 - r.rolls[3].value; seen[3].value = r.rolls[3].value; },
         "roll 4 shows"},
        {"numbers skip", [](Reveal& r, auto&, auto&) { r.rolls[2].n = 9; }, "roll 3 is numbered 9"},
        {"a shown die differs", [](Reveal&, auto& seen, auto&) { seen[5].value = seen[5].value % 6 + 1; }, "die 6 was shown"},
        {"a shown die for another seat", [](Reveal&, auto& seen, auto&) { seen[1].seat = 3; }, "die 2 was shown"},
        {"a die hidden from the reveal", [](Reveal& r, auto&, auto&) { r.rolls.pop_back(); }, "showed 8 dice but the reveal lists 7"},
    };
    for (const Case& c : kCases) {
        Reveal r = honest;
        std::vector<SeenDie> seen = SeenOf(honest);
        Bytes own = kClient;
        c.spoil(r, seen, own);
        const auto why = CheckReveal(commit, r, own, seen);
        ASSERT_TRUE(why) << c.what;
        EXPECT_THAT(*why, HasSubstr(c.message)) << c.what;
    }
}

TEST(FairDice, ARevealReadsBackAsWrittenAndHostileOnesAreRefused) {
    const Reveal honest = HonestReveal(5);
    std::string why;
    const auto back = ParseReveal(RevealJson(honest), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->seed, honest.seed);
    EXPECT_EQ(back->clientSeeds, honest.clientSeeds);
    EXPECT_EQ(back->rolls, honest.rolls);

    // The longer texts carry a well-formed seed, so the refusal has to come from the rest: a
    // client seed of odd length, a seat out of range, a value given as text, or five client seeds.
    const char* kBad[] = {
        "", "[]", R"({"seed":"00"})",
        R"({"seed":"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f","clientSeeds":["abc"],"rolls":[]})",
        R"({"seed":"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f","clientSeeds":[],"rolls":[{"n":1,"seat":9,"value":3}]})",
        R"({"seed":"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f","clientSeeds":[],"rolls":[{"n":1,"seat":0,"value":"3"}]})",
        R"({"seed":"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f","clientSeeds":["","","","",""],"rolls":[]})",
    };
    for (const char* text : kBad) EXPECT_FALSE(ParseReveal(text, why)) << text;
}

// A recorded match: the commitment, two rolls shown by "CLICK" and "CLICKOUT", the reveal.
Record Recorded(const Reveal& reveal, bool withCommit = true, bool withReveal = true) {
    Record rec;
    // The record's header carries the player's own seed, the one the reveal must list.
    rec.header.seed = Hex(kClient);
    auto add = [&](std::string event, std::string data) { rec.events.push_back({0, std::move(event), std::move(data)}); };
    add("RoomConnected", R"({"room":3})");
    if (withCommit) add("FairCommit", R"({"match":"m3","commit":")" + Hex(Sha256(reveal.seed)) + R"("})");
    // The turn event names the seat, and the die then appears in two events, which have to agree
    // with each other and with the reveal.
    for (const Roll& r : reveal.rolls) {
        add("StartPlay2", R"({"currPlay":)" + std::to_string(r.seat) + "}");
        add("CLICK", R"({"diceRandom":)" + std::to_string(r.value) + "}");
        add("CLICKOUT", R"({"currPlay":)" + std::to_string(r.seat) + R"(,"diceRValue":)" + std::to_string(r.value) + "}");
        add("SelectDiceEnd", "{}");
    }
    if (withReveal) add("FairReveal", RevealJson(reveal));
    add("GameOver", "{}");
    return rec;
}

TEST(FairDice, ARecordedMatchIsCheckedFromItsEvents) {
    const Reveal honest = HonestReveal(6);
    DiceVerdict v = CheckRecordedDice(Recorded(honest));
    EXPECT_EQ(v.state, DiceVerdict::State::Verified) << v.failure;
    EXPECT_EQ(v.rolls, 6);
    // A match that promised nothing is a state of its own, not a failure; the next case promises
    // and does not reveal.
    EXPECT_EQ(CheckRecordedDice(Recorded(honest, false, false)).state, DiceVerdict::State::NoCommitment);

    v = CheckRecordedDice(Recorded(honest, true, false));
    EXPECT_EQ(v.state, DiceVerdict::State::Failed);
    EXPECT_THAT(v.failure, HasSubstr("without revealing"));

    Record shownTwice = Recorded(honest);
    // Events 0 to 2 are the room, the commitment and the first turn. The first die is a 5, so this
    // CLICK shows 6 while its CLICKOUT and the reveal still say 5.
    shownTwice.events[3].data = R"({"diceRandom":)" + std::to_string(honest.rolls[0].value % 6 + 1) + "}";  // the first CLICK
    v = CheckRecordedDice(shownTwice);
    EXPECT_EQ(v.state, DiceVerdict::State::Failed);
    EXPECT_THAT(v.failure, HasSubstr("die 1 was shown as"));
}

}  // namespace
}  // namespace vd::fair
