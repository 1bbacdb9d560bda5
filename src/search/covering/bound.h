// The upper bounds of the most-bundles planner: no plan for the items makes more bins than they
// say. The count and pairing bound is cheap; the linear-programming bound is finer, and its
// work is a count of rounds and cells, so the same items always get the same bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// The linear-programming bound is computed coarse first: on at most this many types of values
// (see linearBound), with all its rounds costing about this many cells.
constexpr size_t kMaxBoundTypes = 150;
constexpr int64_t kMaxBoundWork = 1'000'000'000;

// Where the plan stays below the coarse bound, the bound is computed again on finer types: the
// rounding up then admits fewer bins that fall short with the true values, and the bound comes
// out lower (by one or two bins on lists of a thousand receipts), at a few times the cost.
constexpr size_t kMaxFineBoundTypes = 320;
constexpr int64_t kMaxFineBoundWork = 2'500'000'000;

// Returns the least of the bounds from the total, the count and the pairs that reach the goal.
int64_t simpleBound(const std::vector<int64_t>& value, int64_t goal);

// Returns the power of two to which linearBound rounds up, keeping at most maxTypes types.
int64_t boundScale(const Types& exactTypes, int64_t goal, size_t maxTypes);

// Returns the cheapest bin of the pricing that linearBound does (counts per type, values and goal
// in units of scale rounded up) and its total price, or infinity and no items when no bin reaches
// the goal.
std::pair<double, std::vector<int32_t>> cheapestCover(const Types& types, int64_t goal,
                                                      int64_t scale,
                                                      const std::vector<double>& price);

// Returns the linear-programming bound from the seed bins, or INT64_MAX when it is too large.
int64_t linearBound(const Types& exactTypes, int64_t goal,
                    const std::vector<std::vector<int32_t>>& exactSeeds, int64_t rounds,
                    int64_t enough, size_t maxTypes = kMaxBoundTypes,
                    int64_t maxWork = kMaxBoundWork);

}  // namespace covering
