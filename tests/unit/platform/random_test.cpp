// The random sources: ranges hold their bounds, and no value of a range is favoured.

#include "platform/desktop/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>

namespace vd {
namespace {

class RandomSources : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<Random> Make() const {
        if (std::string(GetParam()) == "secure") return std::make_unique<SecureRandom>();
        return std::make_unique<StdRandom>();
    }
};

TEST_P(RandomSources, RangesStayWithinTheirBoundsAndReachBoth) {
    auto random = Make();
    const struct { int min, max; } cases[] = {
        {0, 1}, {-3, 3}, {100000, 100010}, {0, 6}, {1, 7}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX},
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random->Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), std::size_t(c.max - c.min)) << c.min << ".." << c.max;  // every value turns up
    }
    for (int i = 0; i < 2000; ++i) {
        const int v = random->Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
    EXPECT_EQ(random->Range(5, 5), 5);   // empty range
    EXPECT_EQ(random->Range(9, -9), 9);  // reversed range
}

TEST_P(RandomSources, NoValueOfARangeIsFavoured) {
    auto random = Make();
    // A span of 3·2^30 is where taking a 32-bit draw modulo the span goes most wrong: the first
    // third of the range would come up half the time instead of a third.
    const int min = INT_MIN, max = INT_MIN + 3 * (1 << 30);
    int firstThird = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i)
        if (random->Range(min, max) < INT_MIN + (1 << 30)) ++firstThird;
    EXPECT_GT(firstThird, draws * 0.27);  // a third is 0.333; biased would be 0.5
    EXPECT_LT(firstThird, draws * 0.40);

    // A die: chi-square over 6 faces with 5 degrees of freedom; 30 is far out in the tail.
    int counts[6] = {};
    const int rolls = 6000;
    for (int i = 0; i < rolls; ++i) ++counts[random->Range(1, 7) - 1];
    double chi = 0;
    for (int c : counts) chi += (c - rolls / 6.0) * (c - rolls / 6.0) / (rolls / 6.0);
    EXPECT_LT(chi, 30.0);
}

TEST_P(RandomSources, ValueIsBetweenZeroAndOne) {
    auto random = Make();
    double sum = 0;
    float low = 1, high = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = random->Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_NEAR(sum / 5000, 0.5, 0.03);
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Both, RandomSources, ::testing::Values("std", "secure"));

TEST(StdRandom, SameSeedSameDraws) {
    StdRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace vd
