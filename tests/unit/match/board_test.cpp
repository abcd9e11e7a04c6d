// The board model: the seats' routes over the 76 cells as the scene lays them out, and the
// fan-out of tokens that share a cell.

#include <set>

#include "unit/match/match_fixture.h"

namespace vd::test {
namespace {

class BoardTest : public MatchFixture {};

TEST_F(BoardTest, RoutesAddressTheCellsOfEachSeat) {
    const Board& board = ludo->routes();
    const struct {
        int seat, r, cell;
    } cases[] = {
        {0, 0, 1},  {0, 50, 51}, {0, 51, 52}, {0, 56, 57},  //
        {1, 0, 14}, {1, 37, 51}, {1, 38, 0},  {1, 50, 12}, {1, 51, 58}, {1, 56, 63},
        {2, 0, 27}, {2, 25, 0},  {2, 50, 25}, {2, 51, 64},  //
        {3, 0, 40}, {3, 12, 0},  {3, 50, 38}, {3, 56, 75},
    };
    for (const auto& c : cases) EXPECT_EQ(board.CellOf(c.seat, c.r), c.cell) << c.seat << " " << c.r;

    for (int seat = 0; seat < kSeats; ++seat) {
        std::set<int> cells;
        for (int r = 0; r <= 56; ++r) cells.insert(*board.CellOf(seat, r));
        EXPECT_EQ(cells.size(), 57u) << "a route never comes back to a cell";
        EXPECT_EQ(cells.count(13 * seat), 0u) << "seat " << seat << " skips the cell behind its start";
    }
    // Tokens of different seats on one track cell stand on the same object.
    EXPECT_EQ(board.CellObject(2, 0), board.CellObject(0, 26));
    EXPECT_EQ(board.CellObject(4, 0), nullptr);
    EXPECT_EQ(board.CellObject(0, 57), nullptr);
}

TEST_F(BoardTest, EveryRouteWalksFromCellToNeighbouringCell) {
    // The cells follow the numbering on a 15 x 15 board: each step of a route crosses one cell
    // edge, but for the four corners of the cross where the track steps diagonally past the
    // centre; the finishing cells touch the centre, and no two cells share a place.
    const Board& board = ludo->routes();
    const float side = objects().boardObjects[0]->size().x + 2;
    for (int seat = 0; seat < kSeats; ++seat) {
        int diagonal = 0;
        for (int r = 0; r < 56; ++r) {
            const Vec2 d = CellAt(seat, r + 1) - CellAt(seat, r);
            const float length = std::hypot(d.x, d.y);
            if (std::abs(length - side * std::sqrt(2.0f)) < 0.01f) {
                ++diagonal;
                EXPECT_EQ(*board.CellOf(seat, r) % 13, 5) << "seat " << seat << " step " << r;
                continue;
            }
            EXPECT_NEAR(length, side, 0.01f) << "seat " << seat << " step " << r;
        }
        EXPECT_EQ(diagonal, 4) << seat;
    }
    std::set<std::pair<int, int>> places;
    for (GameObject* cell : objects().boardObjects)
        places.insert({static_cast<int>(std::lround(cell->position().x)), static_cast<int>(std::lround(cell->position().y))});
    EXPECT_EQ(places.size(), std::size_t{kBoardCells});
    for (int seat = 0; seat < kSeats; ++seat) {
        const Vec2 finish = board.CellObject(seat, 56)->position();
        EXPECT_NEAR(std::hypot(finish.x, finish.y), side, 0.01f) << seat;
    }
    // Seat k's start cell lies in its own corner's quarter: bottom left, top left, top right,
    // bottom right.
    const Vec2 corner[kSeats] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int seat = 0; seat < kSeats; ++seat) {
        const Vec2 start = CellAt(seat, 0);
        const Vec2 yard = ludo->root().FindDescendant("yard[" + std::to_string(seat) + "]")->position();
        EXPECT_GT(yard.x * corner[seat].x, 0) << seat;
        EXPECT_GT(yard.y * corner[seat].y, 0) << seat;
        EXPECT_LT(std::hypot(start.x - yard.x, start.y - yard.y), 5 * side) << seat;
    }
}

TEST_F(BoardTest, StackOffsetsKeepTheirRows) {
    const struct {
        int len, order;
        Vec2 offset;
    } cases[] = {
        {4, 0, {-10, 5}}, {4, 1, {10, 5}}, {4, 2, {-10, -5}}, {4, 3, {10, -5}}, {4, 4, {0, 0}}, {7, 3, {10, -5}},
        {3, 0, {5, 5}},   {3, 1, {10, -5}}, {3, 2, {-10, -5}}, {3, 3, {0, 0}},
        {2, 0, {0, 0}},   {2, 1, {10, 0}}, {2, 2, {-10, 0}},  {2, 3, {0, 0}},  {2, -1, {0, 0}},
        {1, 1, {0, 0}},   {0, 2, {0, 0}},  {-3, 0, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Board::StackOffset(c.len, c.order), c.offset) << c.len << " " << c.order;
}

TEST_F(BoardTest, SplitDiceFansATokenOutAlongTheScreensAxesOnATurnedBoard) {
    Seat(2, 4);
    ASSERT_FLOAT_EQ(objects().gameBoard->rotation(), -180);
    Send("SplitDice", Json("seat", 1, "diceSelectValue", 3, "lsValue", 13, "len", 3, "order", 0));
    EXPECT_TRUE(Near(TokenOf(1, 3).position(), CellAt(1, 13) + Vec2{5, 5}));
    EXPECT_TRUE(TokenOf(1, 3).Get<Animator>()->GetBool("HeroAnim"));

    Send("SplitDice", Json("seat", 0, "diceSelectValue", 0, "lsValue", 27, "len", 2, "order", 0));
    EXPECT_TRUE(Near(TokenOf(0, 0).position(), CellAt(0, 27))) << "the first of two stays on the centre";
}

}  // namespace
}  // namespace vd::test
