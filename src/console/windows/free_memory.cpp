// The free physical memory and address space that the search's memory budget is taken from, as
// Windows reports them.

#include "console/windows/windows_api.h"

#include <algorithm>
#include <cstdint>

#include "search/memory_budget.h"

namespace {

size_t clampedToSize(uint64_t bytes) {
    return static_cast<size_t>(std::min<uint64_t>(bytes, SIZE_MAX));
}

}  // namespace

size_t freePhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return clampedToSize(status.ullAvailPhys);
}

size_t freeAddressSpace() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return SIZE_MAX;
    return clampedToSize(status.ullAvailVirtual);
}
