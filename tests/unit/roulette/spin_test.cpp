// One spin on a manual clock: the number walk, the multiplier walk, the win, the payout and the
// table afterwards.

#include <random>

#include "tests/unit/roulette/roulette_fixture.h"

namespace vd::test {
namespace {

using SpinTest = RouletteFixture;

// The draw of the extra steps k and the draw u of the multiplier, as the random source gives them.
void Script(FakeServices& fake, int k, float u) {
    fake.random.ranges = {k};
    fake.random.values = {u};
}

int LitIndex(const std::array<Ref<Image>, kRewards>& ring) {
    int lit = -1;
    for (int j = 0; j < kRewards; ++j)
        if (ring[j]->enabled) lit = lit == -1 ? j : -2;
    return lit;
}

TEST_F(SpinTest, WalkDelaysAddUpToTheWalksLength) {
    auto total = [](int roll) {
        double sum = 0;
        for (int i = 0; i < roll; ++i) sum += Roulette::GetWait(i, roll);
        return sum;
    };
    EXPECT_NEAR(total(104), 5.65, 0.05);
    EXPECT_NEAR(total(116), 7.0, 0.05);
    EXPECT_NEAR(Roulette::GetWait(115, 116), 115 * 0.0035, 1e-6);
    EXPECT_NEAR(Roulette::GetWait(10, 116), 10 * 0.0005, 1e-6);
    EXPECT_LT(Roulette::GetAllTime(116), total(116)) << "the estimate's top bands are slower";
}

TEST_F(SpinTest, ASpinRunsItsWalksAndTheDisplayOnTheGameClock) {
    struct Case {
        const char* cell;
        double least, most;  // game seconds from the press to the payout
    };
    // No win: the walk, a second of blinking and three of display; a win adds the multiplier walk.
    for (const Case c : {Case{"5_10", 5.65 + 1 + 3, 5.65 + 1 + 3 + 1.2}, Case{"12_10", 5.65 + 1.2 + 3, 5.65 + 1.5 + 3 + 1.6}}) {
        Start(50);
        Press(c.cell);
        Script(fake, 0, 0.5f);
        const double pressed = timer.time().time;
        Spin();
        const double took = timer.time().time - pressed;
        EXPECT_GE(took, c.least) << c.cell;
        EXPECT_LE(took, c.most) << c.cell;
    }
}

TEST_F(SpinTest, TheWalkStopsOnTheCellOfItsLastStep) {
    struct Case {
        int draw;       // what the random source gives, 0..129
        int lastIndex;  // (roll - 1) mod 13
    };
    for (const Case c : {Case{0, 12}, Case{12, 11}, Case{13, 12}, Case{129, 11}, Case{5, 4}}) {
        Start(50);
        Press("0_1");
        Script(fake, c.draw, 0.5f);
        Spin();
        EXPECT_EQ(fake.random.rangeCalls.back(), (std::pair{0, 130}));
        EXPECT_TRUE(objects().numbers[c.lastIndex]->enabled) << "draw " << c.draw;
        int lit = 0;
        for (auto& n : objects().numbers) lit += n->enabled;
        EXPECT_EQ(lit, 1);
        EXPECT_EQ(std::to_string(controller().number), objects().numbers[c.lastIndex].object->name());
    }
}

TEST_F(SpinTest, EveryExtraStepIsEquallyLikely) {
    // The 130 values of the draw, spun one after the other, stop ten times on each cell.
    Start(0);  // a free game's 200 credits pay 130 spins of 1
    Press("0_1");
    int stops[kWheelNumbers] = {};
    for (int draw = 0; draw < 130; ++draw) {
        Script(fake, draw, 0.5f);
        Spin();
        for (int index = 0; index < kWheelNumbers; ++index)
            if (objects().numbers[index]->enabled) ++stops[index];
    }
    for (int index = 0; index < kWheelNumbers; ++index) EXPECT_EQ(stops[index], 10) << "cell " << index;
}

TEST_F(SpinTest, RewardFrequenciesFollowTheThresholds) {
    Start(50);
    std::mt19937 engine(20261223);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    constexpr int kDraws = 400000;
    for (int n = 0; n < kDraws; ++n) fake.random.values.push_back(uniform(engine));
    int counts[kRewards] = {};
    for (int n = 0; n < kDraws; ++n) ++counts[scene->roulette().GetReward()];
    const double expected[kRewards] = {0.97, 0.01, 0.0001, 0.01, 0.0099};
    for (int j = 0; j < kRewards; ++j) {
        const double p = expected[j];
        const double sigma = std::sqrt(p * (1 - p) / kDraws);
        EXPECT_NEAR(counts[j] / double(kDraws), p, 5 * sigma) << "index " << j;
    }
}

TEST_F(SpinTest, TheMultiplierWalkLightsEachStepOnce) {
    Start(50);
    Press("12_10");  // k = 0 draws the number 12
    Script(fake, 0, 0.975f);
    scene->operations().Run("Roll");
    int lights = 0, previous = -1;
    bool walking = false;
    for (int i = 0; i < 20 * 64 && !scene->events().enabled; ++i) {
        Frame();
        if (!walking && objects().rewards[0]->enabled) walking = true, lights = 1, previous = 0;
        if (walking && controller().value == 0) {
            const int lit = LitIndex(objects().rewards);
            if (lit >= 0 && lit != previous) ++lights, previous = lit;
        }
    }
    EXPECT_EQ(lights, 54);
    EXPECT_EQ(objects().rewards[3]->enabled, true);
    EXPECT_EQ(controller().value, 3) << "rewards[3] is the multiplier 3";
}

struct PayoutCase {
    const char* scenario;
    int chips;
    std::vector<const char*> cells;
    float u;              // the multiplier draw
    int value;            // the multiplier applied, -1 for no win
    const char* label;    // the win label during the display
    const char* cash;     // "GameWin"'s cash, nullptr for none
    const char* sound;    // the win sound, nullptr for none
};

TEST_F(SpinTest, APaidSpinReportsItsWin) {
    // k = 0 draws the number 12, which is black and high.
    const PayoutCase cases[] = {
        {"10 on the number with the multiplier 10", 50, {"12_10"}, 0.995f, 10, "100", "100", "single_bet"},
        {"stakes 10 and 50 with the multiplier 2", 100, {"12_10", "12_50"}, 0.5f, 2, "120", "120", "double_bet"},
        {"only group stakes win", 50, {"13_1", "13_2"}, 0.5f, 2, "4", "4", "single_bet"},
        {"nothing wins", 50, {"5_10"}, 0.5f, -1, "0", nullptr, nullptr},
    };
    for (const PayoutCase& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(c.chips);
        for (const char* cell : c.cells) Press(cell);
        Script(fake, 0, c.u);
        wire->Clear();
        fake.audio.plays.clear();
        scene->operations().Run("Roll");
        std::string shown;
        for (int i = 0; i < 20 * 64 && !scene->events().enabled; ++i) {
            Frame();
            if (!objects().winLabel->text.empty()) shown = objects().winLabel->text;
        }
        EXPECT_EQ(controller().value, c.value);
        EXPECT_EQ(shown, c.label);
        ASSERT_EQ(CountSent("GameWin"), c.cash ? 1 : 0);
        if (c.cash) {
            EXPECT_EQ(LastSent("GameWin")->String("cash"), c.cash);
            EXPECT_EQ(LastSent("GameWin")->String("email"), "9876543210@vandoro.test");
        }
        EXPECT_EQ(Plays("single_bet") + Plays("double_bet"), c.sound ? 1 : 0);
        if (c.sound) EXPECT_EQ(Plays(c.sound), 1);
        EXPECT_EQ(prefs.GetInt("Credits", -1), controller().credit);
        RunFor(1.4);
        EXPECT_EQ(objects().winLabel->text, "") << "the label clears 1.3 s after the payout";
    }
}

TEST_F(SpinTest, ANoWinSpinBlinksEveryMultiplierThenPutsThemOut) {
    Start(50);
    Press("5_10");
    Script(fake, 0, 0.5f);
    scene->operations().Run("Roll");
    while (controller().value != -1) Frame();
    for (auto& reward : objects().rewards) EXPECT_TRUE(reward->enabled);
    RunFor(0.05);
    bool fading = false;
    for (auto& reward : objects().rewards) fading |= reward->color.a < 1;
    EXPECT_TRUE(fading) << "the multipliers blink";
    while (!scene->events().enabled) Frame();
    for (auto& reward : objects().rewards) {
        EXPECT_FALSE(reward->enabled);
        EXPECT_EQ(reward->color, (Color{1, 1, 1, 1}));
    }
}

TEST_F(SpinTest, TheTableStaysWhileTheCreditCoversIt) {
    struct Case {
        int chips;
        bool stays;
    };
    for (const Case c : {Case{20, true}, Case{19, false}}) {
        Start(c.chips);
        Press("5_10");
        Script(fake, 0, 0.5f);
        Spin();
        EXPECT_EQ(controller().credit, c.chips - 10);
        EXPECT_EQ(IsOn("5_10"), c.stays) << c.chips;
        EXPECT_EQ(deck().creditsUsage, c.stays ? 10 : 0);
        EXPECT_EQ(objects().unStart->interactable, c.stays);
        EXPECT_EQ(Plays("cancel_button"), c.stays ? 0 : 1);
    }
}

TEST_F(SpinTest, InputIsOffWhileTheWheelTurns) {
    Start(50);
    Press("5_10");
    scene->operations().Run("Roll");
    Frame();
    EXPECT_FALSE(scene->events().enabled);
    EXPECT_FALSE(Press("6_10"));
    const int credit = controller().credit;
    scene->operations().Run("Roll");  // a second spin cannot start
    EXPECT_EQ(controller().credit, credit);
}

TEST_F(SpinTest, AFreeGameShowsWinsAndReportsNothing) {
    Start(0);
    EXPECT_TRUE(controller().freeGameChe);
    EXPECT_EQ(controller().credit, 200);
    Press("12_10");
    Script(fake, 0, 0.995f);
    Spin();
    EXPECT_EQ(objects().unStart->interactable, true);
    EXPECT_EQ(CountSent("GameWin"), 0);
    scene->operations().Run("GameEnd");
    scene->OnApplicationQuit();
    EXPECT_EQ(CountSent("GameEnd"), 0);
}

}  // namespace
}  // namespace vd::test
