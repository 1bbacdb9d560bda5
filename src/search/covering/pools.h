// The pool search of the most-bundles planner: a plan improved a few bins at a time by the exact
// search, to one bin more or else to less excess. It counts its steps and keeps every bin covered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/covering/items.h"

namespace covering {

// The shape of one pool and when the search gives up; every field is a count.
struct PoolLimits {
    size_t restItems = 32;         // the most free items a pool takes in, the largest first
    int64_t searchSteps = 20'000;  // the steps one pool's exact search may take
    int32_t failuresInRow = 300;   // pools in a row that improve nothing before the search stops
    size_t looseBins = 12;         // the bins are drawn mostly from this many of the loosest
    size_t maxDrawnBins = 8;       // the most bins drawn before the extra ones
    size_t minBins = 2;            // the fewest bins a pool holds, where the plan has them
    size_t moreBinsBelow = 3;      // for less excess, minBins and a draw below this many more
    size_t extraBinsBelow = 3;     // then a draw below this many extra bins at random
};

// Improves the plan, to one bin more while it has fewer than bound, or else to less excess, by
// rebuilding a few bins at a time; stops at the bound with no excess, after failuresInRow pools
// that improve nothing, or once stepLimit steps are spent.
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t stepLimit,
                    const PoolLimits& limits = {});

}  // namespace covering
