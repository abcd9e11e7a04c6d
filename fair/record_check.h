#pragma once
// What a match record says, read back: the dice check over its events (the same check the
// client makes when "FairReveal" arrives, and again after a replay) and the line the player's
// list of recent matches shows.
//
// The dice seen: every "CLICK" and "CLICKOUT" shows the die of the roll under way; a roll opens
// at the first of them after the match's start or a "SelectDiceEnd" (which closes every roll),
// and the roll's seat is "CLICKOUT"'s currPlay (for a "CLICK", the seat whose turn began last).
// Every showing of one roll must show the same die.

#include <string>

#include "fair/record.h"

namespace vd::fair {

struct DiceVerdict {
    enum class State { NoCommitment, Verified, Failed };
    State state = State::NoCommitment;
    std::string failure;  // Failed: the first mismatch
    int rolls = 0;        // Verified: how many rolls checked
};

// Checks the record's dice from its "FairCommit", the dice it shows and its "FairReveal", with
// the header's seed as the player's own. NoCommitment when no "FairCommit" came; Failed when a
// commitment came and the reveal is missing, unreadable or does not hold.
DiceVerdict CheckRecordedDice(const Record& record);

struct RecordSummary {
    long long started = 0;
    std::string match;
    long long room = 0;
    int players = 0;   // "YOU"'s player_count
    int rank = 0;      // 1 for the winner; 0 when the player's seat is not among the results
    std::string score;
    DiceVerdict dice;
};

RecordSummary Summarize(const Record& record);

}  // namespace vd::fair
