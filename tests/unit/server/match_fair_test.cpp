// The fair dice of a match and the stream it keeps: the commitment before any die, the seeds
// the clients add until the first roll, the reveal that a client's check accepts (and that
// catches the tampering switch), and the stream whose export is the player's record.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "fair/record.h"
#include "fair/reveal.h"
#include "server/match/match.h"
#include "unit/server/match_fixture.h"

namespace vd::server {
namespace {

using namespace std::chrono_literals;
using test::Args;
using test::Person;

// Plays a two-person match to its end on the match's own dice and then repeats the check a client
// can make. PlayToTheEnd drives the match; CommitTo, SeenBy and RevealTo afterwards pick the
// commitment, the dice and the reveal out of the messages recorded for one connection.
// fair::CheckReveal puts these together with the client's own seed and returns nothing when they
// agree, or the reason when they do not. Settings must be changed before the match is built, since
// they are passed to it then.
constexpr ConnectionId kAnna = 1, kBen = 2;
// Sixteen bytes as 32 hex digits, in lower case because the tests compare it with the text that
// fair::Hex gives.
constexpr std::string_view kAnnaSeed = "00112233445566778899aabbccddeeff";

class MatchFairTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback writes into this fixture, so TearDown has to remove it before the fixture
        // is gone.
        vd::log::SetCapture([this](std::string_view, std::string_view line) { log_.emplace_back(line); });
        // With an empty script this makes ScriptedDie return nothing, and the match then draws
        // from its fair stream.
        random_.fairStream = true;
        settings_.durationSeconds = 30;  // the clock ends the match after a few turns
    }
    void TearDown() override { vd::log::SetCapture(nullptr); }

    // Anna and Ben; Anna's client sends its seed, Ben's none. The turns run out on their own
    // (each person rolls and moves what it can) until the clock ends the match.
    void PlayToTheEnd() {
        MatchSetup setup;
        setup.id = "m9";
        setup.room = 5;
        setup.seats = {Person(kAnna, "anna@v", "Anna"), Person(kBen, "ben@v", "Ben")};
        match_ = std::make_shared<Match>(std::move(setup), settings_, link_, random_, services_, [](Match&) {});
        match_->Start();
        // The seed has to arrive before the first roll, so it is sent right after the start.
        match_->OnClientSeed(kAnna, kAnnaSeed);
        // Both people answer, so the match need not wait out answerWait and the start pause alone
        // leads to the first turn.
        match_->OnRoomAnswer(kAnna, "anna@v", "");
        match_->OnRoomAnswer(kBen, "ben@v", "");
        link_.Advance(settings_.pacing.startPause);
        // A turn can pass to the other person at any step, so the mover is looked up afresh. The
        // limit of 400 steps of one second is far above the 30-second match and merely keeps a
        // match that never ends from hanging the test.
        for (int step = 0; step < 400 && !match_->over(); ++step) {
            const ConnectionId mover = match_->ConnectionOf(match_->current());
            match_->OnRoll(mover);
            // Sent after the first roll on purpose: the match must refuse it and leave Ben's seed
            // empty in the reveal.
            if (step == 0) match_->OnClientSeed(kBen, "ffeeddccbbaa99887766554433221100");
            // The loop does not know which tokens can move, so it offers all four, numbered from
            // 1, and lets the match turn down those that do not fit.
            for (int token = 1; token <= 4; ++token) match_->OnChoose(mover, token);
            link_.Advance(1s);
        }
        ASSERT_TRUE(match_->over());
    }
    // Every die Anna saw, one per roll: a "CLICKOUT" stands for its roll ("CLICK" carries the
    // same die just before it).
    std::vector<fair::SeenDie> SeenBy(ConnectionId c) const {
        std::vector<fair::SeenDie> seen;
        for (const auto& e : link_.Named(c, "CLICKOUT")) {
            const auto a = Args(e.data);
            seen.push_back({a.Int("currPlay"), a.Int("diceRValue")});
        }
        return seen;
    }
    fair::Reveal RevealTo(ConnectionId c) const {
        const auto reveals = link_.Named(c, "FairReveal");
        EXPECT_EQ(reveals.size(), 1u);
        std::string why;
        // With no reveal recorded, the empty text fails to parse and the caller gets an empty
        // reveal, so the test reports a failure instead of reading past the list.
        auto reveal = fair::ParseReveal(reveals.empty() ? "" : reveals[0].data, why);
        EXPECT_TRUE(reveal) << why;
        return reveal.value_or(fair::Reveal{});
    }
    // at(0) throws when no commitment was sent, which fails the test at this point.
    std::string CommitTo(ConnectionId c) const { return Args(link_.Named(c, "FairCommit").at(0).data).String("commit"); }
    bool Logged(std::string_view part) const {
        return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    MatchSettings settings_ = test::TestSettings();
    test::ManualLink link_;
    test::ScriptedRandom random_;
    test::MemoryServices services_;
    // Declared after the link, the dice and the services, so it is destroyed before them.
    std::shared_ptr<Match> match_;
    std::vector<std::string> log_;
};

TEST_F(MatchFairTest, TheRevealFollowsTheCommitmentAndEveryDieShown) {
    PlayToTheEnd();
    const auto names = link_.NamesTo(kAnna);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[1], "FairCommit") << "the commitment comes with the room, before any die";
    EXPECT_EQ(Args(link_.Named(kAnna, "FairCommit")[0].data).String("match"), "m9");
    EXPECT_EQ(names.back(), "GameOver");
    EXPECT_EQ(names[names.size() - 2], "FairReveal");

