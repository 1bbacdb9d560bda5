// The cheapest bin under prices without a table over the goal: a depth-first branch and bound
// over the types, for goals of millions where a knapsack table over every sum up to the goal
// would not fit. It is exact when it ends, and when its steps run out it still returns a floor
// that no true bin's price is below, so a bound built on that floor stays valid.
#pragma once

#include <cstdint>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// The bound of a branch is a table over the sums up to the goal in a coarse unit, the values
// rounded up, so it admits every true bin: it holds at most this many sums per type.
constexpr int64_t kMaxSearchBoundSums = 4096;
// A node of the search counts as this many steps: about the work of as many table cells.
constexpr int64_t kStepsPerSearchNode = 16;

// What the search found.
struct CheapestBin {
    double floor = 0;            // no true bin costs less at the prices
    double cost = 0;             // the price of bin; meaningless when bin is empty
    std::vector<int32_t> bin;    // a true bin as counts per type, the cheapest found; or none
    bool exact = false;          // the search ended: bin is the cheapest and cost is the floor
    std::vector<std::vector<int32_t>> formerBests;  // true bins that were the best before, dearer
    int64_t steps = 0;           // the steps it spent
};

// Returns the steps of the table under the search's bound, its least cost.
int64_t searchTableSteps(const Types& types, int64_t goal);

// Returns the cheapest bin of the types (values of 1 or more, largest first) reaching the goal
// at the prices (one per type, 0 or more), within about stepLimit steps. The starting bins (counts
// per type), those that reach the goal, set the price to beat. Returns an empty bin and the floor
// of infinity when no bin reaches the goal, and no bin with the floor of 0 when the steps do not
// cover the table of its bound.
CheapestBin searchCheapestBin(const Types& types, int64_t goal, const std::vector<double>& price,
                              const std::vector<std::vector<int32_t>>& starts, int64_t stepLimit);

}  // namespace covering
