#pragma once
// routes/: the one table of the board that the client and the local server both read. A seat
// (0 to 3) walks 57 places, its route indices 0 to 56: 51 cells of the shared track from its
// start cell, then its own six home-column cells, the last of which is the finishing cell.
// Cells 0 to 51 are the shared track in walking order (51 is followed by 0); cells 52 to 75
// are the home columns, six per seat. Nothing here depends on anything else in the project.
//
//   int cell = vd::routes::Cell(seat, routeIndex);   // -1 when either is out of range

#include <array>

namespace vd::routes {

inline constexpr int kSeats = 4;
inline constexpr int kTokensPerSeat = 4;
inline constexpr int kTrackCells = 52;           // the shared track, cells 0 to 51
inline constexpr int kHomeCells = 6;             // per seat
inline constexpr int kCells = kTrackCells + kSeats * kHomeCells;  // 76
inline constexpr int kRouteLength = 57;          // route indices 0 to 56
inline constexpr int kFirstHomeIndex = 51;       // the first route index in the home column
inline constexpr int kFinishIndex = kRouteLength - 1;

using Route = std::array<int, kRouteLength>;

// The route of seat k: for r in 0..50 the cell (1 + 13k + r) mod 52, for r in 51..56 the cell
// 52 + 6k + (r - 51). A seat never passes the track cell just behind its start.
constexpr Route MakeRoute(int seat) {
    Route route{};
    for (int r = 0; r < kRouteLength; ++r)
        route[r] = r < kFirstHomeIndex ? (1 + 13 * seat + r) % kTrackCells
                                       : kTrackCells + kHomeCells * seat + (r - kFirstHomeIndex);
    return route;
}

inline constexpr std::array<Route, kSeats> kRoutes = {MakeRoute(0), MakeRoute(1), MakeRoute(2), MakeRoute(3)};

constexpr bool ValidSeat(int seat) { return seat >= 0 && seat < kSeats; }
constexpr bool ValidIndex(int routeIndex) { return routeIndex >= 0 && routeIndex < kRouteLength; }
constexpr bool ValidToken(int token) { return token >= 0 && token < kTokensPerSeat; }

// The cell of a token place, or -1 when the seat or the route index is out of range.
constexpr int Cell(int seat, int routeIndex) {
    return ValidSeat(seat) && ValidIndex(routeIndex) ? kRoutes[seat][routeIndex] : -1;
}

// The cell where a seat's tokens enter the track (route index 0).
constexpr int StartCell(int seat) { return Cell(seat, 0); }

// Safe cells, where no token is captured: the four start cells and the four star cells eight
// steps past them (9, 22, 35, 48).
inline constexpr int kStarSteps = 8;
constexpr bool IsSafeCell(int cell) {
    if (cell < 0 || cell >= kTrackCells) return false;
    for (int seat = 0; seat < kSeats; ++seat)
        if (cell == StartCell(seat) || cell == (StartCell(seat) + kStarSteps) % kTrackCells) return true;
    return false;
}

static_assert(Cell(1, 0) == 14 && Cell(1, 50) == 12 && Cell(1, 51) == 58);
static_assert(IsSafeCell(9) && IsSafeCell(48) && IsSafeCell(1) && !IsSafeCell(10) && !IsSafeCell(52));
static_assert(Cell(3, 56) == 75 && Cell(0, 50) == 51);

}  // namespace vd::routes
