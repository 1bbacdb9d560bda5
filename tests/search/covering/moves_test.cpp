// The planner's moves, each on its own, over one table of items with their most bins: the
// constructions, the refill, the rebalancing, the chains of swaps, the pool search, the exact
// search, the bounds and the whole planner. Every plan that a move returns goes through one
// checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "search/covering/bin_covering.h"
#include "search/covering/bound.h"
#include "search/covering/exact.h"
#include "search/covering/first_plans.h"
#include "search/covering/items.h"
#include "search/covering/pools.h"
#include "search/covering/repairs.h"

namespace covering {
namespace {

// Generous limits: on these small rows every move that can reach the most bins does.
constexpr int64_t kSteps = 1'000'000;

// Each row must give the exact most, not just a count that some plan reaches: the tests ask the
// moves for mostBins bins and then require that mostBins + 1 fails.
struct MoveCase {
    const char* name;
    std::vector<int64_t> values;  // below the goal, largest first
    int64_t goal;
    int64_t mostBins;  // the most bins any plan makes (checked by the exact search)
};

// Some rows are tight in their totals. In ConstructionsShortOfFour the values add up to 146 and
// four bins of 36 need 144, so a plan of four may waste at most 2. In TheRestFallsShort, 9 + 2 and
// 8 + 2 make two bins and the four 2s left reach only 8.
const MoveCase kCases[] = {
    {"NothingReachesTheGoal", {3, 2, 1}, 10, 0},
    {"PairsOfLargeAndSmall", {6, 5, 4, 3, 2, 1}, 7, 3},
    {"ExactFits", {5, 5, 5, 5}, 10, 2},
    {"EqualValuesInThrees", {4, 4, 4, 4, 4, 4, 3, 3, 3}, 10, 3},
    {"TheRestFallsShort", {9, 8, 2, 2, 2, 2, 2, 2}, 10, 2},
    // The constructions make one bin fewer than these allow.
    {"ConstructionsShortOfFour", {27, 21, 20, 17, 17, 14, 11, 10, 4, 3, 2}, 36, 4},
    {"ConstructionsShortOfFourWithOnes", {36, 31, 24, 24, 10, 9, 9, 5, 3, 1}, 37, 4},
    {"ConstructionsShortOfSix", {32, 29, 24, 24, 24, 23, 20, 15, 11, 11, 10, 7, 5, 4}, 38, 6},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name for a
// failing parameter, not its raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

Items itemsOf(const MoveCase& c) {
    Items items;
    items.goal = c.goal;
    items.value = c.values;
    // The index is the identity, so an item's number is also its position in the row's values. The
    // planner's test relies on this to check bins made from the plain values.
    for (size_t k = 0; k < c.values.size(); ++k)
        items.index.push_back(static_cast<int32_t>(k));
    return items;
}

// Checks what a move promises of its plan: count bins, each reaching the goal, no item in two
// bins or out of range, and the excess as the bins hold it.
void expectBins(const Items& items, const ItemPlan& plan, int64_t count) {
    EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), count);
    // One set spans all the bins, so an item repeated within a bin is caught as well as one shared
    // by two.
    std::set<int32_t> seen;
    int64_t excess = 0;
    for (const auto& bin : plan.bins) {
        int64_t sum = 0;
        for (int32_t k : bin) {
            // These two must be ASSERTs: they leave the checker before a bad number is used to
            // index the values.
            ASSERT_GE(k, 0);
            ASSERT_LT(static_cast<size_t>(k), items.value.size());
            EXPECT_TRUE(seen.insert(k).second) << "item " << k << " in two bins";
            sum += items.value[static_cast<size_t>(k)];
        }
        EXPECT_GE(sum, items.goal);
        excess += sum - items.goal;
    }
    // For example, bins 9 + 2 and 8 + 2 with goal 10 hold an excess of 1 + 0 = 1.
    EXPECT_EQ(plan.excess, excess);
}

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ConstructionsMakeSoundBinsAndNeverTooMany) {
    const Items items = itemsOf(GetParam());
    for (const ItemPlan& plan :
         {fillLargestFirst(items), largestThenSmallest(items), twoThirds(items)}) {
        // The upper limit is checked here because the call below passes the plan's own size, which
        // makes its count check hold trivially.
        EXPECT_LE(static_cast<int64_t>(plan.bins.size()), GetParam().mostBins);
        expectBins(items, plan, static_cast<int64_t>(plan.bins.size()));
    }
}

TEST_P(Moves, RefillKeepsTheBinsAndLowersNoExcess) {
    const Items items = itemsOf(GetParam());
    // The plan is taken by value because refillBins changes it in place and the elements of an
    // initializer list are const. The excess may fall or stay, but the number of bins must not
    // change.
    for (ItemPlan plan : {fillLargestFirst(items), largestThenSmallest(items), twoThirds(items)}) {
        const ItemPlan before = plan;
        refillBins(items, plan);
        EXPECT_LE(plan.excess, before.excess);
        expectBins(items, plan, static_cast<int64_t>(before.bins.size()));
    }
}

