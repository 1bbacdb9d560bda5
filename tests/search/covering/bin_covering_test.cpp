#include "search/covering/bin_covering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "plan_check.h"

namespace {

using covering::CoveringLimits;
using covering::CoveringPlan;
using covering::coveringUpperBound;
using covering::leastExcessSubset;
using covering::planMostBundles;


// The best plan by trying every assignment of the amounts to groups or to the rest: the most
// groups, then the least total excess.
struct Best {
    int64_t groups = 0;
    int64_t excess = 0;
};

Best bruteForce(const std::vector<int64_t>& amounts, int64_t goal) {
    const size_t n = amounts.size();
    Best best;
    // label[i]: 0 for the rest, else the group number; groups are numbered in the order of
    // their first member, so every partition is visited once.
    std::vector<int32_t> label(n, 0);
    std::vector<int64_t> sums(n + 1, 0);
    auto visit = [&](auto&& self, size_t i, int32_t groups) -> void {
        if (i == n) {
            int64_t excess = 0;
            for (int32_t g = 1; g <= groups; ++g) {
                if (sums[static_cast<size_t>(g)] < goal) return;
                excess += sums[static_cast<size_t>(g)] - goal;
            }
            if (groups > best.groups || (groups == best.groups && excess < best.excess))
                best = {groups, excess};
            return;
        }
        for (int32_t g = 0; g <= groups + 1; ++g) {
            label[i] = g;
            sums[static_cast<size_t>(g)] += amounts[i];
            self(self, i + 1, std::max(groups, g));
            sums[static_cast<size_t>(g)] -= amounts[i];
        }
    };
    visit(visit, 0, 0);
    return best;
}

// Returns the least sum of a subset with a sum of at least goal, or -1.
int64_t bruteLeastSum(const std::vector<int64_t>& amounts, int64_t goal) {
    int64_t best = -1;
    const size_t n = amounts.size();
    for (uint32_t mask = 1; mask < (1u << n); ++mask) {
        int64_t sum = 0;
        for (size_t i = 0; i < n; ++i)
            if ((mask >> i) & 1) sum += amounts[i];
        if (sum >= goal && (best < 0 || sum < best)) best = sum;
    }
    return best;
}

std::string describe(const std::vector<int64_t>& amounts, int64_t goal) {
    std::string text = "goal " + std::to_string(goal) + " amounts";
    for (int64_t a : amounts)
        text += " " + std::to_string(a);
    return text;
}

// Checks the plan against the brute force: the same count, never a bound below it, and the
// least excess (or, with refunds, no more than the best plan that leaves them out).
void expectBest(const std::vector<int64_t>& amounts, int64_t goal, const CoveringLimits& limits) {
    SCOPED_TRACE(describe(amounts, goal));
    const CoveringPlan plan = planMostBundles(amounts, goal, limits);
    expectSound(plan, amounts, goal);
    const Best best = bruteForce(amounts, goal);
    EXPECT_GE(plan.upperBound, best.groups);
    EXPECT_GE(coveringUpperBound(amounts, goal, limits.boundSteps), best.groups);
    if (plan.provenOptimal) {
        EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), best.groups);
    }
    if (plan.leastExcessProven) {
        EXPECT_EQ(plan.totalExcess, best.excess);
    }
    EXPECT_GE(plan.totalExcess, best.excess);
    const bool refunds =
        std::any_of(amounts.begin(), amounts.end(), [](int64_t a) { return a < 0; });
    if (limits.searchSteps < CoveringLimits{}.searchSteps) return;
    // With the full limits such small lists are always solved.
    EXPECT_TRUE(plan.provenOptimal);
    EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), best.groups);
    if (!refunds) {
        EXPECT_EQ(plan.totalExcess, best.excess);
        EXPECT_TRUE(plan.leastExcessProven);
    } else {
        std::vector<int64_t> withoutRefunds = amounts;
        for (int64_t& a : withoutRefunds)
            a = std::max<int64_t>(a, 0);
        EXPECT_LE(plan.totalExcess, bruteForce(withoutRefunds, goal).excess);
    }
}

