// Checks that a most-bundles plan keeps its promise on the amounts. Included by bare name from
// the planner's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "search/covering/bin_covering.h"

// Checks what every plan must hold: each group reaches the goal, no index twice or out of
// range, the excess adds up, and the bound is not below the plan.
inline void expectSound(const covering::CoveringPlan& plan, const std::vector<int64_t>& amounts,
                        int64_t goal) {
    std::set<int32_t> seen;
    int64_t excess = 0;
    int64_t previous = INT64_MIN;
    for (const auto& group : plan.bins) {
        ASSERT_FALSE(group.empty());
        EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
        int64_t sum = 0;
        for (int32_t i : group) {
            ASSERT_GE(i, 0);
            ASSERT_LT(static_cast<size_t>(i), amounts.size());
            EXPECT_TRUE(seen.insert(i).second) << "index " << i << " used twice";
            sum += amounts[static_cast<size_t>(i)];
        }
        EXPECT_GE(sum, goal);
        EXPECT_GE(sum - goal, previous) << "groups not in order of excess";
        previous = sum - goal;
        excess += sum - goal;
    }
    EXPECT_EQ(plan.totalExcess, excess);
    EXPECT_GE(plan.upperBound, static_cast<int64_t>(plan.bins.size()));
    if (plan.provenOptimal) {
        EXPECT_EQ(plan.upperBound, static_cast<int64_t>(plan.bins.size()));
    }
    if (plan.leastExcessProven) {
        EXPECT_TRUE(plan.provenOptimal);
    }
}