TEST_P(Moves, HeadsFirstGivesEachBinOneOfTheLargest) {
    const Items items = itemsOf(GetParam());
    // One bin more than can be filled is asked for, so some bins may fall short of the goal; hence
    // only the heads and the disjointness are checked, not expectBins.
    const int64_t count = GetParam().mostBins + 1;
    const ItemPlan plan = headsFirst(items, count);
    ASSERT_EQ(plan.bins.size(), std::min(items.value.size(), static_cast<size_t>(count)));
    std::set<int32_t> seen;
    for (size_t b = 0; b < plan.bins.size(); ++b) {
        // Values run from largest to smallest, so item b at the front of bin b means that the
        // heads are the largest items in order.
        EXPECT_EQ(plan.bins[b].front(), static_cast<int32_t>(b));
        for (int32_t k : plan.bins[b])
            EXPECT_TRUE(seen.insert(k).second) << "item " << k << " in two bins";
    }
}

TEST_P(Moves, RebalancingReachesTheMostAndNoMore) {
    const Items items = itemsOf(GetParam());
    const int64_t most = GetParam().mostBins;
    int64_t spent = 0;
    // An empty plan is also how failure shows, so a row whose most is 0 has nothing to tell apart
    // here and is skipped.
    if (most > 0) expectBins(items, coverWithBins(items, {}, most, kSteps, spent), most);
    // Reset so that the check at the end sees only the steps of the failing attempt.
    spent = 0;
    EXPECT_TRUE(coverWithBins(items, {}, most + 1, kSteps, spent).bins.empty());
    EXPECT_GT(spent, 0);
}

TEST_P(Moves, ChainsReachTheMostAndNoMore) {
    const Items items = itemsOf(GetParam());
    const int64_t most = GetParam().mostBins;
    Choices choices;
    int64_t spent = 0;
    if (most > 0) expectBins(items, coverByChains(items, {}, most, kSteps, spent, choices), most);
    spent = 0;
    EXPECT_TRUE(coverByChains(items, {}, most + 1, kSteps, spent, choices).bins.empty());
    // Unlike the rebalancing test, which asks only for some steps, this one expects a target out
    // of reach to use up the whole allowance.
    EXPECT_GE(spent, kSteps);
}

TEST_P(Moves, PoolsGrowTheFirstPlanToTheMostAndThenLowerItsExcess) {
    const Items items = itemsOf(GetParam());
    const int64_t most = GetParam().mostBins;
    ItemPlan plan = fillLargestFirst(items);
    // The first call may have to add bins, as in the rows where the constructions fall short. The
    // second starts from a plan already at the most, so only its excess can still improve.
    improveByPools(items, plan, most, kSteps);
    expectBins(items, plan, most);
    const int64_t excess = plan.excess;
    improveByPools(items, plan, most, kSteps);
    EXPECT_LE(plan.excess, excess);
    expectBins(items, plan, most);
}

TEST_P(Moves, ExactSearchFindsTheMostAndProvesThereIsNoMore) {
    const Items items = itemsOf(GetParam());
    const int64_t most = GetParam().mostBins;
    const Types types = typesOf(items.value);
    ExactSearch search(types, items.goal, kSteps);
    // The ASSERT guards the next line, which reads the bins that this run found.
    ASSERT_TRUE(search.run(most, INT64_MAX));
    expectBins(items, planFromTypes(items, types, search.found()), most);
    EXPECT_FALSE(search.run(most + 1, INT64_MAX));
    // A failed run proves that no such plan exists only if the search did not run out of steps, so
    // both checks are needed together.
    EXPECT_FALSE(search.exhausted());
}

TEST_P(Moves, BoundsNeverFallBelowTheMost) {
    const MoveCase& c = GetParam();
    const Types types = typesOf(c.values);
    EXPECT_GE(simpleBound(c.values, c.goal), c.mostBins);
    LinearBoundLimits coarse;
    coarse.rounds = kSteps;
    EXPECT_GE(linearBound(types, c.goal, {}, coarse), c.mostBins);
    // Copying keeps the generous rounds, so the two calls differ only in their limits on types and
    // work.
    LinearBoundLimits fine = coarse;
    fine.maxTypes = kMaxFineBoundTypes;
    fine.maxWork = kMaxFineBoundWork;
    EXPECT_GE(linearBound(types, c.goal, {}, fine), c.mostBins);
    EXPECT_GE(coveringUpperBound(c.values, c.goal), c.mostBins);
}

TEST_P(Moves, ThePlannerMakesTheMostAndProvesIt) {
    const MoveCase& c = GetParam();
    const CoveringPlan plan = planMostBundles(c.values, c.goal);
    EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), c.mostBins);
    EXPECT_TRUE(plan.provenOptimal);
    EXPECT_EQ(plan.upperBound, c.mostBins);
    // The planner's bins and total excess are put in the form the moves return, so that the same
    // checker covers them.
    ItemPlan asItems{plan.bins, plan.totalExcess};
    expectBins(itemsOf(c), asItems, c.mostBins);
}

// A row added to the table runs through every test above. Its name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Moves, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace covering