struct Case {
    const char* name;
    std::vector<int64_t> amounts;
    int64_t goal;
};

const Case kCases[] = {
    {"no amounts", {}, 100},
    {"one amount below the goal", {99}, 100},
    {"one amount exactly the goal", {100}, 100},
    {"amounts at and above the goal stand alone", {100, 250, 30, 70}, 100},
    {"the typical run's list", {30, 50, 70, 40}, 100},
    {"least excess first takes too much", {60, 60, 40, 40, 45, 45}, 100},
    {"two pairs beat one tight triple", {50, 50, 50, 50, 34, 33, 33}, 100},
    {"three bins of three", {34, 33, 33, 34, 33, 33, 34, 33, 33}, 100},
    {"pairs need the small ones", {90, 80, 70, 10, 20, 30, 95, 5}, 100},
    {"zeros change nothing", {0, 60, 0, 40, 0, 0}, 100},
    {"a refund lowers the excess", {70, 50, -20, 60, 45}, 100},
    {"a refund larger than any excess", {70, 50, -500, 60, 45}, 100},
    {"only refunds and zeros", {-5, 0, -7, 0}, 1},
    {"goal 1 makes a group of every positive amount", {1, 2, 3, 0, -1, 4}, 1},
    {"equal amounts", {25, 25, 25, 25, 25, 25, 25, 25, 25, 25}, 50},
    {"total just short of a third group", {51, 51, 51, 51, 49, 49, 49, 49}, 150},
    {"the largest 32-bit amounts", {INT32_MAX, INT32_MAX, 5, INT32_MAX - 5}, INT32_MAX},
    {"the smallest 32-bit amounts", {INT32_MIN, INT32_MAX, INT32_MIN, 7}, 3},
    {"a goal beyond 32 bits", {INT32_MAX, INT32_MAX, INT32_MAX}, int64_t{INT32_MAX} * 2},
    {"a goal beyond every total", {INT32_MAX, INT32_MAX}, INT64_MAX},
    {"ties: every split of equal amounts looks alike", {40, 40, 40, 40, 40, 40, 40, 40, 40}, 100},
    {"every amount at or above the goal", {100, 101, 500, 100}, 100},
    {"only one bundle possible", {30, 30, 30, 5}, 90},
    {"one bundle needs every amount", {10, 20, 30, 40}, 100},
    {"a rebalanced pair must swap partners", {90, 60, 50, 45, 40, 15}, 100},
    {"zeros and a refund around one bundle", {0, 55, -10, 0, 60}, 100},
};

TEST(BinCovering, AgreesWithExhaustiveSearchOnNamedLists) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expectBest(c.amounts, c.goal, CoveringLimits{});
    }
}

TEST(BinCovering, AGoalBelowOneGivesAnEmptyPlan) {
    for (int64_t goal : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
        const CoveringPlan plan = planMostBundles({5, 10, 20}, goal);
        EXPECT_TRUE(plan.bins.empty()) << goal;
        EXPECT_EQ(plan.upperBound, 0) << goal;
        EXPECT_EQ(coveringUpperBound({5, 10, 20}, goal), 0) << goal;
    }
}

