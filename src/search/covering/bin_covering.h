// The most-bundles planner: splits amounts into as many bins as possible whose sums each reach
// the goal, and among those plans looks for the least total excess. It draws nothing and reads
// no clock: work is counted in steps, so the same input always gives the same plan.
//
// Words of the planner: a bin is a set of amounts whose sum reaches the goal, what the rest of
// the program calls a bundle; an item is an amount that takes part in the search (positive and
// below the goal); a type is one value with the number of items that have it; a step is a unit
// of counted work, and every limit is a number of steps.
//
// This header is the planner's one door: its other headers are internal to this folder, and
// outside it only the planner's own tests include them.
#pragma once

#include <cstdint>
#include <vector>

namespace covering {

// How much work the planner may spend; every limit is a count, never a time.
struct CoveringLimits {
    int64_t searchSteps = 2'000'000;   // nodes of the exact search for more bins
    int64_t excessSteps = 1'000'000;   // nodes of the exact search for less excess
    int64_t poolSteps = 2'000'000;     // nodes of the searches that rebuild a few bins at a time
    int64_t boundSteps = 6000;         // rounds of the linear-programming bound, at most
    int64_t balanceSteps = 3'000'000;  // splits weighed while balancing a fixed number of bins
    int64_t chainSteps = 120'000'000;  // swaps weighed by the chains of swaps between bins
    int64_t programSteps = 4'000'000'000;  // cells of the exact linear program and of its rounding
};

// A plan: bins of indices into the amounts, each bin summing to at least the goal.
struct CoveringPlan {
    std::vector<std::vector<int32_t>> bins;  // ascending indices; least excess first
    int64_t totalExcess = 0;                 // sum over the bins of (bin sum - goal)
    int64_t upperBound = 0;                  // no plan for these amounts makes more bins than this
    bool provenOptimal = false;              // no plan makes more bins than this one
    bool leastExcessProven = false;          // and no plan with as many bins has less excess
};

// Returns the plan for the amounts and a goal of 1 or more. Amounts of 0 stay out of every
// bin; a negative amount joins a bin only where that bin still reaches the goal, which
// lowers its excess. Never fails: a goal below 1 or no bin possible gives an empty plan.
// The goal and the magnitudes of the amounts must add up to less than 2^62, so that no sum
// overflows; a thousand receipts of nine digits add up to less than 2^40.
CoveringPlan planMostBundles(const std::vector<int64_t>& amounts, int64_t goal,
                             const CoveringLimits& limits = {});

// Returns an upper bound on the number of bins that any plan for these amounts can make:
// the smallest of the total over the goal, the count and pairing bounds and the
// linear-programming bound on coarse and on finer types, within the given rounds of each.
int64_t coveringUpperBound(const std::vector<int64_t>& amounts, int64_t goal,
                           int64_t boundSteps = CoveringLimits{}.boundSteps);

// Returns the indices (ascending) of a subset of the candidates whose sum is at least the goal
// and exceeds it by the least; empty when no such subset exists or the goal is below 1. Only
// the positive candidates take part.
std::vector<int32_t> leastExcessSubset(const std::vector<int64_t>& amounts,
                                       const std::vector<int32_t>& candidates, int64_t goal);

}  // namespace covering
