// The betting table: what a press on a cell stakes, refuses or takes back, what a drawn number
// wins, and the cancel control.

#include <vector>

#include "tests/unit/roulette/roulette_fixture.h"

namespace vd::test {
namespace {

using TableTest = RouletteFixture;

struct PressCase {
    const char* scenario;
    int credit;
    std::vector<const char*> presses;  // pressed in order
    int creditsUsage;                  // afterwards
    std::vector<const char*> on;       // cells left on
    std::vector<const char*> off;      // cells left off
};

TEST_F(TableTest, PressesStakeWhatTheCreditCovers) {
    const PressCase cases[] = {
        {"a stake equal to the credit is taken", 10, {"3_10"}, 10, {"3_10"}, {}},
        {"past the credit the cell goes back off", 10, {"4_5", "3_10"}, 5, {"4_5"}, {"3_10"}},
        {"a group cell is tested by its amount", 3, {"13_5"}, 0, {}, {"13_5"}},
        {"and charged 1 when taken", 3, {"13_1"}, 1, {"13_1"}, {}},
        {"two group cells of one key count once each", 10, {"13_1", "13_2"}, 2, {"13_1", "13_2"}, {}},
        {"a second press takes the stake back", 10, {"3_10", "3_10"}, 0, {}, {"3_10"}},
        {"two amounts on one number add up", 100, {"6_10", "6_50"}, 60, {"6_10", "6_50"}, {}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(c.credit);
        for (const char* cell : c.presses) Press(cell);
        EXPECT_EQ(deck().creditsUsage, c.creditsUsage);
        EXPECT_EQ(objects().unStart->interactable, c.creditsUsage != 0);
        for (const char* cell : c.on) {
            EXPECT_TRUE(IsOn(cell)) << cell;
            EXPECT_TRUE(CellNamed(cell).Find("Checkmark")->Get<Image>()->enabled) << cell;
        }
        for (const char* cell : c.off) EXPECT_FALSE(IsOn(cell)) << cell;
    }
}

TEST_F(TableTest, UsageAndCountOfOneNumber) {
    Start(100);
    Press("6_10");
    Press("6_50");
    Press("7_5");
    EXPECT_EQ(deck().GetUsage(6), 60);
    EXPECT_EQ(deck().GetCount(6), 2);
    EXPECT_EQ(deck().GetPins(6).size(), 2u);
    EXPECT_EQ(deck().GetUsage(7), 5);
    EXPECT_EQ(deck().GetUsage(99), 0) << "a key outside the table has nothing";
}

TEST_F(TableTest, GroupWinsCountStakesNotAmounts) {
    struct Case {
        std::vector<const char*> cells;
        int drawn;
        int wins;
    };
    const Case cases[] = {
        {{"13_1", "13_2"}, 4, 2},                    // black drawn, two black stakes
        {{"13_1", "14_1", "15_1", "16_1"}, 0, 1},    // zero is neither colour, and low
        {{"14_5", "16_1", "15_1"}, 7, 2},            // red and high
        {{"14_5"}, 8, 0},
    };
    for (const Case& c : cases) {
        Start(50);
        for (const char* cell : c.cells) Press(cell);
        EXPECT_EQ(deck().OtherWin(c.drawn), c.wins) << "drawn " << c.drawn;
    }
}

TEST_F(TableTest, ARefusedPressClicksOnceAndChangesNoStake) {
    Start(10);
    Press("4_5");
    const int clicksBefore = Plays("button_select");
    clock.Advance(1);  // past the click's suppression
    timer.BeginFrame();
    Press("3_10");
    EXPECT_FALSE(IsOn("3_10"));
    EXPECT_EQ(deck().creditsUsage, 5);
    EXPECT_EQ(deck().GetCount(3), 0);
    EXPECT_TRUE(objects().unStart->interactable);
    EXPECT_EQ(Plays("button_select"), clicksBefore + 1);
}

TEST_F(TableTest, CancelClearsEveryStake) {
    Start(100);
    for (const char* cell : {"1_10", "1_50", "13_1", "16_2"}) Press(cell);
    ASSERT_EQ(deck().creditsUsage, 62);
    scene->events().Press(*objects().table->parent()->FindDescendant("Cancel"));
    EXPECT_EQ(deck().creditsUsage, 0);
    EXPECT_FALSE(objects().unStart->interactable);
    EXPECT_EQ(Plays("cancel_button"), 1);
    for (int key = 0; key < kBetKeys; ++key) EXPECT_EQ(deck().GetCount(key), 0) << key;
    for (const char* cell : {"1_10", "1_50", "13_1", "16_2"}) EXPECT_FALSE(IsOn(cell)) << cell;
}

TEST_F(TableTest, AControlWithoutKeyAndAmountStakesNothing) {
    Start(100);
    for (const char* name : {"Cancel", "plain", "x_10", "17_5", "3_"}) {
        scene->events().SetSelectedName(name);
        deck().OnDeckButtonToogle(true);
    }
    scene->events().SetSelected(nullptr);
    deck().OnDeckButtonToogle(true);
    EXPECT_EQ(deck().creditsUsage, 0);
    for (int key = 0; key < kBetKeys; ++key) EXPECT_EQ(deck().GetCount(key), 0);
}

}  // namespace
}  // namespace vd::test