    const fair::Reveal reveal = RevealTo(kAnna);
    // There is one entry per seat, in seat order; a seat without an accepted seed has an empty
    // one.
    ASSERT_EQ(reveal.clientSeeds.size(), 2u);
    EXPECT_EQ(fair::Hex(reveal.clientSeeds[0]), kAnnaSeed);
    EXPECT_TRUE(reveal.clientSeeds[1].empty()) << "Ben's seed came after the first roll";
    EXPECT_TRUE(Logged("refused FairSeed from connection 2: the first die is already rolled"));
    const auto seen = SeenBy(kAnna);
    // Guards against an empty success: the check below would mean little if hardly any dice had
    // been rolled.
    EXPECT_GE(seen.size(), 3u);
    EXPECT_EQ(reveal.rolls.size(), seen.size());
    // Uses Anna's own copy of her seed and the dice she was shown, not just what the reveal says
    // about them.
    EXPECT_EQ(fair::CheckReveal(CommitTo(kAnna), reveal, *fair::FromHex(kAnnaSeed), seen), std::nullopt);
    EXPECT_EQ(RevealTo(kBen).rolls, reveal.rolls) << "both people get the same reveal";
}

TEST_F(MatchFairTest, SeedsThatAreNotSixteenBytesOfHexOrASecondOneAreRefused) {
    MatchSetup setup;
    setup.id = "m9";
    setup.seats = {Person(kAnna, "anna@v", "Anna"), Person(kBen, "ben@v", "Ben")};
    match_ = std::make_shared<Match>(std::move(setup), settings_, link_, random_, services_, [](Match&) {});
    match_->Start();
    // The order counts. The two malformed seeds must not use up Anna's one chance, so her proper
    // seed is accepted third; only then is a well-formed one refused as her second. "0011" is too
    // short, while the "zz" seed has the right length but the wrong digits.
    const struct {
        ConnectionId from;
        std::string_view seed;
        std::string_view refusal;  // empty: accepted
    } kCases[] = {
        {kAnna, "0011", "not 16 bytes of hex"},
        {kAnna, "zz112233445566778899aabbccddeeff", "not 16 bytes of hex"},
        {kAnna, kAnnaSeed, ""},
        {kAnna, "ffeeddccbbaa99887766554433221100", "the seat has sent its seed"},
        {9, kAnnaSeed, "not seated at this table"},
    };
    for (const auto& c : kCases) {
        // Cleared for each case, so a refusal found below belongs to this seed and an accepted
        // seed can be told by silence.
        log_.clear();
        match_->OnClientSeed(c.from, c.seed);
        if (c.refusal.empty()) EXPECT_TRUE(log_.empty()) << c.seed;
        else EXPECT_TRUE(Logged(c.refusal)) << c.seed;
    }
}

TEST_F(MatchFairTest, ATamperedRollFailsTheCheckAtThatRoll) {
    // The failure must name the same roll number as set here, so the check finds the place and not
    // merely a mismatch somewhere.
    settings_.pacing.tamperRoll = 2;
    PlayToTheEnd();
    const auto why = fair::CheckReveal(CommitTo(kAnna), RevealTo(kAnna), *fair::FromHex(kAnnaSeed), SeenBy(kAnna));
    ASSERT_TRUE(why);
    EXPECT_THAT(*why, ::testing::StartsWith("roll 2 shows"));
}

TEST_F(MatchFairTest, TheKeptStreamExportsAsWhatThePlayerReceived) {
    PlayToTheEnd();
    ASSERT_EQ(services_.streams.count("m9"), 1u);
    std::string why;
    const auto text = ExportRecord("m9", services_.streams["m9"], 1766000000, why);
    ASSERT_TRUE(text) << why;
    const auto record = fair::ParseRecord(*text, why);
    ASSERT_TRUE(record) << why;
    EXPECT_EQ(record->header.match, "m9");
    // The exported record is Anna's, with the seed that she sent; Ben has none to show.
    EXPECT_EQ(record->header.email, "anna@v");
    EXPECT_EQ(record->header.seed, kAnnaSeed);

    // Compares names and data as ordered pairs, so a missing, extra, reordered or altered message
    // makes the lists differ.
    std::vector<std::pair<std::string, std::string>> received, exported;
    for (const auto& e : link_.To(kAnna)) received.emplace_back(e.name, e.data);
    for (const auto& e : record->events) exported.emplace_back(e.event, e.data);
    ASSERT_EQ(received.back().first, "GameOver") << "nothing after the match for an unpaid player";
    EXPECT_EQ(exported, received);
}

}  // namespace
}  // namespace vd::server
