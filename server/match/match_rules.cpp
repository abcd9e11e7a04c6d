/*
 * Works on route indices, from 0 at a token's start to kFinish, and turns them into cells only
 * where tokens can meet. CanMove holds the range checks that AnyMove and CapturesOf lean on, while
 * Apply checks nothing and relies on its caller having asked. Scores are summed from the places on
 * demand, so there is no stored total to keep in step.
 */
#include "server/match/match_rules.h"

#include <algorithm>

namespace vd::server::rules {
bool IsSafeCell(int cell) { return routes::IsSafeCell(cell); }

// A count outside the range is pulled into it, so a board for one seat gets two.
Board::Board(int seats) : seats_(std::clamp(seats, 2, kSeats)) {}

int Board::Score(int seat) const {
    if (!TakesPart(seat)) return 0;
    int sum = 0;
    for (int place : places_[seat]) sum += place;
    return sum;
}

int Board::FinishedTokens(int seat) const {
    if (!TakesPart(seat)) return 0;
    return static_cast<int>(std::count(places_[seat].begin(), places_[seat].end(), kFinish));
}

bool Board::CanMove(int seat, int token, int die) const {
    if (!TakesPart(seat) || !routes::ValidToken(token) || die < 1 || die > 6) return false;
    const int place = places_[seat][token];
    // The finish must be hit exactly or not reached: with kFinish at 56, a token on 52 may take a
    // 4 but not a 5.
    return place != kFinish && place + die <= kFinish;
}

bool Board::AnyMove(int seat, int die) const {
    for (int token = 0; token < kTokens; ++token)
        if (CanMove(seat, token, die)) return true;
    return false;
}

int Board::CapturesOf(int seat, int token, int die) const {
    if (!CanMove(seat, token, die)) return 0;
    const int cell = routes::Cell(seat, places_[seat][token] + die);
    // Cells from kTrackCells up are off the shared track, where seats never meet; Apply makes the
    // same test, so the forecast and the real move agree.
    if (cell >= routes::kTrackCells || IsSafeCell(cell)) return 0;
    int count = 0;
    for (int other = 0; other < seats_; ++other) {
        if (other == seat) continue;
        for (int t = 0; t < kTokens; ++t) count += Cell(other, t) == cell;
    }
    return count;
}

Move Board::Apply(int seat, int token, int die) {
    Move m;
    m.seat = seat;
    m.token = token;
    m.die = die;
    m.from = places_[seat][token];
    m.to = m.from + die;
    // Has to be read before the place changes, since Score sums the live places. A token going
    // from 10 to 14 with the seat's others at 0 gives 10 before and 14 after.
    m.scoreBefore = Score(seat);
    places_[seat][token] = m.to;
    m.scoreAfter = Score(seat);
    m.finished = m.to == kFinish;

    const int cell = routes::Cell(seat, m.to);
    if (cell < routes::kTrackCells && !IsSafeCell(cell)) {
        for (int other = 0; other < seats_; ++other) {
            if (other == seat) continue;
            for (int t = 0; t < kTokens; ++t) {
                if (Cell(other, t) != cell) continue;
                // The index stays inside the array: each token of another seat is visited once,
                // and kMaxCaptures has room for all of them at a full table.
                Capture& c = m.captures[m.captureCount++];
                c.seat = other;
                c.token = t;
                c.from = places_[other][t];
                c.scoreBefore = Score(other);
                places_[other][t] = 0;
                c.scoreAfter = Score(other);
            }
        }
    }
    m.rollAgain = die == 6 || m.captureCount > 0 || m.finished;
    return m;
}

Stack Board::StackOf(int seat, int token) const {
    // Starts at len 0 instead of the default 1, because the loop also counts the token asked
    // about. If seat 0 and seat 1 each have one token on the cell, seat 1's gets len 2 and index
    // 1.
    Stack s{0, 0};
    const int cell = Cell(seat, token);
    for (int other = 0; other < seats_; ++other) {
        for (int t = 0; t < kTokens; ++t) {
            if (Cell(other, t) != cell) continue;
            if (other < seat || (other == seat && t < token)) ++s.index;
            ++s.len;
        }
    }
    return s;
}

void Board::Set(int seat, int token, int routeIndex) {
    if (TakesPart(seat) && routes::ValidToken(token) && routes::ValidIndex(routeIndex)) places_[seat][token] = routeIndex;
}

std::vector<int> RankOrder(std::vector<Standing> standings) {
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        // Being out outweighs the score: a player out with 90 ranks below one still in with 10.
        if (a.out != b.out) return !a.out;
        if (a.score != b.score) return a.score > b.score;
        return a.seat < b.seat;
    });
    std::vector<int> seats;
    seats.reserve(standings.size());
    for (const Standing& s : standings) seats.push_back(s.seat);
    return seats;
}

int NextSeat(int current, int seats, const std::array<bool, kSeats>& inPlay) {
    seats = std::clamp(seats, 1, kSeats);
    // The last step comes back to the current seat, which therefore keeps the turn when it alone
    // is in play.
    for (int step = 1; step <= seats; ++step) {
        // The second modulo lifts a negative remainder: with 4 seats, current -3 and step 1 give
        // -2, then 2.
        const int seat = ((current + step) % seats + seats) % seats;
        if (inPlay[seat]) return seat;
    }
    return -1;
}

}  // namespace vd::server::rules
