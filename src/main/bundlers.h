// The strategies that the command line can hand its receipts to, each on the calculation core.
// A strategy that the option parser takes but this version does not hold is refused here, in
// one place, before any input is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/bundle.h"
#include "search/search_observer.h"

// Returns the one line (without the program name) that refuses a strategy this version does not
// hold, or nothing when the strategy is built in.
std::optional<std::string> unbuiltStrategy(Strategy strategy);

// Returns the bundling of the amounts for the goal by the strategy, telling every search's steps
// to observer (none when null). Throws TooManyReceipts for more than 1001 amounts, and
// std::invalid_argument for a strategy that unbuiltStrategy refuses.
BundlingResult bundleWithStrategy(const std::vector<int32_t>& amounts, int32_t goal,
                                  GoalAnswers answers, Strategy strategy,
                                  SearchObserver* observer = nullptr);
