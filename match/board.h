#pragma once
// match/: the Ludo match on the board. The server decides every turn, die, move and capture;
// this folder turns its seat, token and route-index numbers into scene objects and positions.
// Rules: seats are 0 to 3 and index every per-seat array directly; tokens are 0 to 3 on the
// wire; a route index is 0 (start cell) to 56 (finishing cell). Every index that comes from
// the server is checked where it is used (core/checked_index.h): out of range ends the
// handler where it stands, with what it had already done kept.
//
// The areas: the board model (this file), seating and the start of each turn (seating), the
// roll and the token choice (turns), walks and captures (movement), the result screen and
// leaving the table (game_over).
//
// board.h: the seats' routes, the cells and tokens they address, the fan-out of tokens that
// share a cell, and placing a token on its cell.

#include <array>
#include <optional>
#include <string_view>

#include "core/ludo_context.h"
#include "routes/routes.h"

namespace vd {

using Route = routes::Route;
using Tokens = std::array<GameObject*, kTokens>;

// The token objects' names by seat: token i of seat k is its prefix followed by i + 1. The
// digit in the prefix does not follow the seat: seat 1's tokens are "Hero31" to "Hero34" and
// seat 2's "Hero21" to "Hero24".
inline constexpr std::array<std::string_view, kSeats> kTokenNamePrefix = {"Hero1", "Hero3", "Hero2", "Hero4"};

class Board {
public:
    explicit Board(LudoContext& ctx) : ctx_(ctx) {}

    // Start-up: fills the four routes from the table both the client and the server read, and
    // notes where each token rests in its yard.
    void BuildTables();
    // Puts every token back on its yard's spot, upright on the board.
    void SendTokensHome();

    // The route of a seat, or null for a seat outside 0 to 3.
    const Route* RouteOf(int seat) const;
    // The board cell of a token of `seat` standing on route index `r`, if both are in range.
    std::optional<int> CellOf(int seat, int r) const;
    // The cell object of that place, or null.
    GameObject* CellObject(int seat, int r) const;
    // The token objects of a seat (player1 for seat 0 ... player4 for seat 3), or null.
    const Tokens* TokensOf(int seat) const;
    // Token `token` of `seat`, or null when either is out of range.
    GameObject* Token(int seat, int token) const;
    // The same for a handler: null after one log line naming the event and the key (`seatKey`
    // or "diceSelectValue") that addresses nothing.
    GameObject* TokenFor(std::string_view event, std::string_view seatKey, int seat, int token) const;

    // Where a token is drawn when `len` tokens share its cell and it is the `order`th of them,
    // relative to the cell, along the screen's axes.
    static Vec2 StackOffset(int len, int order);

    // Puts token `token` of `seat` on its cell of route index `r`, shifted by `offset`. Returns
    // false, moving nothing, when the seat, the token or the route index is out of range.
    bool PlaceToken(int seat, int token, int r, Vec2 offset = {});

    Route playerRoutePos1{};
    Route playerRoutePos2{};
    Route playerRoutePos3{};
    Route playerRoutePos4{};

private:
    LudoContext& ctx_;
    std::array<std::array<Vec2, kTokens>, kSeats> yardSpots_{};  // on the board, as laid out
};

// Writes `value` as decimal text into `text`, reusing its storage (the walks set scores every
// step without allocating).
void SetNumberText(Text& text, int value);

}  // namespace vd
