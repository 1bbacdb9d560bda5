// The pool search of the most-bundles planner: a plan improved a few bins at a time by the exact
// search, to one bin more or else to less excess. It counts its steps and keeps every bin covered.
#pragma once

#include <cstdint>

#include "search/covering/items.h"

namespace covering {

// Improves the plan, to one bin more or else less excess, by rebuilding a few bins at a time.
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t stepLimit);

}  // namespace covering
