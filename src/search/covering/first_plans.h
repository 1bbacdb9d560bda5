// The first plans of the most-bundles planner: bins built from the largest items first in three
// ways, bins headed by the largest items for the chains to start from, and the refill that lowers
// a plan's excess. Every bin they return reaches the goal, headsFirst's aside.
#pragma once

#include <cstdint>

#include "search/covering/items.h"

namespace covering {

// Returns the bins headed by the largest item left, each completed by a least-excess subset.
ItemPlan fillLargestFirst(const Items& items);

// Returns the bins of the largest item left and the smallest items that close its gap.
ItemPlan largestThenSmallest(const Items& items);

// Returns the bins of the largest items while the bin stays short, then the smallest.
ItemPlan twoThirds(const Items& items);

// Lowers the excess of the plan's bins by refilling each from its items and the free ones.
void refillBins(const Items& items, ItemPlan& plan);

// Returns binCount bins, each headed by one of the largest items and completed while items last.
ItemPlan headsFirst(const Items& items, int64_t binCount);

}  // namespace covering
