// The peer's model without the solver: the reduction by the common divisor, the pricing against
// a count of every multiset, and the LP's bound and rounded plan on lists counted by hand.
#include "pattern_lp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace mip_peer {
namespace {

TEST(ReduceList, DividesByTheCommonDivisorAndRoundsTheGoalUp) {
    const ItemTypes types = reduceList({600, 300, 600, 1000, 1200, 0}, 1000);
    // 1000 and 1200 reach the goal alone and are kept out; 0 is no receipt.
    EXPECT_EQ(types.divisor, 300);
    EXPECT_EQ(types.goal, 4);  // 1000 / 300 rounded up: 300 + 600 stays short, 600 + 600 reaches
    EXPECT_EQ(types.amounts, (std::vector<int64_t>{2, 1}));
    EXPECT_EQ(types.counts, (std::vector<int64_t>{2, 1}));
}

// The least price of a pattern that reaches the goal, by trying every multiset.
double cheapestByCount(const ItemTypes& types, const std::vector<double>& prices) {
    double best = std::numeric_limits<double>::infinity();
    std::vector<int64_t> take(types.counts.size(), 0);
    while (true) {
        int64_t sum = 0;
        double price = 0;
        for (size_t t = 0; t < take.size(); ++t)
            sum += take[t] * types.amounts[t], price += static_cast<double>(take[t]) * prices[t];
        if (sum >= types.goal) best = std::min(best, price);
        size_t t = 0;
        while (t < take.size() && take[t] == types.counts[t])
            take[t++] = 0;
        if (t == take.size()) return best;
        ++take[t];
    }
}

TEST(CheapestPattern, MatchesACountOfEveryMultiset) {
    std::mt19937_64 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        ItemTypes types;
        const int kinds = std::uniform_int_distribution<int>(1, 5)(random);
        types.goal = std::uniform_int_distribution<int64_t>(2, 40)(random);
        std::vector<double> prices;
        for (int64_t amount = types.goal - 1; amount >= 1 && static_cast<int>(types.amounts.size()) < kinds;
             amount -= std::uniform_int_distribution<int64_t>(1, 6)(random)) {
            types.amounts.push_back(amount);
            types.counts.push_back(std::uniform_int_distribution<int64_t>(1, 4)(random));
            // Some prices zero, as the duals of rows with slack are.
            prices.push_back(std::uniform_int_distribution<int>(0, 3)(random) == 0
                                 ? 0.0 : std::uniform_real_distribution<double>(0, 1)(random));
        }
        const double expected = cheapestByCount(types, prices);
        double cost = -1;
        const Pattern pattern = cheapestPattern(types, prices, cost);
        SCOPED_TRACE("trial " + std::to_string(trial));
        if (std::isinf(expected)) {
            EXPECT_TRUE(pattern.empty());
            continue;
        }
        EXPECT_NEAR(cost, expected, 1e-9);
        EXPECT_TRUE(isValidPlan(types, {pattern}));
        // Minimal: no receipt can be left out.
        for (const auto& [type, copies] : pattern)
            EXPECT_LT(patternSum(types, pattern) - types.amounts[static_cast<size_t>(type)], types.goal);
    }
}

struct HandCountedList {
    std::string name;
    std::vector<int64_t> amounts;
    int64_t goal;
    int64_t bound;  // the floor of the configuration LP
    int64_t most;   // the most bundles, counted by hand
};

class ConfigurationLp : public testing::TestWithParam<HandCountedList> {};

TEST_P(ConfigurationLp, BoundsAndRoundsToTheHandCount) {
    const HandCountedList& list = GetParam();
    const ItemTypes types = reduceList(list.amounts, list.goal);
    std::vector<int64_t> counts = types.counts;
    const LpResult lp = solveConfigurationLp(types, fillGreedily(types, counts), {});
    EXPECT_EQ(lp.bound, list.bound);
    const std::vector<Pattern> plan = roundFromLp(types, lp, {}).plan;
    EXPECT_TRUE(isValidPlan(types, plan));
    EXPECT_EQ(static_cast<int64_t>(plan.size()), list.most);
}

INSTANTIATE_TEST_SUITE_P(
    HandCounts, ConfigurationLp,
    testing::Values(
        // Three sixes with three fours, the fives together: the total allows 4, and 4 it is.
        HandCountedList{"pairs", {6, 6, 6, 5, 5, 4, 4, 4, 4}, 10, 4, 4},
        // Every bundle needs three fours: 5/3 of a bundle, where the total would allow 2.
        HandCountedList{"thirds", {4, 4, 4, 4, 4}, 10, 1, 1},
        // The two makes no bundle with one seven: 2 where the total would allow 3.
        HandCountedList{"no partner", {7, 7, 7, 7, 2}, 10, 2, 2},
        // Three sevens make one and a half bundles, where the total would allow 2.
        HandCountedList{"odd seven", {7, 7, 7, 2}, 10, 1, 1},
        // In hundreds with the goal between: 300 + 700 reaches 950, 300 + 600 does not.
        HandCountedList{"hundreds", {700, 700, 300, 300, 600, 300, 100}, 950, 3, 3},
        // Kept out at the goal and above; nothing left that reaches it.
        HandCountedList{"kept out", {10, 12, 3, 3}, 10, 0, 0},
        HandCountedList{"empty", {}, 10, 0, 0}),
    [](const testing::TestParamInfo<HandCountedList>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace
}  // namespace mip_peer
