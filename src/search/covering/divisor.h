// The common divisor of the most-bundles planner's items: receipts are mostly multiples of 10 or
// 100, and dividing them by their greatest common divisor shrinks every table over the goal by
// that factor while keeping exactly the same bins.
#pragma once

#include <cstdint>

#include "search/covering/items.h"

namespace covering {

// Returns the greatest common divisor of the values, or 1 when there are none.
int64_t commonDivisor(const Items& items);

// Returns the items with every value divided by their common divisor and the goal divided by it
// rounded up, in the same order and with the same indices. A set of items reaches the divided
// goal exactly when it reaches the real one, since its sum is a multiple of the divisor; and of
// two plans with as many bins, the one with less excess has less excess before the division.
Items dividedByCommonDivisor(const Items& items);

}  // namespace covering
