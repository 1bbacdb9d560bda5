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

// How far the linear-programming bound goes, and when it may stop.
struct LinearBoundLimits {
    int64_t rounds = 0;                // rounds of the simplex, at most
    int64_t enough = -1;               // stop once the bound is down to this
    int64_t known = INT64_MAX;         // a bound known already: stop once the bound cannot fall
                                       // below it (the program's own solution reaches it)
    size_t maxTypes = kMaxBoundTypes;  // rounded types, at most
    int64_t maxWork = kMaxBoundWork;   // cells of all the rounds together, about
};

// Returns the linear-programming bound from the seed bins, or INT64_MAX when it is too large.
// Where it stops because the bound cannot fall below limits.known, it returns a bound at or
// above that one, as the full run would have.
int64_t linearBound(const Types& exactTypes, int64_t goal,
                    const std::vector<std::vector<int32_t>>& exactSeeds,
                    const LinearBoundLimits& limits);

}  // namespace covering
