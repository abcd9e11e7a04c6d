// Boost.JSON stays in this file: the header hands out plain values.
#include "fair/record_check.h"

#include <boost/json.hpp>

#include "fair/reveal.h"

namespace vd::fair {
namespace json = boost::json;
namespace {

// A key read as the client's handlers read it: a number, or a number in a string.
long long NumberOf(const json::object& o, std::string_view key, long long fallback = -1) {
    const json::value* v = o.if_contains(key);
    if (!v) return fallback;
    if (v->is_int64()) return v->get_int64();
    if (v->is_string()) {
        const json::string& s = v->get_string();
        long long n = 0;
        // Twelve digits reach at most 999,999,999,999, so the sum below cannot overflow. A sign is
        // not a digit, so "-1" gives the fallback.
        if (s.empty() || s.size() > 12) return fallback;
        for (char c : s) {
            if (c < '0' || c > '9') return fallback;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return fallback;
}

// Numbers become text too, so a score sent as 120 or as "120" reads the same.
std::string TextOf(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_int64()) return std::to_string(v->get_int64());
    return {};
}

std::optional<json::object> ObjectOf(const RecordEvent& e) {
    boost::system::error_code ec;
    json::value v = json::parse(e.data, ec);
    if (ec || !v.is_object()) return std::nullopt;
    return std::move(v.get_object());
}

}  // namespace

// Walks the events once to collect the commitment, the dice shown and the reveal, and judges them
// after the loop. Only two different faces within one roll fail during the walk.
DiceVerdict CheckRecordedDice(const Record& record) {
    DiceVerdict verdict;
    auto fail = [&](std::string why) {
        verdict.state = DiceVerdict::State::Failed;
        verdict.failure = std::move(why);
        return verdict;
    };
    std::string commit;
    std::vector<SeenDie> seen;
    bool rollOpen = false;
    int turnSeat = 0;
    const RecordEvent* revealEvent = nullptr;
    for (const RecordEvent& e : record.events) {
        if (e.event == "FairCommit") {
            auto o = ObjectOf(e);
            commit = o ? TextOf(*o, "commit") : "";
            // A commitment that came but cannot be read must not pass for none at all. This
            // placeholder is not empty, and no hex digest can equal it.
            if (commit.empty()) commit = "(unreadable)";
        } else if (e.event == "StartPlay" || e.event == "StartPlay2" || e.event == "ReButtonEnable") {
            // An event without a usable currPlay leaves the turn where it was.
            if (auto o = ObjectOf(e)) turnSeat = static_cast<int>(NumberOf(*o, "currPlay", turnSeat));
        } else if (e.event == "SelectDiceEnd") {
            rollOpen = false;
        } else if (e.event == "CLICK" || e.event == "CLICKOUT") {
            auto o = ObjectOf(e);
            if (!o) continue;
            const bool out = e.event == "CLICKOUT";
            const int die = static_cast<int>(NumberOf(*o, out ? "diceRValue" : "diceRandom"));
            const int seat = out ? static_cast<int>(NumberOf(*o, "currPlay")) : turnSeat;
            // The first showing adds the die, later ones only confirm it. With the turn at seat 2,
            // a "CLICK" of 5 adds {2, 5}; a "CLICKOUT" of 5 with currPlay 3 then adds nothing but
            // moves the die to seat 3.
            if (!rollOpen) {
                seen.push_back({seat, die});
                rollOpen = true;
            } else if (seen.back().value != die) {
                if (!commit.empty())
                    return fail("die " + std::to_string(seen.size()) + " was shown as " + std::to_string(seen.back().value) +
                                " and as " + std::to_string(die));
            }
            if (out) seen.back().seat = seat;
        } else if (e.event == "FairReveal") {
            // Points into the record's own events, which stay unchanged during the check. If
            // several reveals came, the last one counts.
            revealEvent = &e;
        }
    }
    // The verdict is still in its default state, NoCommitment.
    if (commit.empty()) return verdict;
    if (!revealEvent) return fail("the match ended without revealing its dice");
    std::string why;
    const auto reveal = ParseReveal(revealEvent->data, why);
    if (!reveal) return fail("the reveal cannot be read: " + why);
    Bytes ownSeed;
    // With no seed in the header ownSeed stays empty, and CheckReveal then skips the search for
    // it.
    if (!record.header.seed.empty()) {
        auto bytes = FromHex(record.header.seed);
        if (!bytes) return fail("the record's own seed is not hex");
        ownSeed = std::move(*bytes);
    }
    if (auto failure = CheckReveal(commit, *reveal, ownSeed, seen)) return fail(std::move(*failure));
    verdict.state = DiceVerdict::State::Verified;
    verdict.rolls = static_cast<int>(reveal->rolls.size());
    return verdict;
}

RecordSummary Summarize(const Record& record) {
    RecordSummary s;
    s.started = record.header.started;
    s.match = record.header.match;
    int seat = -1, row = 0;
    for (const RecordEvent& e : record.events) {
        if (e.event != "RoomConnected" && e.event != "YOU" && e.event != "GameOverDetail") continue;
        auto o = ObjectOf(e);
        if (!o) continue;
        if (e.event == "RoomConnected") {
            s.room = NumberOf(*o, "room", 0);
        } else if (e.event == "YOU") {
            // "YOU" events for other accounts are passed over; the email tells which seat is the
            // record owner's.
            if (TextOf(*o, "email") != record.header.email) continue;
            seat = static_cast<int>(NumberOf(*o, "seat"));
            s.players = static_cast<int>(NumberOf(*o, "player_count", 0));
        } else {
            // The rank is the place among the result events in order of arrival. If they come for
            // seats 1, 2 and 0, a player at seat 2 gets rank 2.
            ++row;
            // Without the test for seat >= 0, an unknown seat (-1) would match a result whose seat
            // is missing, as NumberOf also gives -1. The test of rank keeps the first match.
            if (seat >= 0 && NumberOf(*o, "seat") == seat && s.rank == 0) {
                s.rank = row;
                s.score = TextOf(*o, "score");
            }
        }
    }
    s.dice = CheckRecordedDice(record);
    return s;
}

}  // namespace vd::fair
