#include "search/memory_budget.h"

size_t searchMemoryBudget(size_t freeBytes) {
    return std::clamp(freeBytes / 2, kMinSearchBudget, kMaxSearchBudget);
}

size_t searchMemoryBudget() {
    return searchMemoryBudget(freePhysicalMemory());
}
