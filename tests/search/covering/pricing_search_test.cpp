// The branch and bound that prices the planner's program where a table over the goal is too
// large: against every bin tried one by one, its bin is the cheapest true one and its floor is
// that bin's price; out of nodes, its floor stays under the cheapest price and its bin is a true
// one. And on lists of a goal of a million, the program it prices proves plans that the bound
// on rounded amounts left open.
#include "search/covering/pricing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "plan_check.h"
#include "search/covering/bin_covering.h"

namespace {

using covering::CheapestBin;
using covering::CoveringPlan;
using covering::coveringUpperBound;
using covering::planMostBundles;
using covering::searchCheapestBin;
using covering::searchTableSteps;
using covering::Types;

constexpr double kNoBin = 1e300;
constexpr double kTolerance = 1e-9;
constexpr int64_t kAllSteps = int64_t{1} << 50;

// Returns the least price of a bin reaching the goal, by trying every count of every type.
double cheapestTried(const Types& types, int64_t goal, const std::vector<double>& price) {
    double least = kNoBin;
    std::vector<int32_t> take(types.value.size(), 0);
    while (true) {
        int64_t sum = 0;
        double cost = 0;
        for (size_t t = 0; t < take.size(); ++t) {
            sum += types.value[t] * take[t];
            cost += price[t] * take[t];
        }
        if (sum >= goal) least = std::min(least, cost);
        size_t t = 0;
        while (t < take.size() && take[t] == types.count[t])
            take[t++] = 0;
        if (t == take.size()) return least;
        ++take[t];
    }
}

// Checks that the bin is a true one within the counts whose price is the one reported.
void expectTrueBin(const Types& types, int64_t goal, const std::vector<double>& price,
                   const CheapestBin& found) {
    ASSERT_EQ(found.bin.size(), types.value.size());
    int64_t sum = 0;
    double cost = 0;
    for (size_t t = 0; t < found.bin.size(); ++t) {
        EXPECT_GE(found.bin[t], 0);
        EXPECT_LE(found.bin[t], types.count[t]);
        sum += types.value[t] * found.bin[t];
        cost += price[t] * found.bin[t];
    }
    EXPECT_GE(sum, goal);
    EXPECT_NEAR(cost, found.cost, kTolerance);
}

struct Shape {
    const char* name;
    size_t types;
    int64_t high;         // values 1..high
    int32_t mostCopies;   // counts 1..mostCopies
    double goalShare;     // the goal as a share of the total
    bool followValues;    // prices in proportion to the values, so that many bins tie
    bool someFree;        // a third of the prices 0
};

const Shape kShapes[] = {
    {"DistinctValuesHalfTheTotal", 8, 100, 1, 0.5, false, false},
    {"RepeatedValues", 5, 60, 3, 0.4, false, false},
    {"GoalNearTheTotal", 7, 100, 2, 0.95, false, false},
    {"GoalOfAMillion", 7, 1'000'000, 2, 0.3, false, false},
    {"PricesThatFollowTheValues", 8, 1'000'000, 1, 0.35, true, false},
    {"SomePricesFree", 6, 1000, 2, 0.6, false, true},
};

class CheapestBinSearch : public ::testing::TestWithParam<Shape> {};

TEST_P(CheapestBinSearch, AgreesWithEveryBinTried) {
    const Shape& shape = GetParam();
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> drawValue(1, shape.high);
    std::uniform_int_distribution<int32_t> drawCount(1, shape.mostCopies);
    std::uniform_real_distribution<double> drawPrice(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<int64_t> values;
        for (size_t t = 0; t < shape.types; ++t)
            values.push_back(drawValue(random));
        std::sort(values.begin(), values.end(), std::greater<>());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        Types types;
        int64_t total = 0;
        for (const int64_t v : values) {
            types.value.push_back(v);
            types.count.push_back(drawCount(random));
            total += v * types.count.back();
        }
        const int64_t goal = std::max<int64_t>(1, static_cast<int64_t>(shape.goalShare * total));
        std::vector<double> price;
        for (size_t t = 0; t < values.size(); ++t) {
            const double p = shape.followValues ? static_cast<double>(values[t]) / goal
                                                : drawPrice(random);
            price.push_back(shape.someFree && t % 3 == 0 ? 0.0 : p);
        }
        const double cheapest = cheapestTried(types, goal, price);
        ASSERT_LT(cheapest, kNoBin);

        const CheapestBin found = searchCheapestBin(types, goal, price, {}, kAllSteps);
        EXPECT_TRUE(found.exact);
        expectTrueBin(types, goal, price, found);
        EXPECT_NEAR(found.cost, cheapest, kTolerance);
        EXPECT_NEAR(found.floor, cheapest, kTolerance);
        for (const auto& former : found.formerBests) {
            CheapestBin dearer;
            dearer.bin = former;
            for (size_t t = 0; t < former.size(); ++t)
                dearer.cost += price[t] * former[t];
            expectTrueBin(types, goal, price, dearer);
            EXPECT_GE(dearer.cost, cheapest - kTolerance);
        }

        // Out of nodes after a few, the floor stays a floor and the bin a true one.
        const int64_t table = searchTableSteps(types, goal);
        for (const int64_t nodes : {0, 1, 3, 10}) {
            const CheapestBin cut = searchCheapestBin(
                types, goal, price, {}, table + nodes * covering::kStepsPerSearchNode);
            EXPECT_LE(cut.floor, cheapest + kTolerance) << nodes << " nodes";
            if (cut.bin.empty()) continue;
            expectTrueBin(types, goal, price, cut);
            EXPECT_GE(cut.cost, cheapest - kTolerance) << nodes << " nodes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CheapestBinSearch, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return info.param.name; });

TEST(CheapestBinSearch, EdgesOfTheSteps) {
    Types types;
    types.value = {700, 400, 300};
    types.count = {1, 2, 1};
    const std::vector<double> price = {0.7, 0.3, 0.35};
    // 400 + 400 + 300 = 1100 at 0.95 beats 700 + 400 at 1.0 and 700 + 300 at 1.05.
    const CheapestBin found = searchCheapestBin(types, 1000, price, {}, kAllSteps);
    EXPECT_EQ(found.bin, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_NEAR(found.floor, 0.95, kTolerance);
    // A start that is the cheapest comes back even when no node is left to look further.
    const int64_t table = searchTableSteps(types, 1000);
    const CheapestBin started = searchCheapestBin(types, 1000, price, {{0, 2, 1}}, table);
    EXPECT_EQ(started.bin, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_LE(started.floor, 0.95 + kTolerance);
    // A start that falls short of the goal is no bin.
    const CheapestBin short_ = searchCheapestBin(types, 1000, price, {{1, 0, 0}}, table);
    EXPECT_TRUE(short_.bin.empty());
    // Without the steps for its table it prices nothing, and claims no floor.
    const CheapestBin none = searchCheapestBin(types, 1000, price, {}, table - 1);
    EXPECT_TRUE(none.bin.empty());
    EXPECT_EQ(none.floor, 0.0);
    // Beyond the total no bin exists, and the floor says so.
    const CheapestBin beyond = searchCheapestBin(types, 1801, price, {}, kAllSteps);
    EXPECT_TRUE(beyond.bin.empty());
    EXPECT_GE(beyond.floor, kNoBin);
}

// Lists of 200 amounts of 1..1000003 with that goal: a table over the goal is far too large for
// the exact program's usual pricing. On the first the bound on rounded amounts stays one above
// the plan and the exact program meets it; on the second the plan was one short, and the
// rounding of the exact program finds it. The plan is checked apart: disjoint bins of the list,
// each reaching the goal.
struct PinnedList {
    const char* name;
    uint64_t seed;
    int listsBefore;      // lists drawn from the stream before this one
    bool roundedBoundOff;  // the bound on rounded amounts alone stays above the plan
};

const PinnedList kPinnedLists[] = {
    {"BoundAboveThePlan", 24, 0, true},
    {"PlanShortOfTheBound", 1303, 27, false},
};

class BigGoalPlan : public ::testing::TestWithParam<PinnedList> {};

TEST_P(BigGoalPlan, IsProvenTheMost) {
    constexpr int64_t kGoal = 1'000'003;
    std::mt19937_64 random(GetParam().seed);
    std::vector<int64_t> amounts(200);
    for (int list = 0; list <= GetParam().listsBefore; ++list)
        for (int64_t& a : amounts)
            a = std::uniform_int_distribution<int32_t>(1, kGoal)(random);
    const CoveringPlan plan = planMostBundles(amounts, kGoal);
    expectSound(plan, amounts, kGoal);
    const auto count = static_cast<int64_t>(plan.bins.size());
    if (GetParam().roundedBoundOff) {
        EXPECT_GT(coveringUpperBound(amounts, kGoal), count);
    }
    EXPECT_EQ(plan.upperBound, count);
    EXPECT_TRUE(plan.provenOptimal);
}

INSTANTIATE_TEST_SUITE_P(Lists, BigGoalPlan, ::testing::ValuesIn(kPinnedLists),
                         [](const auto& info) { return info.param.name; });

}  // namespace
