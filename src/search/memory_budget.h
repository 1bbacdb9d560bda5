// How much memory the fast search may take: a share of the physical memory that is free when a
// search starts, never less than a fixed floor and never more than a cap.
#pragma once

#include <cstddef>

// The least budget, whatever the machine reports (also used when it reports nothing).
constexpr size_t kMinSearchBudget = size_t{256} << 20;
// The most budget, however much memory is free; 4 GiB does not fit a 32-bit size_t.
constexpr size_t kMaxSearchBudget = sizeof(size_t) >= 8 ? size_t{4} << 30 : size_t{1} << 30;

// Returns the bytes of physical memory free now, or 0 when the system does not say.
size_t freePhysicalMemory();

// Returns half of the free physical memory, kept between kMinSearchBudget and kMaxSearchBudget.
size_t searchMemoryBudget();
