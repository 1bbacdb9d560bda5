#include "search/memory_budget.h"

#include <gtest/gtest.h>

#include <cstdint>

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

TEST(MemoryBudget, IsHalfOfTheGivenFreeBytesBetweenFloorAndCap) {
    const struct {
        const char* name;
        size_t freeBytes;
        size_t budget;
    } cases[] = {
        {"nothing reported", 0, kMinSearchBudget},
        {"just under twice the floor", 2 * kMinSearchBudget - 2, kMinSearchBudget},
        {"twice the floor", 2 * kMinSearchBudget, kMinSearchBudget},
        {"just over twice the floor", 2 * kMinSearchBudget + 2, kMinSearchBudget + 1},
        {"an odd count rounds down", 2 * kMinSearchBudget + 3, kMinSearchBudget + 1},
        {"the cap exactly", kMaxSearchBudget, kMaxSearchBudget / 2},
        {"all that size_t counts", SIZE_MAX, kMaxSearchBudget},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchMemoryBudget(c.freeBytes), c.budget) << c.name;
}

// A limited address space, less what the rest of the program maps, bounds the budget, below
// its floor if need be.
TEST(MemoryBudget, StaysWithinTheFreeAddressSpace) {
    const struct {
        const char* name;
        size_t freeBytes;
        size_t freeAddressBytes;
        size_t budget;
    } cases[] = {
        {"no limit", SIZE_MAX, SIZE_MAX, kMaxSearchBudget},
        {"a wide limit", 4 * kMinSearchBudget, SIZE_MAX / 2, 2 * kMinSearchBudget},
        {"the limit decides", SIZE_MAX, kAddressSpaceReserve + 1000, 1000},
        {"below the floor", 0, kAddressSpaceReserve + kMinSearchBudget / 2, kMinSearchBudget / 2},
        {"just the reserve", SIZE_MAX, kAddressSpaceReserve, 0},
        {"less than the reserve", SIZE_MAX, kAddressSpaceReserve / 2, 0},
        {"nothing", SIZE_MAX, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchMemoryBudget(c.freeBytes, c.freeAddressBytes), c.budget) << c.name;
}

// The cap is 4 GiB where size_t counts that far; where it has 32 bits, the cap is the most it
// counts, never the 0 that a shift past its width would give.
TEST(MemoryBudget, CapIsFourGibibytesOrTheLargestSize) {
    if constexpr (sizeof(size_t) >= 8) {
        EXPECT_EQ(uint64_t{kMaxSearchBudget}, uint64_t{4} << 30);
    } else {
        EXPECT_EQ(kMaxSearchBudget, SIZE_MAX);
    }
    EXPECT_GT(kMaxSearchBudget, kMinSearchBudget);
}
