/*
 * Turns seat, token and route numbers into scene objects and positions. The lookups build on each
 * other and hand a miss on as null or an empty optional, which lets PlaceToken test both token and
 * cell before it moves anything. BuildTables has to run first, while the tokens still rest in
 * their yards: the lookups read the routes it copies, and SendTokensHome the spots it records.
 */
#include "match/board.h"

#include <charconv>

#include "core/checked_index.h"

namespace vd {

// The route table brings its own counts of cells, tokens and seats; a mismatch with the client's
// counts stops the build instead of showing up as wrong indices during a match.
static_assert(routes::kCells == kBoardCells && routes::kTokensPerSeat == kTokens && routes::kSeats == kSeats);

void Board::BuildTables() {
    playerRoutePos1 = routes::kRoutes[0];
    playerRoutePos2 = routes::kRoutes[1];
    playerRoutePos3 = routes::kRoutes[2];
    playerRoutePos4 = routes::kRoutes[3];
    for (int seat = 0; seat < kSeats; ++seat)
        for (int token = 0; token < kTokens; ++token)
            if (const GameObject* hero = Token(seat, token)) yardSpots_[seat][token] = hero->localPosition();
}

void Board::SendTokensHome() {
    for (int seat = 0; seat < kSeats; ++seat)
        for (int token = 0; token < kTokens; ++token) {
            GameObject* hero = Token(seat, token);
            if (!hero) continue;
            hero->SetLocalPosition(yardSpots_[seat][token]);
            hero->SetLocalRotation(0);
        }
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
    if (!route) return std::nullopt;
    const int* cell = At(*route, r);
    if (!cell) return std::nullopt;
    return *cell;
}

GameObject* Board::CellObject(int seat, int r) const {
    const std::optional<int> cell = CellOf(seat, r);
    if (!cell) return nullptr;
    // At yields the address of the entry, so an index out of range and an entry that holds no
    // object both come out as null.
    GameObject* const* object = At(ctx_.scene.boardObjects, *cell);
    return object ? *object : nullptr;
}

const Tokens* Board::TokensOf(int seat) const {
    const LudoScene& s = ctx_.scene;
    switch (seat) {
        case 0: return &s.player1;
        case 1: return &s.player2;
        case 2: return &s.player3;
        case 3: return &s.player4;
        default: return nullptr;
    }
}

GameObject* Board::Token(int seat, int token) const {
    const Tokens* tokens = TokensOf(seat);
    if (!tokens) return nullptr;
    GameObject* const* object = At(*tokens, token);
    return object ? *object : nullptr;
}

GameObject* Board::TokenFor(std::string_view event, std::string_view seatKey, int seat, int token) const {
    // The seat is tested on its own first so that the log names the key at fault; Token returns
    // the same null for either.
    if (!TokensOf(seat)) {
        IndexOutOfRange(event, seatKey, seat);
        return nullptr;
    }
    GameObject* object = Token(seat, token);
    if (!object) IndexOutOfRange(event, "diceSelectValue", token);
    return object;
}

Vec2 Board::StackOffset(int len, int order) {
    // Rows for len 4 or more, 3, 2; one token alone stands on the centre. The rows are as the
    // board has always drawn them: for two tokens the orders that move are 1 and 2.
    static constexpr std::array<std::array<Vec2, 4>, 3> kRows = {{
        {{{-10, 5}, {10, 5}, {-10, -5}, {10, -5}}},
        {{{5, 5}, {10, -5}, {-10, -5}, {0, 0}}},
        {{{0, 0}, {10, 0}, {-10, 0}, {0, 0}}},
    }};
    if (len <= 1) return {};
    // Three tokens with order 1 give (10, -5), two with order 1 give (10, 0). Five tokens use the
    // first row, where order 4 finds no entry and falls back to the centre.
    const auto& row = kRows[len >= 4 ? 0 : len == 3 ? 1 : 2];
    const Vec2* offset = At(row, order);
    return offset ? *offset : Vec2{};
}

bool Board::PlaceToken(int seat, int token, int r, Vec2 offset) {
    GameObject* object = Token(seat, token);
    GameObject* cell = CellObject(seat, r);
    if (!object || !cell) return false;
    object->SetPosition(cell->position() + offset);
    return true;
}

void SetNumberText(Text& text, int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so 16 always hold the result and
    // the error code can be ignored.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.text.assign(buffer, end);
}

}  // namespace vd
