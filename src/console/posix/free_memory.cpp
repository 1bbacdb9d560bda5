// The free physical memory and address space that the search's memory budget is taken from, as
// a POSIX system (Linux first) reports them.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "search/memory_budget.h"

namespace {

size_t clampedToSize(uint64_t bytes) {
    return static_cast<size_t>(std::min<uint64_t>(bytes, SIZE_MAX));
}

}  // namespace

size_t freePhysicalMemory() {
    // MemAvailable counts the page cache that can be dropped; the free pages alone undercount.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    while (meminfo >> key >> kilobytes) {
        if (key == "MemAvailable:") return clampedToSize(kilobytes * 1024);
        meminfo.ignore(64, '\n');
    }
#ifdef _SC_AVPHYS_PAGES
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return clampedToSize(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize));
#endif
    return 0;
}

size_t freeAddressSpace() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    // The first field of statm is the size of every mapping now, in pages.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!(statm >> pages) || pageSize <= 0) return clampedToSize(limit.rlim_cur);
    const uint64_t mapped = pages * static_cast<uint64_t>(pageSize);
    return mapped >= limit.rlim_cur ? 0 : clampedToSize(limit.rlim_cur - mapped);
}
