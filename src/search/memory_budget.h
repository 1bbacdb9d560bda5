// How much memory the fast search may take: a share of the physical memory that is free when a
// search starts, never less than a fixed floor and never more than a cap. The core asks the
// system nothing itself: the query of free memory is the platform layer's (each operating
// system's folder under src/console defines freePhysicalMemory with its own calls).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The least budget, whatever the machine reports (also used when it reports nothing).
constexpr size_t kMinSearchBudget = size_t{256} << 20;
// The most budget, however much memory is free: 4 GiB, or 1 GiB where size_t has 32 bits (a
// wasm heap cannot hold more beside the rest of the program).
constexpr size_t kMaxSearchBudget =
    sizeof(size_t) >= 8 ? static_cast<size_t>(uint64_t{4} << 30) : size_t{1} << 30;
static_assert(kMinSearchBudget > 0 && kMinSearchBudget < kMaxSearchBudget,
              "the budget's floor lies below its cap for every width of size_t");

// Returns the bytes of physical memory free now, or 0 when the system does not say. Defined by
// the platform layer, not by the core.
size_t freePhysicalMemory();

// Returns the budget when this many bytes are free: half of them, kept between
// kMinSearchBudget and kMaxSearchBudget.
size_t searchMemoryBudget(size_t freeBytes);
// Returns the budget for the physical memory free now.
size_t searchMemoryBudget();