// Random lists of up to ten amounts from several shapes, each planned with the full limits and
// with none at all, against the exhaustive search.
TEST(BinCovering, AgreesWithExhaustiveSearchOnRandomLists) {
    struct Shape {
        const char* name;
        int64_t low, high, goal;
        int64_t step = 1;  // every amount a multiple of it
    };
    const Shape shapes[] = {
        {"receipts below the goal", 100, 9999, 10000},
        // Divided by 100 the goal rounds up to 11: a group of 1000 must not count.
        {"in hundreds, the goal between two", 1, 12, 1050, 100},
        {"in tens with refunds and zeros", -3, 9, 25, 10},
        {"in fives, some at or above the goal", 1, 30, 100, 5},
        {"small goal, wide amounts", 1, 60, 40},
        {"amounts around half the goal", 40, 60, 100},
        {"around a third", 28, 40, 100},
        {"with refunds and zeros", -30, 90, 100},
        {"some above the goal", 1, 150, 100},
        // Too wide for any subset-sum table: the constructions fall back to closing rules.
        {"amounts of eleven digits", 1, int64_t{1} << 36, int64_t{1} << 36},
    };
    std::mt19937_64 random(13);
    const CoveringLimits none{.searchSteps = 0,
                              .excessSteps = 0,
                              .poolSteps = 0,
                              .boundSteps = 0,
                              .balanceSteps = 0,
                              .chainSteps = 0,
                              .programSteps = 0};
    // The rebalancing alone, and the chains alone, have to hand on sound plans to the searches
    // after them.
    const CoveringLimits rebalanceOnly{.searchSteps = 0,
                                       .excessSteps = 0,
                                       .poolSteps = 0,
                                       .boundSteps = 50,
                                       .balanceSteps = 100'000,
                                       .chainSteps = 0,
                                       .programSteps = 0};
    const CoveringLimits chainsOnly{.searchSteps = 0,
                                    .excessSteps = 0,
                                    .poolSteps = 0,
                                    .boundSteps = 50,
                                    .balanceSteps = 0,
                                    .chainSteps = 100'000,
                                    .programSteps = 0};
    // The exact program and its rounding alone.
    const CoveringLimits programOnly{.searchSteps = 0,
                                     .excessSteps = 0,
                                     .poolSteps = 0,
                                     .boundSteps = 0,
                                     .balanceSteps = 0,
                                     .chainSteps = 0};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> draw(shape.low, shape.high);
        std::uniform_int_distribution<int32_t> size(1, 10);
        for (int round = 0; round < 40; ++round) {
            std::vector<int64_t> amounts(static_cast<size_t>(size(random)));
            for (int64_t& a : amounts)
                a = draw(random) * shape.step;
            expectBest(amounts, shape.goal, CoveringLimits{});
            expectBest(amounts, shape.goal, none);
            expectBest(amounts, shape.goal, programOnly);
            expectBest(amounts, shape.goal, rebalanceOnly);
            expectBest(amounts, shape.goal, chainsOnly);
        }
    }
}

// Larger random lists: sound plans, the same plan for the same input, and never fewer groups
// than taking the least-excess subset of the rest again and again.
TEST(BinCovering, LargeListsGiveSoundRepeatablePlans) {
    struct Shape {
        const char* name;
        int32_t n;
        int64_t low, high, goal;
    };
    const Shape shapes[] = {
        {"60 receipts", 60, 100, 9999, 10000},
        {"150 receipts with refunds", 150, -2000, 9999, 10000},
        {"120 wide amounts", 120, 1, 1000003, 1000003},
        {"300 small amounts", 300, 1, 400, 1000},
    };
    std::mt19937_64 random(1313);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> draw(shape.low, shape.high);
        for (int round = 0; round < 2; ++round) {
            std::vector<int64_t> amounts(static_cast<size_t>(shape.n));
            for (int64_t& a : amounts)
                a = draw(random);
            const CoveringLimits limits{.searchSteps = 200'000,
                                        .excessSteps = 100'000,
                                        .poolSteps = 200'000,
                                        .boundSteps = 100};
            const CoveringPlan plan = planMostBundles(amounts, shape.goal, limits);
            expectSound(plan, amounts, shape.goal);
            const CoveringPlan again = planMostBundles(amounts, shape.goal, limits);
            EXPECT_EQ(plan.bins, again.bins);
            EXPECT_EQ(plan.upperBound, again.upperBound);

            std::vector<int32_t> left(amounts.size());
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = static_cast<int32_t>(i);
            int64_t greedy = 0;
            for (;;) {
                const std::vector<int32_t> chosen = leastExcessSubset(amounts, left, shape.goal);
                if (chosen.empty()) break;
                ++greedy;
                std::vector<int32_t> rest;
                std::set_difference(left.begin(), left.end(), chosen.begin(), chosen.end(),
                                    std::back_inserter(rest));
                left = std::move(rest);
            }
            EXPECT_GE(static_cast<int64_t>(plan.bins.size()), greedy);
        }
    }
}

