// The most-bundles strategy on the calculation core: the receipts that one calculation would
// search, split into as many bundles as they allow, never fewer than the least-excess loop makes
// on the same list. Values in, values out; the same input always gives the same bundles (the
// least-excess loop may run on a second thread while the plan is made).
#pragma once

#include <cstdint>
#include <vector>

#include "search/bundle.h"

// Returns the plan for the amounts and the goal: the candidates and the working goal as the
// first calculation selects and raises them (a raised goal holds for every bundle), bundles of
// 1-based positions least excess first, the rest in list order with the kept-out receipts in
// keptOut, and the plan's upperBound and provenOptimal. Where bundleLeastExcess makes more
// bundles, returns its bundles instead. Throws as bundleLeastExcess does.
BundlingResult bundleMostBundles(const std::vector<int32_t>& amounts, int32_t goal,
                                 GoalAnswers answers);
