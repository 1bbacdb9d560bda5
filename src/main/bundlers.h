// The strategies that the command line can hand its receipts to, each on the calculation core:
// the least-excess loop of calculations, and the most-bundles plan.
#pragma once

#include <cstdint>
#include <vector>

#include "search/bundle.h"
#include "search/search_observer.h"

// Returns the bundling of the amounts for the goal by the strategy, telling the least-excess
// searches' steps to observer (none when null; the plan counts its work in steps of its own and
// tells nothing). Throws TooManyReceipts for more than 1001 amounts.
BundlingResult bundleWithStrategy(const std::vector<int32_t>& amounts, int32_t goal,
                                  GoalAnswers answers, Strategy strategy,
                                  SearchObserver* observer = nullptr);
