// The cheap pricing of the exact linear program on many types: of the bins of two or three
// items, those that gain at the prices, found by scanning the types in order of value rather
// than by a table over the goal. Most bins of receipt lists are pairs and triples, so the
// program reaches most of its optimum this way and needs the full table only to finish and
// to prove its bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// Returns up to `most` minimal bins (counts per type) of two or three items that gain at the
// prices (1 - price of the bin > 0, negative prices taken as 0), the most gaining first: per
// type its cheapest partner, and per two types their cheapest third no larger than both.
// Adds its work to steps.
std::vector<std::vector<int32_t>> payingShortBins(const Types& types, int64_t goal,
                                                  const std::vector<double>& price, size_t most,
                                                  int64_t& steps);

}  // namespace covering