// Lists with more distinct amounts than the linear-programming bound prices one by one, so it
// rounds them into fewer types: the bound, alone or in the plan, is never below a plan's count.
TEST(BinCovering, RoundedBoundNeverFallsBelowAPlan) {
    struct Shape {
        const char* name;
        int32_t n;
        int64_t low, high, goal;
    };
    const Shape shapes[] = {
        {"400 receipts", 400, 100, 9999, 10000},
        {"250 wide amounts", 250, 1, 1000003, 1000003},
        {"500 amounts near half the goal", 500, 4000, 6500, 10000},
    };
    std::mt19937_64 random(1317);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> draw(shape.low, shape.high);
        for (int round = 0; round < 2; ++round) {
            std::vector<int64_t> amounts(static_cast<size_t>(shape.n));
            for (int64_t& a : amounts)
                a = draw(random);
            const CoveringLimits limits{.searchSteps = 200'000,
                                        .excessSteps = 100'000,
                                        .poolSteps = 200'000,
                                        .boundSteps = 400};
            const CoveringPlan plan = planMostBundles(amounts, shape.goal, limits);
            expectSound(plan, amounts, shape.goal);
            const int64_t count = static_cast<int64_t>(plan.bins.size());
            EXPECT_GE(plan.upperBound, count);
            EXPECT_GE(coveringUpperBound(amounts, shape.goal, 400), count);
        }
    }
}

// Lists made of tight groups: each of count groups is the goal split into two or three amounts,
// plus an excess of a few, so the total allows no more groups than count and the plan can only
// reach it by putting the list back together almost exactly. The chains alone have to do that,
// and the full planner has to prove it.
TEST(BinCovering, ChainsRebuildListsMadeOfTightGroups) {
    struct Shape {
        const char* name;
        int32_t groups;
        int64_t goal, excess;  // each group exceeds the goal by 0..excess
    };
    const Shape shapes[] = {
        {"150 groups of receipts", 150, 10000, 60},
        {"60 groups of wide amounts", 60, 1000003, 5000},
        {"400 groups of receipts", 400, 10000, 10},
    };
    std::mt19937_64 random(1319);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<int64_t> amounts;
        for (int32_t g = 0; g < shape.groups; ++g) {
            int64_t left =
                shape.goal + std::uniform_int_distribution<int64_t>(0, shape.excess)(random);
            const int parts = std::uniform_int_distribution<int>(2, 3)(random);
            for (int p = parts; p > 1; --p) {
                // Each part stays below the goal, so no amount makes a group alone.
                const int64_t part = std::uniform_int_distribution<int64_t>(
                    std::max<int64_t>(1, left - (p - 1) * (shape.goal - 1)),
                    std::min(shape.goal - 1, left - (p - 1)))(random);
                amounts.push_back(part);
                left -= part;
            }
            amounts.push_back(left);
        }
        std::shuffle(amounts.begin(), amounts.end(), random);
        const int64_t count = shape.groups;

        const CoveringLimits chainsOnly{.searchSteps = 0,
                                        .excessSteps = 0,
                                        .poolSteps = 0,
                                        .boundSteps = 50,
                                        .balanceSteps = 0};
        const CoveringPlan chained = planMostBundles(amounts, shape.goal, chainsOnly);
        expectSound(chained, amounts, shape.goal);
        EXPECT_EQ(static_cast<int64_t>(chained.bins.size()), count);

        const CoveringPlan plan = planMostBundles(amounts, shape.goal);
        expectSound(plan, amounts, shape.goal);
        EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), count);
        EXPECT_EQ(plan.upperBound, count);
        EXPECT_TRUE(plan.provenOptimal);
    }
}

