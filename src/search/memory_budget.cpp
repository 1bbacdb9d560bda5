#include "search/memory_budget.h"

#include <algorithm>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <fstream>
#include <string>
#endif

size_t freePhysicalMemory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return static_cast<size_t>(std::min<uint64_t>(status.ullAvailPhys, SIZE_MAX));
#else
    // MemAvailable counts the page cache that can be dropped; the free pages alone undercount.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    while (meminfo >> key >> kilobytes) {
        if (key == "MemAvailable:") return static_cast<size_t>(kilobytes * 1024);
        meminfo.ignore(64, '\n');
    }
#ifdef _SC_AVPHYS_PAGES
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<size_t>(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize));
#endif
    return 0;
#endif
}

size_t searchMemoryBudget() {
    return std::clamp(freePhysicalMemory() / 2, kMinSearchBudget, kMaxSearchBudget);
}
