// The whole loop of calculations on a list of amounts, as plain values: one bundle after another,
// each with the least excess over the goal, while the rest still reaches the goal and the last
// calculation made a bundle. The same answers apply to every calculation, as in a dialogue with
// no corrections and Enter at every pause, and the bundles are the ones that dialogue reports.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "search/bundle.h"
#include "search/search_observer.h"

// Thrown by bundleLeastExcess for a list longer than the kMaxReceipts that a calculation holds.
struct TooManyReceipts : std::length_error {
    TooManyReceipts() : std::length_error("more than 1001 receipts") {}
};

// Returns the bundles that the amounts make for the goal, in the order they are made, and the
// rest; positions are 1-based positions in amounts. Every search tells its steps to observer
// (none when null). Throws TooManyReceipts for more than kMaxReceipts amounts, and
// std::invalid_argument for a goal below 1, with which the calculations would never end.
BundlingResult bundleLeastExcess(const std::vector<int32_t>& amounts, int32_t goal,
                                 GoalAnswers answers, SearchObserver* observer = nullptr);
