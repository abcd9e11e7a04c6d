#pragma once
// Token walks and captures: a moved token walks cell by cell along its route with its seat's
// score counting up, and a captured one walks back to its start cell. The server sends where
// each walk starts and ends; the client only moves between cells and sends nothing back.
//
// A walk is one sequence whose steps follow each other in the frame the previous one ends, so
// that a running walk costs no allocation. Walks are not queued and cannot be cancelled: a new
// one starts at once beside those that run, and the reset leaves them running.

#include <string_view>

#include "core/ludo_context.h"
#include "match/board.h"

namespace vd {

class Movement {
public:
    Movement(LudoContext& ctx, Board& board) : ctx_(ctx), board_(board) {}

    void OnMoveDiceConnected(const net::JsonArgs& data);
    void OnCutDiceConnected(const net::JsonArgs& data);

    // Walks token `diceSelectValue` of seat `currPlay` forward from route index `startPos`,
    // one cell at least, until it reaches `endPos`; the score text counts up from `lScore` and
    // ends on `score`.
    void MoveDicePos(int startPos, int endPos, int currPlay, int diceSelectValue, int score, int lScore);
    // Walks a captured token back from `startPos` to its start cell.
    void CutDicePos(int startPos, int lSeat, int diceSelectValue);
    // Puts a captured token straight onto its start cell and shows the seat's score.
    void CutDicePos2(int lSeat, int diceSelectValue, std::string_view score);
    // Starts or stops the finishing celebration, whichever it is not doing.
    void setWinAnim();

    // Set while the first step of a walk-back runs: a capture reported meanwhile is not
    // animated but put on its start cell at once.
    bool cutDiceMoveChe = false;

private:
    Sequence ForwardWalk(int r, int end, int seat, int token, int finalScore, int runningScore);
    Sequence WalkBack(int r, int seat, int token);

    LudoContext& ctx_;
    Board& board_;
};

}  // namespace vd
