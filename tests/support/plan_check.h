// Checks that a most-bundles plan keeps its promise on the amounts: every bin reaches the goal
// and no amount sits in two bins. Included by bare name from the planner's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/covering/bin_covering.h"

inline void expectBinsWithinAmounts(const std::vector<int64_t>& amounts, int64_t goal,
                                    const covering::CoveringPlan& plan) {
    std::vector<int> used(amounts.size(), 0);
    for (const auto& bin : plan.bins) {
        int64_t sum = 0;
        for (const int32_t i : bin) {
            sum += amounts[static_cast<size_t>(i)];
            ++used[static_cast<size_t>(i)];
        }
        EXPECT_GE(sum, goal);
    }
    for (size_t i = 0; i < used.size(); ++i)
        EXPECT_LE(used[i], 1) << "amount " << i << " is in " << used[i] << " bins";
}
