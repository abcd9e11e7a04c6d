#pragma once
// match/: the Ludo match on the board. The server decides every turn, die, move and capture;
// this folder turns its seat, token and route-index numbers into scene objects and positions.
// Rules: seats are 0 to 3 and index every per-seat array directly; tokens are 0 to 3 on the
// wire; a route index is 0 (start cell) to 56 (finishing cell). Every index that comes from
// the server is checked before it is used: out of range ends the handler where it stands.
//
// board.h: the routes, one per seat, built once at start-up and never changed.

#include <array>
#include <optional>

namespace vd {

inline constexpr int kRouteLength = 57;
inline constexpr int kFinishIndex = kRouteLength - 1;
using Route = std::array<int, kRouteLength>;

class Board {
public:
    // Start-up: fills the four routes.
    void BuildTables();

    // The route of a seat, or null for a seat outside 0 to 3.
    const Route* RouteOf(int seat) const;
    // The board cell of a token of `seat` standing on route index `r`, if both are in range.
    std::optional<int> CellOf(int seat, int r) const;

    Route playerRoutePos1{};
    Route playerRoutePos2{};
    Route playerRoutePos3{};
    Route playerRoutePos4{};
};

}  // namespace vd
