// The moves of the most-bundles planner: plans built from the largest items first, refilled bin
// by bin, grown one bin at a time by rebalancing and by chains of swaps, and improved a few bins
// at a time by the exact search. Each counts its steps and keeps every bin it returns covered.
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

// Returns bins bins that each reach the goal, found by rebalancing two at a time, or none.
ItemPlan coverWithBins(const Items& items, const ItemPlan& start, int64_t bins, int64_t stepLimit,
                       int64_t& steps);

// Returns bins bins, each headed by one of the largest items and completed while items last.
ItemPlan headsFirst(const Items& items, int64_t bins);

// Returns bins bins that each reach the goal, found by chains of swaps, or none.
ItemPlan coverByChains(const Items& items, const ItemPlan& start, int64_t bins, int64_t stepLimit,
                       int64_t& steps, Choices& choices);

// Improves the plan, to one bin more or else less excess, by rebuilding a few bins at a time.
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t steps);

}  // namespace covering
