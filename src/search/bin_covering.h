// The most-bundles planner: splits amounts into as many groups as possible whose sums each reach
// the goal, and among those plans looks for the least total excess. It draws nothing and reads
// no clock: work is counted in steps, so the same input always gives the same plan.
#pragma once

#include <cstdint>
#include <vector>

// How much work the planner may spend; every limit is a count, never a time.
struct CoveringLimits {
    int64_t searchSteps = 2'000'000;   // nodes of the exact search for more groups
    int64_t excessSteps = 1'000'000;   // nodes of the exact search for less excess
    int64_t poolSteps = 2'000'000;     // nodes of the searches that rebuild a few groups at a time
    int64_t boundSteps = 6000;         // rounds of the linear-programming bound, at most
    int64_t balanceSteps = 3'000'000;  // splits weighed while balancing a fixed number of groups
    int64_t chainSteps = 120'000'000;  // swaps weighed by the chains of swaps between groups
    int64_t programSteps = 4'000'000'000;  // cells of the exact linear program and of its rounding
};

// A plan: groups of indices into the amounts, each group summing to at least the goal.
struct CoveringPlan {
    std::vector<std::vector<int32_t>> groups;  // ascending indices; least excess first
    int64_t totalExcess = 0;                   // sum over the groups of (group sum - goal)
    int64_t upperBound = 0;          // no plan for these amounts makes more groups than this
    bool provenOptimal = false;      // no plan makes more groups than this one
    bool leastExcessProven = false;  // and no plan with as many groups has less excess
};

// Returns the plan for the amounts and a goal of 1 or more. Amounts of 0 stay out of every
// group; a negative amount joins a group only where that group still reaches the goal, which
// lowers its excess. Never fails: a goal below 1 or no group possible gives an empty plan.
// The goal and the magnitudes of the amounts must add up to less than 2^62, so that no sum
// overflows; a thousand receipts of nine digits add up to less than 2^40.
CoveringPlan planMostBundles(const std::vector<int64_t>& amounts, int64_t goal,
                             const CoveringLimits& limits = {});

// Returns an upper bound on the number of groups that any plan for these amounts can make:
// the smallest of the total over the goal, the count and pairing bounds and the
// linear-programming bound on coarse and on finer types, within the given rounds of each.
int64_t coveringUpperBound(const std::vector<int64_t>& amounts, int64_t goal,
                           int64_t boundSteps = CoveringLimits{}.boundSteps);

// Returns the indices (ascending) of a subset of the candidates whose sum is at least the goal
// and exceeds it by the least; empty when no such subset exists or the goal is below 1. Only
// the positive candidates take part.
std::vector<int32_t> leastExcessSubset(const std::vector<int64_t>& amounts,
                                       const std::vector<int32_t>& candidates, int64_t goal);
