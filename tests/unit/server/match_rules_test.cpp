// The match rules: which moves a roll allows, what a move and a capture do to places and
// scores, safe cells, extra rolls, standings and turn order.

#include "server/match/match_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vd::server::rules {
namespace {

using ::testing::ElementsAre;

// The route index at which a token of `seat` stands on shared-track cell `cell`.
int IndexOn(int seat, int cell) {
    // The search ends before the home column, so a result is an index on the shared track. Seat
    // 0's route begins at cell 1 and seat 1's at cell 14, which puts cell 30 at index 29 for the
    // one and 16 for the other.
    for (int r = 0; r < routes::kFirstHomeIndex; ++r)
        if (routes::Cell(seat, r) == cell) return r;
    // The callers use the result without checking for -1, so they must name a cell that the seat
    // crosses before its home column.
    return -1;
}

TEST(MatchRules, SafeCellsAreTheStartCellsAndTheStarsEightPastThem) {
    for (int cell : {1, 14, 27, 40, 9, 22, 35, 48}) EXPECT_TRUE(IsSafeCell(cell)) << cell;
    for (int cell : {0, 2, 8, 10, 13, 26, 39, 51, 52, 57, 75, -1, 76}) EXPECT_FALSE(IsSafeCell(cell)) << cell;
}

TEST(MatchRules, WhatARollAllows) {
    struct Case {
        int seat, token, place, die;
        bool allowed;
    } cases[] = {
        {0, 0, 0, 1, true},    // every token may leave its start cell with any die
        {1, 2, 0, 6, true},
        {0, 0, 50, 6, true},   // lands exactly on the finishing cell
        {0, 0, 51, 6, false},  // would pass it
        {0, 0, 55, 1, true},
        {0, 0, 56, 1, false},  // finished tokens never move
        {0, 0, 10, 0, false},  // dice outside 1 to 6
        {0, 0, 10, 7, false},
        {0, 4, 10, 1, false},  // tokens outside 0 to 3
        {0, -1, 10, 1, false},
        {2, 0, 0, 1, false},   // seats outside a two-seat table
        {-1, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        // A fresh board per row keeps one row's placement out of the next. The rows with a bad
        // seat or token hand it to Set as well, so Set has to tolerate them for CanMove to be
        // reached.
        Board board(2);
        board.Set(c.seat, c.token, c.place);
        EXPECT_EQ(board.CanMove(c.seat, c.token, c.die), c.allowed)
            << "seat " << c.seat << " token " << c.token << " at " << c.place << " die " << c.die;
    }
}

TEST(MatchRules, NoMoveWhenEveryTokenIsTooCloseToTheEnd) {
    Board board(2);
    // Token 0 at 53 is the one piece of seat 0 that can still walk: 53 + 4 = 57 passes the finish
    // at 56, 53 + 3 = 56 lands on it. Seat 1 stands untouched on its start cell and can use the 4.
    for (int t = 0; t < kTokens; ++t) board.Set(0, t, t == 0 ? 53 : kFinish);
    EXPECT_FALSE(board.AnyMove(0, 4));
    EXPECT_TRUE(board.AnyMove(0, 3));
    EXPECT_TRUE(board.AnyMove(1, 4));
}

TEST(MatchRules, AMoveAddsTheCellsWalkedToTheScore) {
    Board board(4);
    board.Set(2, 1, 10);
    board.Set(2, 3, 5);
    const Move m = board.Apply(2, 1, 4);
    EXPECT_EQ(m.from, 10);
    EXPECT_EQ(m.to, 14);
    // A score is the sum of the seat's places, so 10 + 5 gives 15 before the move and 14 + 5 gives
    // 19 after it.
    EXPECT_EQ(m.scoreBefore, 15);
    EXPECT_EQ(m.scoreAfter, 19);
    EXPECT_EQ(board.Score(2), 19);
    EXPECT_EQ(board.Place(2, 1), 14);
    EXPECT_EQ(m.captureCount, 0);
    EXPECT_FALSE(m.rollAgain);
}

TEST(MatchRules, ACaptureSendsEveryOtherTokenOnTheCellHomeAndTakesItsProgressOff) {
    Board board(4);
    const int cell = 30;  // an ordinary track cell
    board.Set(0, 0, IndexOn(0, cell) - 3);
    board.Set(1, 2, IndexOn(1, cell));
    board.Set(1, 3, IndexOn(1, cell));
    board.Set(3, 0, IndexOn(3, cell));
    board.Set(1, 0, 7);  // elsewhere, untouched
    // Seat 1 stands at 16 + 16 + 7 = 39 here. The score has to be read before Apply, which takes
    // the captured progress off.
    const int seat1Before = board.Score(1);

    const Move m = board.Apply(0, 0, 3);

    // Victims come by seat and then token, and their scores run on from one entry to the next:
    // seat 1 falls from 39 to 23 for token 2, then from 23 to 7 for token 3. ASSERT stops the test
    // before entries that were not filled are read.
    ASSERT_EQ(m.captureCount, 3);
    EXPECT_EQ(m.captures[0].seat, 1);
    EXPECT_EQ(m.captures[0].token, 2);
    EXPECT_EQ(m.captures[0].from, IndexOn(1, cell));
    EXPECT_EQ(m.captures[0].scoreBefore, seat1Before);
    EXPECT_EQ(m.captures[1].scoreAfter, 7);  // both seat-1 tokens gone, token 0 left
    EXPECT_EQ(m.captures[2].seat, 3);
    EXPECT_EQ(m.captures[2].scoreAfter, 0);
    EXPECT_EQ(board.Place(1, 2), 0);
    EXPECT_EQ(board.Place(1, 3), 0);
    EXPECT_EQ(board.Place(3, 0), 0);
    EXPECT_EQ(board.Place(1, 0), 7);
    EXPECT_EQ(board.Score(1), 7);
    // The die was a 3 and nothing finished, so the extra roll can come from the capture alone.
    EXPECT_TRUE(m.rollAgain);
    EXPECT_EQ(board.Cell(0, 0), cell);
}

TEST(MatchRules, NothingIsCapturedOnSafeCellsOwnTokensOrOffTheTrack) {
    struct Case {
        const char* what;
        int victimSeat, victimPlace, moverPlace, die;
    } cases[] = {
        {"a star cell", 1, IndexOn(1, 9), IndexOn(0, 9) - 2, 2},
        {"the victim's own start cell", 1, 0, IndexOn(0, 14) - 1, 1},
        {"another seat's start cell", 1, IndexOn(1, 27), IndexOn(0, 27) - 5, 5},
        {"a token of the mover's own seat", 0, 20, 16, 4},
    };
    for (const Case& c : cases) {
        Board board(4);
        board.Set(0, 0, c.moverPlace);
        board.Set(c.victimSeat, 1, c.victimPlace);
        // CapturesOf looks ahead from the current board, so it is asked before Apply moves the
        // token, and the two must agree.
        EXPECT_EQ(board.CapturesOf(0, 0, c.die), 0) << c.what;
        const Move m = board.Apply(0, 0, c.die);
        EXPECT_EQ(m.captureCount, 0) << c.what;
        EXPECT_EQ(board.Place(c.victimSeat, 1), c.victimPlace) << c.what;
        // Equal cells prove that the mover did land on the other token, so a wrong index in the
        // table cannot make a row pass for lack of contact.
        EXPECT_EQ(board.Cell(0, 0), board.Cell(c.victimSeat, 1)) << c.what << ": both stand on the cell";
    }
}

TEST(MatchRules, TokensOfSeatsOutsideTheTableAreNeverCaptured) {
    Board board(2);
    board.Set(2, 0, IndexOn(2, 30));  // ignored: seat 2 does not take part
    board.Set(0, 0, IndexOn(0, 30) - 1);
    EXPECT_EQ(board.Apply(0, 0, 1).captureCount, 0);
}

TEST(MatchRules, ASixACaptureOrAFinishGivesAnotherRoll) {
    struct Case {
        const char* what;
        int moverPlace, die;
        int victimPlace;  // seat 1's token 0, -1 for none
        bool rollAgain, finished;
    } cases[] = {
        {"a plain move", 10, 3, -1, false, false},
        {"a six", 10, 6, -1, true, false},
        {"a capture", IndexOn(0, 30) - 2, 2, IndexOn(1, 30), true, false},
        {"a finish", 53, 3, -1, true, true},
        {"a home-column step short of the end", 51, 4, -1, false, false},
    };
    for (const Case& c : cases) {
        Board board(2);
        board.Set(0, 0, c.moverPlace);
        if (c.victimPlace >= 0) board.Set(1, 0, c.victimPlace);
        const Move m = board.Apply(0, 0, c.die);
        EXPECT_EQ(m.rollAgain, c.rollAgain) << c.what;
        EXPECT_EQ(m.finished, c.finished) << c.what;
    }
}

TEST(MatchRules, FourFinishedTokensAreTheMostAScoreCanBe) {
    Board board(2);
    for (int t = 0; t < 3; ++t) board.Set(1, t, kFinish);
    board.Set(1, 3, 50);
    EXPECT_EQ(board.FinishedTokens(1), 3);
    EXPECT_FALSE(board.AllFinished(1));
    board.Apply(1, 3, 6);
    EXPECT_TRUE(board.AllFinished(1));
    EXPECT_EQ(board.Score(1), 4 * kFinish);
}

TEST(MatchRules, StacksCountEveryTokenOnTheCellInSeatThenTokenOrder) {
    Board board(4);
    // Seat 2's start cell holds all its tokens at the start; add a visitor from seat 0.
    board.Set(0, 3, IndexOn(0, routes::StartCell(2)));
    const Stack visitor = board.StackOf(0, 3);
    // The visitor belongs to seat 0 and so precedes seat 2's tokens: it has index 0, they have 1
    // to 4, five in the stack.
    EXPECT_EQ(visitor.len, 5);
    EXPECT_EQ(visitor.index, 0);
    const Stack last = board.StackOf(2, 3);
    EXPECT_EQ(last.len, 5);
    EXPECT_EQ(last.index, 4);
    EXPECT_EQ(board.StackOf(0, 0).len, 3);  // seat 0's other tokens at home
    board.Set(1, 0, 5);
    EXPECT_EQ(board.StackOf(1, 0).len, 1);
    EXPECT_EQ(board.StackOf(1, 0).index, 0);
}

TEST(MatchRules, StandingsPutPlayersStillInFirstThenFollowScoresThenSeats) {
    struct Case {
        const char* what;
        std::vector<Standing> standings;
        std::vector<int> order;
    } cases[] = {
        {"scores", {{0, 40, false}, {1, 90, false}, {2, 10, false}, {3, 55, false}}, {1, 3, 0, 2}},
        {"a tie goes to the lower seat", {{0, 20, false}, {1, 30, false}, {2, 30, false}}, {1, 2, 0}},
        {"out players last, whatever they scored", {{0, 200, true}, {1, 5, false}, {2, 50, true}, {3, 6, false}},
         {3, 1, 0, 2}},
        {"everyone out", {{0, 1, true}, {1, 2, true}}, {1, 0}},
    };
    // In the third row the players still in lead by score, seat 3 with 6 and seat 1 with 5; those
    // who are out follow, seat 0 with 200 and seat 2 with 50.
    for (const Case& c : cases) EXPECT_EQ(RankOrder(c.standings), c.order) << c.what;
}

TEST(MatchRules, TurnsGoRoundTheSeatsStillInPlay) {
    const std::array<bool, kSeats> all{true, true, true, true};
    // A true flag marks a seat still in play, so seats 1 and 3 are the two that are out.
    const std::array<bool, kSeats> twoOut{true, false, true, false};
    const std::array<bool, kSeats> onlyThree{false, false, false, true};
    const std::array<bool, kSeats> none{};
    EXPECT_EQ(NextSeat(0, 4, all), 1);
    EXPECT_EQ(NextSeat(3, 4, all), 0);
    EXPECT_EQ(NextSeat(1, 2, all), 0);  // a two-seat table uses seats 0 and 1 only
    EXPECT_EQ(NextSeat(0, 4, twoOut), 2);
    EXPECT_EQ(NextSeat(2, 4, twoOut), 0);
    // The search goes the full circle and may come back to its starting seat, so a sole player
    // follows itself; -1 is left for a table with nobody in play.
    EXPECT_EQ(NextSeat(3, 4, onlyThree), 3);
    EXPECT_EQ(NextSeat(1, 4, none), -1);
}

}  // namespace
}  // namespace vd::server::rules
