// The repairs of the most-bundles planner: a plan grown by one bin, by rebalancing two bins at a
// time or by chains of swaps between bins. Each counts the steps it takes and returns either
// bins that all reach the goal or none.
#pragma once

#include <cstdint>

#include "search/covering/items.h"

namespace covering {

// Returns binCount bins that each reach the goal, found by rebalancing two at a time, or none.
ItemPlan coverWithBins(const Items& items, const ItemPlan& start, int64_t binCount,
                       int64_t stepLimit, int64_t& stepsSpent);

// Returns binCount bins that each reach the goal, found by chains of swaps, or none.
ItemPlan coverByChains(const Items& items, const ItemPlan& start, int64_t binCount,
                       int64_t stepLimit, int64_t& stepsSpent, Choices& choices);

}  // namespace covering
