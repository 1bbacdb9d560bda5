// The most-bundles strategy on the core: the selection and the raised goal of a calculation,
// the positions of the loaded list, the kept-out receipts, the floor of the least-excess loop,
// the plan against the best one found by trying every split of small lists, and the floor and
// the bound on lists of every shape, whether the loop runs or not.
#include "search/most_bundles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "search/bundling.h"

namespace {

using Ints = std::vector<int32_t>;

constexpr GoalAnswers kNo{false, false};
constexpr GoalAnswers kYesNo{true, false};
constexpr GoalAnswers kYesYes{true, true};

struct ExpectedBundle {
    int64_t goal;
    Ints positions;
    Ints amounts;
};

struct PlanCase {
    const char* name;
    Ints amounts;
    int32_t goal;
    GoalAnswers answers;
    std::vector<ExpectedBundle> bundles;  // least excess first
    Ints restPositions;
    Ints keptOut;
    bool proven;
};

const std::vector<PlanCase> kCases = {
    {"KeptOutStayOutAndInTheRest",
     {30, 120, 50, 200, 70},
     100,
     kNo,
     {{100, {1, 5}, {30, 70}}},
     {2, 3, 4},
     {2, 4},
     true},
    // The loop takes 100 + 550 + 350 first and makes two bundles; 3350 allows three.
    {"ThreeBundlesWhereTheLoopMakesTwo",
     {800, 100, 900, 550, 350, 650},
     1000,
     kNo,
     {{1000, {2, 3}, {100, 900}}, {1000, {1, 5}, {800, 350}}, {1000, {4, 6}, {550, 650}}},
     {},
     {},
     true},
    // The candidate total 380 raises the goal to 300, which holds for the bundle.
    {"RaisedGoalHoldsForTheBundles",
     {30, 80, 45, 95, 60, 70, 120},
     100,
     kYesNo,
     {{300, {1, 3, 4, 5, 6}, {30, 45, 95, 60, 70}}},
     {2, 7},
     {7},
     true},
    // The loop makes 110 + 160 + 160 (excess 90) before 170 + 190 (excess 20) on the same
    // raised goal; the plan gives way to it and lists the tighter bundle first.
    {"LoopsBundlesLeastExcessFirst",
     {110, 170, 190, 160, 160},
     170,
     kYesNo,
     {{340, {2, 3}, {170, 190}}, {340, {1, 4, 5}, {110, 160, 160}}},
     {},
     {},
     true},
    // 250 takes part; 200 is an exact multiple and stays out.
    {"JoinedOverTheGoal",
     {250, 200, 60, 45},
     100,
     kYesYes,
     {{300, {1, 3}, {250, 60}}},
     {2, 4},
     {2},
     true},
    {"NothingReachesTheGoal", {30, 20, 0, 10}, 100, kNo, {}, {1, 2, 3, 4}, {}, true},
    // A refund lowers the excess of the bundle that can carry it.
    {"RefundJoinsABundleThatStillReaches",
     {70, -20, 60},
     100,
     kNo,
     {{100, {1, 2, 3}, {70, -20, 60}}},
     {},
     {},
     true},
};

class MostBundlesCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(MostBundlesCases, BundlesRestAndKeptOut) {
    const PlanCase& c = GetParam();
    const BundlingResult result = bundleMostBundles(c.amounts, c.goal, c.answers);
    EXPECT_EQ(result.strategy, Strategy::MostBundles);
    EXPECT_EQ(result.goal, c.goal);
    ASSERT_EQ(result.bundles.size(), c.bundles.size());
    for (size_t b = 0; b < c.bundles.size(); ++b) {
        SCOPED_TRACE("bundle " + std::to_string(b + 1));
        EXPECT_EQ(result.bundles[b].goal, c.bundles[b].goal);
        EXPECT_EQ(result.bundles[b].positions, c.bundles[b].positions);
        EXPECT_EQ(result.bundles[b].amounts, c.bundles[b].amounts);
    }
    EXPECT_EQ(result.restPositions, c.restPositions);
    EXPECT_EQ(result.keptOut, c.keptOut);
    Ints restAmounts;
    int64_t restSum = 0;
    for (const int32_t position : c.restPositions) {
        restAmounts.push_back(c.amounts[static_cast<size_t>(position - 1)]);
        restSum += c.amounts[static_cast<size_t>(position - 1)];
    }
    EXPECT_EQ(result.restAmounts, restAmounts);
    EXPECT_EQ(result.restSum, restSum);
    ASSERT_TRUE(result.upperBound.has_value());
    ASSERT_TRUE(result.provenOptimal.has_value());
    EXPECT_EQ(*result.provenOptimal, c.proven);
    EXPECT_GE(*result.upperBound, static_cast<int64_t>(result.bundles.size()));
}

INSTANTIATE_TEST_SUITE_P(Plans, MostBundlesCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MostBundles, RefusesWhatTheLoopRefuses) {
    EXPECT_THROW(bundleMostBundles(Ints(1002, 100), 1000, kNo), TooManyReceipts);
    EXPECT_THROW(bundleMostBundles({30, 70}, 0, kNo), std::invalid_argument);
}

// The most bundles of the goal that the amounts allow and, among those, the least total excess:
// over every subset of the remaining amounts, the best split of the rest. A bundle is built from
// the lowest amount left, or that amount stays out.
struct Best {
    int64_t bundles = 0;
    int64_t excess = 0;
};

Best bestSplit(const std::vector<int64_t>& amounts, int64_t goal) {
    const size_t n = amounts.size();
    const uint32_t all = (1u << n) - 1;
    std::vector<int64_t> sumOf(all + 1, 0);
    for (uint32_t mask = 1; mask <= all; ++mask) {
        const uint32_t low = mask & -mask;
        sumOf[mask] = sumOf[mask ^ low] + amounts[static_cast<size_t>(__builtin_ctz(low))];
    }
    std::vector<Best> best(all + 1);
    for (uint32_t mask = 1; mask <= all; ++mask) {
        const uint32_t low = mask & -mask;
        Best here = best[mask ^ low];
        for (uint32_t part = mask; part != 0; part = (part - 1) & mask) {
            if (!(part & low) || sumOf[part] < goal) continue;
            const Best& other = best[mask ^ part];
            const Best option{other.bundles + 1, other.excess + sumOf[part] - goal};
            if (option.bundles > here.bundles ||
                (option.bundles == here.bundles && option.excess < here.excess))
                here = option;
        }
        best[mask] = here;
    }
    return best[all];
}

// Random lists of up to ten receipts, each receipt below the goal so that all take part.
TEST(MostBundles, AgreesWithEveryPossibleSplitOfSmallLists) {
    std::mt19937 random(1313);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int32_t goal = std::uniform_int_distribution<int32_t>(20, 200)(random);
        const int32_t n = std::uniform_int_distribution<int32_t>(1, 10)(random);
        std::uniform_int_distribution<int32_t> draw(1, goal - 1);
        Ints amounts;
        std::vector<int64_t> wide;
        for (int32_t i = 0; i < n; ++i) {
            amounts.push_back(draw(random));
            wide.push_back(amounts.back());
        }
        const BundlingResult result = bundleMostBundles(amounts, goal, kNo);
        const BundlingResult greedy = bundleLeastExcess(amounts, goal, kNo);
        const Best best = bestSplit(wide, goal);
        const auto count = static_cast<int64_t>(result.bundles.size());

        EXPECT_GE(result.bundles.size(), greedy.bundles.size());
        EXPECT_GE(*result.upperBound, best.bundles);
        if (*result.provenOptimal) {
            EXPECT_EQ(count, best.bundles);
        }
        EXPECT_EQ(count, best.bundles);
        int64_t excess = 0;
        std::vector<int32_t> seen;
        for (const Bundle& bundle : result.bundles) {
            EXPECT_GE(bundle.sum, goal);
            excess += excessOf(bundle);
            seen.insert(seen.end(), bundle.positions.begin(), bundle.positions.end());
        }
        EXPECT_EQ(excess, best.excess);
        seen.insert(seen.end(), result.restPositions.begin(), result.restPositions.end());
        std::sort(seen.begin(), seen.end());
        Ints everyPosition(amounts.size());
        for (size_t i = 0; i < amounts.size(); ++i)
            everyPosition[i] = static_cast<int32_t>(i + 1);
        EXPECT_EQ(seen, everyPosition);
        for (size_t b = 1; b < result.bundles.size(); ++b)
            EXPECT_LE(excessOf(result.bundles[b - 1]), excessOf(result.bundles[b]));
    }
}