TEST(LeastExcessSubset, FindsTheLeastSumThatReachesTheGoal) {
    std::mt19937_64 random(7);
    struct Shape {
        const char* name;
        int64_t low, high, step, goal;
    };
    const Shape shapes[] = {
        {"plain", 1, 100, 1, 150},
        {"a common divisor", 1, 20, 10, 95},
        {"unreachable goal", 1, 10, 1, 500},
        {"amounts above the goal", 50, 400, 1, 120},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> draw(shape.low, shape.high);
        for (int round = 0; round < 60; ++round) {
            std::vector<int64_t> amounts(12);
            for (int64_t& a : amounts)
                a = draw(random) * shape.step;
            std::vector<int32_t> all(amounts.size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = static_cast<int32_t>(i);
            const std::vector<int32_t> chosen = leastExcessSubset(amounts, all, shape.goal);
            const int64_t expected = bruteLeastSum(amounts, shape.goal);
            if (expected < 0) {
                EXPECT_TRUE(chosen.empty());
                continue;
            }
            int64_t sum = 0;
            for (int32_t i : chosen)
                sum += amounts[static_cast<size_t>(i)];
            EXPECT_EQ(sum, expected) << describe(amounts, shape.goal);
            EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));
            EXPECT_EQ(std::set<int32_t>(chosen.begin(), chosen.end()).size(), chosen.size());
        }
    }
}

TEST(LeastExcessSubset, TakesOnlyPositiveCandidatesInRange) {
    const std::vector<int64_t> amounts{-50, 0, 30, 80, 200};
    struct Row {
        const char* name;
        std::vector<int32_t> candidates;
        int64_t goal;
        std::vector<int32_t> expected;
    };
    const Row rows[] = {
        {"refund and zero left aside", {0, 1, 2, 3}, 100, {2, 3}},
        {"only the candidates", {2, 4}, 100, {4}},
        {"indices out of range ignored", {-1, 3, 9}, 80, {3}},
        {"goal below one", {2, 3}, 0, {}},
        {"no subset reaches the goal", {0, 1, 2}, 40, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(leastExcessSubset(amounts, row.candidates, row.goal), row.expected) << row.name;
}

}  // namespace

namespace {

// The most groups of the goal 1,000,000 from receipts of 333333 + d, d from -2 to 2, counted
// over the number of receipts of each deviation: three make a group when their deviations add
// up to 1 or more, four always do, two never.
int64_t mostTriplesCounted(const std::vector<int64_t>& amounts) {
    std::vector<int32_t> count(5, 0);
    for (const int64_t a : amounts)
        ++count[static_cast<size_t>(a - 333331)];
    std::vector<std::vector<int32_t>> groups;
    const auto addGroups = [&](auto&& self, std::vector<int32_t> group, int32_t from) -> void {
        if (group.size() == 3 || group.size() == 4) {
            int32_t deviation = 0;
            for (const int32_t d : group)
                deviation += d - 2;
            if (group.size() == 4 || deviation >= 1) {
                std::vector<int32_t> take(5, 0);
                for (const int32_t d : group)
                    ++take[static_cast<size_t>(d)];
                groups.push_back(take);
            }
        }
        if (group.size() == 4) return;
        for (int32_t d = from; d < 5; ++d) {
            group.push_back(d);
            self(self, group, d);
            group.pop_back();
        }
    };
    addGroups(addGroups, {}, 0);
    // memo[state]: the answer for the counts left, the state a number in mixed radix, -1 unknown.
    std::vector<int64_t> radix(5, 1);
    for (size_t d = 1; d < 5; ++d)
        radix[d] = radix[d - 1] * (count[d - 1] + 1);
    std::vector<int32_t> memo(static_cast<size_t>(radix[4] * (count[4] + 1)), -1);
    const auto most = [&](auto&& self, std::vector<int32_t>& left) -> int32_t {
        int64_t state = 0;
        for (size_t d = 0; d < 5; ++d)
            state += left[d] * radix[d];
        int32_t& known = memo[static_cast<size_t>(state)];
        if (known >= 0) return known;
        int32_t best = 0;
        for (const auto& take : groups) {
            bool fits = true;
            for (size_t d = 0; d < 5; ++d)
                fits = fits && left[d] >= take[d];
            if (!fits) continue;
            for (size_t d = 0; d < 5; ++d)
                left[d] -= take[d];
            best = std::max(best, 1 + self(self, left));
            for (size_t d = 0; d < 5; ++d)
                left[d] += take[d];
        }
        return known = best;
    };
    return most(most, count);
}

}  // namespace

// Receipts of 333333 +- 2 for the goal 1,000,000: the bound of the rounded amounts says a third
// of the list, one group more than the optimum on many such lists, where the plans had stayed
// unproven. The exact program over the five amounts proves the optimum, counted apart.
TEST(BinCovering, ExactProgramProvesListsOfNearThirds) {
    std::mt19937_64 random(22);
    std::uniform_int_distribution<int64_t> draw(333331, 333335);
    for (int round = 0; round < 6; ++round) {
        std::vector<int64_t> amounts(60);
        for (int64_t& a : amounts)
            a = draw(random);
        SCOPED_TRACE(describe(amounts, 1'000'000));
        const CoveringPlan plan = planMostBundles(amounts, 1'000'000);
        expectSound(plan, amounts, 1'000'000);
        EXPECT_TRUE(plan.provenOptimal);
        EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), mostTriplesCounted(amounts));
    }
}

