#include "search/memory_budget.h"

#include "search/sum_bitsets.h"

size_t searchMemoryBudget(size_t freeBytes, size_t freeAddressBytes) {
    const size_t share = std::clamp(freeBytes / 2, kMinSearchBudget, kMaxSearchBudget);
    const size_t mappable =
        freeAddressBytes > kAddressSpaceReserve ? freeAddressBytes - kAddressSpaceReserve : 0;
    return std::min(share, mappable);
}

size_t searchMemoryBudget() {
    // Sums carried from the calculation before are taken over or given up by the next sweep;
    // they are carried only where the address space has room to spare.
    return searchMemoryBudget(freePhysicalMemory() + carriedSumBytes(), freeAddressSpace());
}