// With a raised goal the loop's later calculations select again and may take the receipts
// that the first one kept out; the plan then gives way to the loop, with a bound that holds.
TEST(MostBundles, GivesWayToTheLoopThatMakesMore) {
    const Ints amounts{60, 60, 60, 60, 150, 150};
    const BundlingResult greedy = bundleLeastExcess(amounts, 100, kYesNo);
    ASSERT_EQ(greedy.bundles.size(), 2u);
    const BundlingResult result = bundleMostBundles(amounts, 100, kYesNo);
    ASSERT_EQ(result.bundles.size(), 2u);
    for (size_t b = 0; b < 2; ++b)
        EXPECT_EQ(result.bundles[b].positions, greedy.bundles[b].positions);
    EXPECT_EQ(result.restPositions, greedy.restPositions);
    EXPECT_EQ(result.strategy, Strategy::MostBundles);
    // 540 in all, no bundle below 200: two at most, which the loop reaches.
    EXPECT_EQ(result.upperBound, 2);
    EXPECT_EQ(result.provenOptimal, true);
}

// The shapes of list on which the plan may skip the least-excess loop, or must not: with and
// without a raised goal, refunds, zeros and receipts at or above the goal.
struct Shape {
    const char* name;
    GoalAnswers answers;
    int32_t refundPercent;  // receipts drawn below 0
    int32_t zeroPercent;    // receipts of 0
    int32_t overPercent;    // receipts at or above the goal, some of them exact multiples
};

