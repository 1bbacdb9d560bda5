#include "search/memory_budget.h"

#include <gtest/gtest.h>

// The budget follows the free memory between its floor and its cap.
TEST(MemoryBudget, IsHalfTheFreeMemoryWithinItsBounds) {
    const size_t free = freePhysicalMemory();
    const size_t budget = searchMemoryBudget();
    EXPECT_GE(budget, kMinSearchBudget);
    EXPECT_LE(budget, kMaxSearchBudget);
#ifdef __linux__
    ASSERT_GT(free, 0u) << "the system says how much memory is free";
#endif
    if (free / 2 < kMinSearchBudget) {
        EXPECT_EQ(budget, kMinSearchBudget);
    } else if (free / 2 > kMaxSearchBudget * 2) {
        EXPECT_EQ(budget, kMaxSearchBudget);
    } else if (free / 2 <= kMaxSearchBudget) {
        // Free memory moves between the two readings; a tenth of it is plenty of slack.
        EXPECT_NEAR(static_cast<double>(budget), static_cast<double>(free / 2),
                    static_cast<double>(free) / 10);
    }
}
