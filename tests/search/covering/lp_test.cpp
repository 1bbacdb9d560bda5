// The exact linear program of the planner and its rounding: the bound is never below the most
// bins that an exhaustive search finds, is the floor of the program's value where that is
// known, and the rounded bins are true bins within the counts.
#include "search/covering/lp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "plan_check.h"
#include "search/covering/bin_covering.h"
#include "search/covering/dive.h"

namespace {

using covering::completedByExactSearch;
using covering::CoveringPlan;
using covering::coveringUpperBound;
using covering::planMostBundles;
using covering::diveFromProgram;
using covering::LinearProgram;
using covering::solveKnotProgram;
using covering::solveLinearProgram;
using covering::Types;
using covering::typesOf;

constexpr int64_t kFullSteps = 100'000'000;
constexpr int64_t kKnotSteps = 4'000'000'000;
constexpr size_t kPinnedKnots = 64;

Types typesFrom(std::vector<int64_t> values) {
    std::sort(values.begin(), values.end(), std::greater<>());
    return typesOf(values);
}

// Returns the most disjoint subsets of the values that each reach the goal, by trying them all.
int64_t mostBinsTried(const std::vector<int64_t>& values, int64_t goal) {
    const size_t n = values.size();
    std::vector<int64_t> sumOf(size_t{1} << n, 0);
    for (size_t mask = 1; mask < sumOf.size(); ++mask) {
        const size_t low = static_cast<size_t>(__builtin_ctzll(mask));
        sumOf[mask] = sumOf[mask & (mask - 1)] + values[low];
    }
    std::vector<int64_t> best(sumOf.size(), 0);
    for (size_t mask = 1; mask < sumOf.size(); ++mask) {
        const size_t lowBit = mask & (~mask + 1);
        int64_t most = best[mask & ~lowBit];  // the lowest value stays out
        for (size_t sub = mask; sub > 0; sub = (sub - 1) & mask)
            if ((sub & lowBit) && sumOf[sub] >= goal)
                most = std::max(most, 1 + best[mask & ~sub]);
        best[mask] = most;
    }
    return best.back();
}

struct BoundCase {
    const char* name;
    std::vector<int64_t> values;
    int64_t goal;
    int64_t bound;
};

const BoundCase kBoundCases[] = {
    {"PairsThatFitExactly", {6, 6, 6, 4, 4, 4}, 10, 3},
    // Any two of the three reach the goal: the program's value is 1.5.
    {"HalvesOfAPair", {5, 5, 5}, 10, 1},
    // Three 33s fall short, four reach: the total allows two bins, the program 1.75 (35 with
    // two 33s once, four 33s three quarters of a time), and one is the most.
    {"NearThirdsShortOfTheGoal", {33, 33, 33, 33, 33, 35}, 100, 1},
};

class ExactProgramBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ExactProgramBounds, IsTheFloorOfTheProgramsValue) {
    const BoundCase& c = GetParam();
    const LinearProgram program = solveLinearProgram(typesFrom(c.values), c.goal, {}, -1,
                                                     kFullSteps);
    EXPECT_TRUE(program.finished);
    EXPECT_EQ(program.bound, c.bound);
}

INSTANTIATE_TEST_SUITE_P(Lists, ExactProgramBounds, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return info.param.name; });