const std::vector<Shape> kShapes = {
    {"Plain", kNo, 0, 0, 0},
    {"RefundsAndZeros", kNo, 20, 10, 0},
    {"OverTheGoalKeptOut", kNo, 0, 0, 25},
    {"RaisedGoal", kYesNo, 10, 10, 10},
    {"RaisedAndJoined", kYesYes, 10, 10, 25},
};

// Returns amounts of the shape around the goal.
Ints drawShape(const Shape& shape, int32_t n, int32_t goal, std::mt19937& random) {
    std::uniform_int_distribution<int32_t> percent(0, 99), below(1, goal - 1), any(1, 3 * goal);
    Ints amounts;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = percent(random);
        if (p < shape.refundPercent)
            amounts.push_back(-below(random));
        else if (p < shape.refundPercent + shape.zeroPercent)
            amounts.push_back(0);
        else if (p < shape.refundPercent + shape.zeroPercent + shape.overPercent)
            amounts.push_back(p % 2 == 0 ? goal * (1 + p % 3) : any(random));
        else
            amounts.push_back(below(random));
    }
    return amounts;
}

class MostBundlesShapes : public ::testing::TestWithParam<Shape> {};

// Whether or not the loop runs, the plan keeps its floor and its bound holds for the loop.
TEST_P(MostBundlesShapes, NeverBelowTheLoopAndTheBoundHoldsForIt) {
    const Shape& shape = GetParam();
    std::mt19937 random(2323);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int32_t goal = std::uniform_int_distribution<int32_t>(2, 300)(random);
        const int32_t n = std::uniform_int_distribution<int32_t>(0, 40)(random);
        const Ints amounts = drawShape(shape, n, goal, random);
        const BundlingResult greedy = bundleLeastExcess(amounts, goal, shape.answers);
        const BundlingResult result = bundleMostBundles(amounts, goal, shape.answers);
        EXPECT_GE(result.bundles.size(), greedy.bundles.size());
        EXPECT_GE(*result.upperBound, static_cast<int64_t>(greedy.bundles.size()));
        EXPECT_EQ(result.total, greedy.total);
        int64_t inBundles = 0;
        for (const Bundle& bundle : result.bundles) {
            EXPECT_GE(bundle.sum, bundle.goal);
            inBundles += bundle.sum;
        }
        EXPECT_EQ(inBundles + result.restSum, result.total);
        if (*result.provenOptimal) {
            EXPECT_EQ(*result.upperBound, static_cast<int64_t>(result.bundles.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MostBundlesShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
