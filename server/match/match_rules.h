#pragma once
// The rules of a match, and nothing else: no I/O, no clock, no dice. A match object asks these
// what a roll allows and applies what its player chose.
//
// The game as played here:
//   - Every token starts on its seat's start cell (route index 0) and walks its seat's route
//     (routes/routes.h) to the finishing cell (route index 56). Any die moves any unfinished
//     token whose walk ends on or before the finishing cell; there is no bounce.
//   - A seat's score is the number of cells its tokens have walked: the sum of their route
//     indices. A move adds the cells walked; a capture takes the captured token's progress off
//     its owner's score.
//   - A token that ends its walk on a shared-track cell captures every token of the other seats
//     standing there, unless the cell is safe. Captured tokens go back to their start cell.
//     Safe cells: the four start cells and the four cells eight steps past them (9, 22, 35, 48).
//     Home columns belong to one seat, so nothing is captured there.
//   - A six, a capture or a finish gives the mover another roll. A six with no move allowed
//     still gives it.
//   - Ranking (RankOrder): players still in the match before those who went out; within each
//     group the higher score first, then the lower seat.
//
//   Board board(4);
//   if (board.CanMove(seat, token, die)) { Move m = board.Apply(seat, token, die); ... }

#include <array>
#include <vector>

#include "routes/routes.h"

namespace vd::server::rules {

inline constexpr int kSeats = routes::kSeats;
inline constexpr int kTokens = routes::kTokensPerSeat;
inline constexpr int kFinish = routes::kFinishIndex;
inline constexpr int kMaxCaptures = (kSeats - 1) * kTokens;

bool IsSafeCell(int cell);

struct Capture {
    int seat = 0;
    int token = 0;
    int from = 0;         // the captured token's route index
    int scoreBefore = 0;  // its owner's score before and after
    int scoreAfter = 0;
};

struct Move {
    int seat = 0;
    int token = 0;
    int die = 0;
    int from = 0;  // route indices
    int to = 0;
    int scoreBefore = 0;
    int scoreAfter = 0;
    std::array<Capture, kMaxCaptures> captures{};
    int captureCount = 0;
    bool finished = false;  // the token reached the finishing cell
    bool rollAgain = false;
};

// Where a token stands among the tokens on its cell, counted over every seat in play in the
// order (seat, token): `len` tokens share the cell, this one is number `index` (0-based).
struct Stack {
    int len = 1;
    int index = 0;
};

class Board {
public:
    explicit Board(int seats);  // seats 0 to seats - 1 take part, 2 to 4 of them

    int seats() const { return seats_; }
    int Place(int seat, int token) const { return places_[seat][token]; }
    const std::array<int, kTokens>& Places(int seat) const { return places_[seat]; }
    int Cell(int seat, int token) const { return routes::Cell(seat, places_[seat][token]); }
    int Score(int seat) const;
    int FinishedTokens(int seat) const;
    bool AllFinished(int seat) const { return FinishedTokens(seat) == kTokens; }

    // False for anything out of range as well as for a move the rules forbid.
    bool CanMove(int seat, int token, int die) const;
    bool AnyMove(int seat, int die) const;
    // Applies a move that CanMove allows; the caller checks first.
    Move Apply(int seat, int token, int die);
    // What the move would capture, without applying it.
    int CapturesOf(int seat, int token, int die) const;

    Stack StackOf(int seat, int token) const;
    // Sets a place directly, for restoring a position (and for tests). Out of range is ignored.
    void Set(int seat, int token, int routeIndex);

private:
    bool TakesPart(int seat) const { return seat >= 0 && seat < seats_; }

    int seats_;
    std::array<std::array<int, kTokens>, kSeats> places_{};
};

// One line of the final standings.
struct Standing {
    int seat = 0;
    int score = 0;
    bool out = false;
};
// The seats best first.
std::vector<int> RankOrder(std::vector<Standing> standings);

// The next seat after `current` in turn order that is still in play, or -1 when none is.
int NextSeat(int current, int seats, const std::array<bool, kSeats>& inPlay);

}  // namespace vd::server::rules