// Receipts in hundreds for the goal 10000, where the plan before the division and the exact
// program's rounding was one group short of the optimum. The optimum is counted apart: the
// list divided by 100 by hand, whose rounded bound (the program over all ways of filling one
// group, on at most 99 amounts and the goal 100) meets the plan.
TEST(BinCovering, ReceiptsInHundredsReachTheOptimum) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> hundreds(1, 99);
    const std::set<int> shortBefore = {2, 36, 37};
    for (int list = 0; list <= 37; ++list) {
        std::vector<int64_t> divided(300);
        for (int64_t& a : divided)
            a = hundreds(random);
        if (shortBefore.count(list) == 0) continue;
        std::vector<int64_t> amounts;
        for (const int64_t a : divided)
            amounts.push_back(a * 100);
        SCOPED_TRACE("list " + std::to_string(list));
        const CoveringPlan plan = planMostBundles(amounts, 10000);
        expectSound(plan, amounts, 10000);
        const int64_t optimum = coveringUpperBound(divided, 100);
        EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), optimum);
        EXPECT_TRUE(plan.provenOptimal);
    }
}

// Receipts of nearly all distinct amounts (some 295 of them, too many for the exact program's
// dense basis), where the plan was one group short until the program on its sparse basis was
// rounded: the repairs from the plan's own groups did not find the group missing, and the
// rounding, completed by the exact search on the receipts it leaves, does. The optimum is
// counted apart by the MIP peer (bench/mip_peer: its configuration LP over the distinct amounts
// with exact pricing, finished on both lists), whose rounded plan meets its own LP bound.
TEST(BinCovering, RoundingOfTheSparseProgramReachesTheOptimum) {
    struct Row {
        uint64_t seed;
        int64_t peerOptimum;
    };
    const Row rows[] = {{15, 146}, {32, 148}};
    constexpr int64_t kGoal = 10000;
    for (const Row& row : rows) {
        std::mt19937_64 random(row.seed);
        std::uniform_int_distribution<int64_t> draw(100, 9999);
        std::vector<int64_t> amounts(300);
        for (int64_t& a : amounts)
            a = draw(random);
        SCOPED_TRACE("seed " + std::to_string(row.seed));
        const CoveringPlan plan = planMostBundles(amounts, kGoal);
        expectSound(plan, amounts, kGoal);
        EXPECT_EQ(static_cast<int64_t>(plan.bins.size()), row.peerOptimum);
        EXPECT_TRUE(plan.provenOptimal);
    }
}
