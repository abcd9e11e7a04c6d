#include "match/board.h"

namespace vd {
namespace {

// Cells 0 to 51 are the shared track in walking order; each seat starts one cell after its
// corner's entry (1, 14, 27, 40), walks 51 track cells and turns into its own six-cell home
// column: 52-57 for seat 0, 58-63, 64-69, 70-75 for the others.
Route MakeRoute(int seat) {
    Route route{};
    for (int r = 0; r <= 50; ++r) route[r] = (1 + 13 * seat + r) % 52;
    for (int r = 51; r <= 56; ++r) route[r] = 52 + 6 * seat + (r - 51);
    return route;
}

}  // namespace

void Board::BuildTables() {
    playerRoutePos1 = MakeRoute(0);
    playerRoutePos2 = MakeRoute(1);
    playerRoutePos3 = MakeRoute(2);
    playerRoutePos4 = MakeRoute(3);
}

const Route* Board::RouteOf(int seat) const {
    switch (seat) {
        case 0: return &playerRoutePos1;
        case 1: return &playerRoutePos2;
        case 2: return &playerRoutePos3;
        case 3: return &playerRoutePos4;
        default: return nullptr;
    }
}

std::optional<int> Board::CellOf(int seat, int r) const {
    const Route* route = RouteOf(seat);
    if (!route || r < 0 || r > kFinishIndex) return std::nullopt;
    return (*route)[r];
}

}  // namespace vd
