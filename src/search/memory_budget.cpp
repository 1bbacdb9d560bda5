#include "search/memory_budget.h"

size_t searchMemoryBudget(size_t freeBytes, size_t freeAddressBytes) {
    const size_t share = std::clamp(freeBytes / 2, kMinSearchBudget, kMaxSearchBudget);
    const size_t mappable =
        freeAddressBytes > kAddressSpaceReserve ? freeAddressBytes - kAddressSpaceReserve : 0;
    return std::min(share, mappable);
}

size_t searchMemoryBudget() {
    return searchMemoryBudget(freePhysicalMemory(), freeAddressSpace());
}
