// How a bot picks its move, and who the bots are.

#include "server/match/bots.h"

#include <set>

#include <gtest/gtest.h>

#include "routes/bots.h"
#include "unit/server/match_fixture.h"

namespace vd::server {
namespace {

// Checks a bot's choice of token on small boards, the set of bot profiles, and the range and
// evenness of the secure dice. Two seats count their places along different routes, so the capture
// case needs a way to put both on one cell: IndexOn searches a seat's route, up to but not
// including kFirstHomeIndex, for the place that lies on the given cell. It returns -1 when the
// cell is not on that stretch.
int IndexOn(int seat, int cell) {
    for (int r = 0; r < routes::kFirstHomeIndex; ++r)
        if (routes::Cell(seat, r) == cell) return r;
    return -1;
}

TEST(MatchBots, CaptureThenFinishThenLeaveTheStartThenAdvanceTheRearmost) {
    // Place 56 is the finish and must be hit exactly: 53 + 3 reaches it, while 53 + 4 and 54 + 4
    // overshoot, so nothing moves. In the capture case token 1 stands three short of cell 30,
    // where the victim waits, and is chosen although token 2 could finish.
    struct Case {
        const char* what;
        std::array<int, 4> places;  // seat 0's tokens
        int die;
        int victimPlace;  // seat 1's token 0, -1 for none
        int choice;
    } cases[] = {
        {"the rearmost advances", {10, 5, 30, 20}, 3, -1, 1},
        {"a token leaves its start", {10, 0, 30, 20}, 3, -1, 1},
        {"a finish beats leaving the start", {0, 0, 53, 20}, 3, -1, 2},
        {"a capture beats a finish", {0, IndexOn(0, 30) - 3, 53, 20}, 3, IndexOn(1, 30), 1},
        {"ties go to the lower token", {7, 7, 7, 7}, 2, -1, 0},
        {"finished tokens are passed over", {56, 56, 40, 50}, 4, -1, 2},
        {"nothing moves", {56, 56, 53, 54}, 4, -1, -1},
    };
    for (const Case& c : cases) {
        rules::Board board(2);
        for (int t = 0; t < 4; ++t) board.Set(0, t, c.places[t]);
        if (c.victimPlace >= 0) board.Set(1, 0, c.victimPlace);
        EXPECT_EQ(BotChoice(board, 0, c.die), c.choice) << c.what;
    }
}

TEST(MatchBots, EveryBotHasItsOwnPictureAndATableGetsDifferentBots) {
    std::set<int> pictures;
    for (const BotProfile& b : BotProfiles()) {
        EXPECT_TRUE(routes::ValidBotPicture(b.picture)) << b.name;
        pictures.insert(b.picture);
    }
    // A set drops duplicates, so equal sizes mean that no two bots share a picture and that no
    // picture is left over.
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(routes::kBotPictures));

    SecureRandom random;
    for (int round = 0; round < 20; ++round) {
        const auto bots = PickBots(3, random);
        ASSERT_EQ(bots.size(), 3u);
        EXPECT_NE(bots[0].name, bots[1].name);
        EXPECT_NE(bots[1].name, bots[2].name);
        EXPECT_NE(bots[0].name, bots[2].name);
    }
    // Asking for more bots than there are gives all of them once, not repeats.
    EXPECT_EQ(PickBots(20, random).size(), BotProfiles().size());
}

TEST(MatchBots, SecureDiceStayInRangeAndComeOutEvenly) {
    SecureRandom random;
    // Indexed by the face itself, so slot 0 stays unused. The fatal range checks come before the
    // count, which keeps a bad die from indexing outside the array.
    std::array<int, 7> counts{};
    constexpr int kRolls = 60000;
    for (int i = 0; i < kRolls; ++i) {
        const int d = random.Uniform(1, 6);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 6);
        ++counts[d];
    }
    // Each face expects 10000; five standard deviations either side is about 450.
    for (int face = 1; face <= 6; ++face) EXPECT_NEAR(counts[face], kRolls / 6, 500) << face;
    EXPECT_EQ(random.Uniform(5, 5), 5);
    // A range whose upper end lies below its lower end gives the lower end.
    EXPECT_EQ(random.Uniform(5, 2), 5);
    EXPECT_EQ(random.Uniform(-3, -3), -3);
}

}  // namespace
}  // namespace vd::server
