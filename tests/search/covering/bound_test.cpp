// The pricing of the linear-programming bound against every bin of small lists: the cheapest
// bin it returns reaches the goal, costs what it says, and no bin is cheaper. The goals span
// several words of sums, and items shorter than a word make the sums of one word read the
// costs of the same word. The bound given a bound known already stops early only where the
// full run would not have gone below that one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "search/covering/bound.h"
#include "search/covering/items.h"

namespace covering {
namespace {

// Prices differ by more than the rounding of a sum of a few dozen of them.
constexpr double kPriceTolerance = 1e-9;

struct Pricing {
    Types types;
    int64_t goal;
    int64_t scale;
    std::vector<double> price;
};

int64_t unitsOf(const Pricing& p, size_t t) { return ceilDiv(p.types.value[t], p.scale); }

// Walks every count of every type, keeping the least price of those that reach the goal.
void cheapestByHand(const Pricing& p, size_t t, int64_t units, double cost, double& best) {
    if (units >= ceilDiv(p.goal, p.scale)) {
        best = std::min(best, cost);
        return;
    }
    if (t == p.types.value.size()) return;
    for (int32_t c = 0; c <= p.types.count[t]; ++c)
        cheapestByHand(p, t + 1, units + c * unitsOf(p, t), cost + c * p.price[t], best);
}

Pricing randomPricing(std::mt19937_64& random) {
    Pricing p;
    const int typeCount = std::uniform_int_distribution<int>(1, 6)(random);
    p.goal = std::uniform_int_distribution<int64_t>(1, 900)(random);
    p.scale = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 4 : 1;
    std::vector<int64_t> values;
    for (int t = 0; t < typeCount; ++t) {
        const int64_t shortItem = std::uniform_int_distribution<int64_t>(1, 70)(random);
        const int64_t anyItem = std::uniform_int_distribution<int64_t>(1, p.goal + 50)(random);
        values.push_back(t % 2 == 0 ? shortItem : anyItem);
        const int copies = std::uniform_int_distribution<int>(1, 4)(random);
        for (int c = 1; c < copies; ++c)
            values.push_back(values.back());
    }
    std::sort(values.rbegin(), values.rend());
    p.types = typesOf(values);
    for (size_t t = 0; t < p.types.value.size(); ++t)
        p.price.push_back(std::uniform_int_distribution<int>(0, 4)(random) == 0
                              ? 0.0
                              : std::uniform_real_distribution<double>(0.0, 1.0)(random));
    return p;
}

TEST(CheapestCover, ReachesTheGoalAtTheLeastPriceOfAnyBin) {
    std::mt19937_64 random(23);
    for (int round = 0; round < 2000; ++round) {
        const Pricing p = randomPricing(random);
        SCOPED_TRACE(::testing::Message() << "round " << round << " goal " << p.goal);
        double expected = std::numeric_limits<double>::infinity();
        cheapestByHand(p, 0, 0, 0.0, expected);
        const auto [cost, bin] = cheapestCover(p.types, p.goal, p.scale, p.price);
        ASSERT_EQ(bin.size(), p.types.value.size());
        if (std::isinf(expected)) {
            EXPECT_TRUE(std::isinf(cost));
            continue;
        }
        EXPECT_NEAR(cost, expected, kPriceTolerance);
        int64_t units = 0;
        double binPrice = 0;
        for (size_t t = 0; t < bin.size(); ++t) {
            EXPECT_GE(bin[t], 0);
            EXPECT_LE(bin[t], p.types.count[t]);
            units += bin[t] * unitsOf(p, t);
            binPrice += bin[t] * p.price[t];
        }
        EXPECT_GE(units, ceilDiv(p.goal, p.scale));
        EXPECT_NEAR(binPrice, cost, kPriceTolerance);
    }
}

// Returns count values drawn from 1..high, largest first.
std::vector<int64_t> randomValues(std::mt19937_64& random, int count, int64_t high) {
    std::vector<int64_t> values;
    for (int k = 0; k < count; ++k)
        values.push_back(std::uniform_int_distribution<int64_t>(1, high)(random));
    std::sort(values.rbegin(), values.rend());
    return values;
}

TEST(LinearBound, AKnownBoundChangesNothingBelowIt) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 6; ++round) {
        const int64_t goal = std::uniform_int_distribution<int64_t>(1'000, 3'000'000)(random);
        const std::vector<int64_t> values = randomValues(random, 200, goal - 1);
        const Types types = typesOf(values);
        for (const size_t maxTypes : {kMaxBoundTypes, kMaxFineBoundTypes}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " types " << maxTypes);
            LinearBoundLimits full;
            full.rounds = 6000;
            full.maxTypes = maxTypes;
            full.maxWork = 40'000'000;
            // INT64_MAX where no round met a bound: then none may be met with a known one.
            const int64_t fullBound = linearBound(types, goal, {}, full);
            // Known bounds above the full one must not stop it short of that; at or below it,
            // the early stop may give any bound that is not below the known one.
            const int64_t around = fullBound < INT64_MAX ? fullBound : simpleBound(values, goal);
            for (const int64_t offset : {-10, -2, -1, 0, 1, 2, 5}) {
                LinearBoundLimits stopping = full;
                stopping.known = around + offset;
                const int64_t bound = linearBound(types, goal, {}, stopping);
                EXPECT_EQ(std::min(bound, stopping.known), std::min(fullBound, stopping.known))
                    << "known " << stopping.known;
            }
        }
    }
}

}  // namespace
}  // namespace covering
