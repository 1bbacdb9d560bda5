// How much memory the fast search may take: a share of the physical memory that is free when a
// search starts, never less than a fixed floor and never more than a cap, and always within the
// address space that the process may still take (a ulimit -v, say). The core asks the system
// nothing itself: the queries are the platform layer's (each operating system's folder under
// src/console defines freePhysicalMemory and freeAddressSpace with its own calls).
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

// What the rest of the program may still map while a search runs (the stacks of the sweep's
// threads, the lists, the output): kept out of the budget when the address space is limited.
constexpr size_t kAddressSpaceReserve = size_t{64} << 20;

// Returns the bytes of address space that the process may still map, or SIZE_MAX when it has no
// limit or the system does not say. Defined by the platform layer, not by the core.
size_t freeAddressSpace();

// Returns the budget when this many bytes are free: half of them, kept between
// kMinSearchBudget and kMaxSearchBudget, and then no more than the free address space less
// kAddressSpaceReserve (which can take it below kMinSearchBudget, down to 0).
size_t searchMemoryBudget(size_t freeBytes, size_t freeAddressBytes = SIZE_MAX);
// Returns the budget for the physical memory and the address space free now.
size_t searchMemoryBudget();