// Random lists of up to ten values: the bounds are never below the exhaustive count, and the
// rounding never above it, with its bins true ones within the counts.
TEST(ExactProgram, BoundAndRoundingAgreeWithExhaustiveSearch) {
    struct Shape {
        const char* name;
        int64_t low, high, goal;
    };
    const Shape shapes[] = {
        {"wide amounts", 1, 99, 100},
        {"around half the goal", 40, 60, 100},
        {"around a third", 28, 40, 100},
        {"near thirds", 332, 335, 1000},
    };
    std::mt19937_64 random(22);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> draw(shape.low, shape.high);
        std::uniform_int_distribution<int32_t> size(1, 10);
        for (int round = 0; round < 60; ++round) {
            std::vector<int64_t> values(static_cast<size_t>(size(random)));
            for (int64_t& v : values)
                v = draw(random);
            const Types types = typesFrom(values);
            const int64_t most = mostBinsTried(values, shape.goal);
            for (const int64_t steps : {int64_t{0}, int64_t{20'000}, kFullSteps}) {
                const LinearProgram program = solveLinearProgram(types, shape.goal, {}, -1, steps);
                EXPECT_GE(program.bound, most) << steps << " steps";
                covering::ProgramOptions sparse;
                sparse.basis = covering::ProgramBasis::Sparse;
                const LinearProgram bySparse =
                    solveLinearProgram(types, shape.goal, {}, -1, steps, sparse);
                EXPECT_GE(bySparse.bound, most) << "sparse basis, " << steps << " steps";
                if (program.finished && bySparse.finished) {
                    EXPECT_EQ(bySparse.bound, program.bound) << "sparse basis";
                }
                // Prices that follow the values restrict those of the exact program: the bound
                // stays valid and never falls below the exact program's floor.
                for (const size_t knots : {size_t{2}, size_t{3}}) {
                    const LinearProgram byKnots =
                        solveKnotProgram(types, shape.goal, {}, -1, steps, knots);
                    EXPECT_GE(byKnots.bound, most) << knots << " knots, " << steps << " steps";
                    if (program.finished) {
                        EXPECT_GE(byKnots.bound, program.bound) << knots << " knots";
                    }
                }
                // Every fixing after a solve short of its steps rounds to true bins.
                for (const auto after : {covering::AfterUnfinished::FixWholeParts,
                                         covering::AfterUnfinished::FixOnePattern,
                                         covering::AfterUnfinished::FixHalves}) {
                    const auto bins = diveFromProgram(types, shape.goal, program, after, steps);
                    EXPECT_LE(static_cast<int64_t>(bins.size()), most);
                    std::vector<int32_t> used(types.value.size(), 0);
                    for (const auto& bin : bins) {
                        int64_t sum = 0;
                        for (const int32_t t : bin) {
                            sum += types.value[static_cast<size_t>(t)];
                            ++used[static_cast<size_t>(t)];
                        }
                        EXPECT_GE(sum, shape.goal);
                    }
                    for (size_t t = 0; t < used.size(); ++t)
                        EXPECT_LE(used[t], types.count[t]);
                }
            }
        }
    }
}

// 300 amounts of 100..9999, nearly all distinct, too many types for the dense basis: the bound
// on rounded types stays one above the plan, and both the program whose prices follow the
// values and the exact program on the sparse basis meet the plan's count, which proves it the
// most. The plan is checked apart: disjoint bins of
// the list, each reaching the goal.
TEST(KnotProgram, MeetsAPlanThatTheRoundedBoundLeftOpen) {
    constexpr int64_t kGoal = 10000;
    std::mt19937_64 random(31);
    std::uniform_int_distribution<int64_t> draw(100, 9999);
    std::vector<int64_t> amounts(300);
    for (int64_t& a : amounts)
        a = draw(random);
    const CoveringPlan plan = planMostBundles(amounts, kGoal);
    expectSound(plan, amounts, kGoal);
    const auto count = static_cast<int64_t>(plan.bins.size());
    EXPECT_EQ(coveringUpperBound(amounts, kGoal), count + 1);
    const Types types = typesFrom(amounts);
    ASSERT_GT(types.value.size(), covering::kMaxProgramTypes);
    const LinearProgram byKnots =
        solveKnotProgram(types, kGoal, {}, -1, kKnotSteps, kPinnedKnots);
    EXPECT_EQ(byKnots.bound, count);
    EXPECT_TRUE(plan.provenOptimal);
    // The exact program over all the types, on its sparse basis, from no bins at all.
    const LinearProgram exact = solveLinearProgram(types, kGoal, {}, -1, kKnotSteps);
    EXPECT_TRUE(exact.finished);
    EXPECT_EQ(exact.bound, count);
}

// The exact search adds the bins missing from what a rounding leaves, and only those.
TEST(ExactProgram, ExactSearchCompletesARounding) {
    const Types types = typesFrom({6, 6, 4, 4, 7, 3});  // types 7, 6, 4, 3
    using Bins = std::vector<std::vector<int32_t>>;
    // 7 + 3 is fixed; 6 + 4 twice is left to find.
    const Bins completed = completedByExactSearch(types, 10, {{0, 3}}, 3, kFullSteps);
    ASSERT_EQ(completed.size(), 3u);
    EXPECT_EQ(completed[0], (std::vector<int32_t>{0, 3}));
    for (size_t b = 1; b < 3; ++b)
        EXPECT_EQ(completed[b], (std::vector<int32_t>{1, 2}));
    // With 6 + 6 fixed, 7, 4, 4 and 3 make one bin more, not two.
    EXPECT_EQ(completedByExactSearch(types, 10, {{1, 1}}, 3, kFullSteps), (Bins{{1, 1}}));
    EXPECT_EQ(completedByExactSearch(types, 10, {{1, 1}}, 2, kFullSteps).size(), 2u);
    // Without nodes nothing is added.
    EXPECT_EQ(completedByExactSearch(types, 10, {{0, 3}}, 3, 0), (Bins{{0, 3}}));
}

}  // namespace
