// The one hot loop of the fast search: a window of words of one bitset of subset sums, grown by
// one amount (out of place). The vector code is chosen at run time for the processor, so a
// build for any x86-64 machine uses the wider registers where they exist; a wide window is
// shared out between threads, each writing its own words, so the result is the same whatever
// their number.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

using Word = uint64_t;
constexpr int kWordBits = 64;

// Words dst[i - dstLow] for i in [dstLow, dstHigh) become src(i) | (src << shift)(i), where
// src(i) is src[i - srcLow] for i in [srcLow, srcHigh) and 0 elsewhere. Requires
// srcLow <= dstLow; dst and src never overlap.
void shiftOrWindow(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
                   size_t srcHigh, uint64_t shift);

// Returns the instruction set the kernel runs with on this processor ("avx2", "generic", ...).
const char* shiftOrKernelName();

// Threads that grow one wide window together: the caller and up to threads - 1 helpers. The
// window is cut into chunks of consecutive words of the destination, and the chunks into one
// band per thread. Each thread grows its own band first, chunk after chunk, so that from one
// position to the next it reads the words it wrote, in its own cache; then it takes the chunks
// that others have not yet taken. The caller waits only for chunks already under way, so a
// helper that the system has put aside, or that is still waking, holds up nobody. Each chunk
// writes its own words, so the result is the same whatever the number of threads and whoever
// grows which chunk.
class ShiftOrCrew {
  public:
    // A window is shared out only in bands of at least this many words each (1 MB, a core's
    // own cache on the machines measured): below, the threads spend more time meeting, and
    // waiting for those the system put aside, than they save.
    static constexpr size_t kWordsPerPart = size_t{1} << 17;
    // ... and of at least this many times the shift: a band reads the shift's width of words
    // from the band below it, written in another core's cache.
    static constexpr size_t kShiftsPerPart = 8;

    // Starts threads - 1 helpers (none for 1); fewer where the system starts no more.
    explicit ShiftOrCrew(unsigned threads);
    // Stops and joins the helpers.
    ~ShiftOrCrew();
    ShiftOrCrew(const ShiftOrCrew&) = delete;
    ShiftOrCrew& operator=(const ShiftOrCrew&) = delete;

    // Does what shiftOrWindow does, with the words shared out when the window is wide.
    void run(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
             size_t srcHigh, uint64_t shift);

    // Returns how many helpers were started.
    size_t helpers() const { return helpers_.size(); }

    // Returns how many threads the machine has for the crew, at most `cap`.
    static unsigned threadsFor(unsigned cap);

  private:
    struct Job {
        Word* dst = nullptr;
        size_t dstLow = 0, dstHigh = 0;
        const Word* src = nullptr;
        size_t srcLow = 0, srcHigh = 0;
        uint64_t shift = 0;
        size_t chunkWords = 0;  // words per chunk; the last chunk takes what is left
    };

    // The chunks of one thread's band: one past its last in the high half, the next one to
    // take in the low half, so that one compare-and-swap takes a chunk of the current job and
    // never one of a job before it. On a cache line of its own, as each thread takes from its
    // band while the others read theirs.
    struct alignas(64) Band {
        std::atomic<uint64_t> chunks{0};
    };

    // Takes a chunk of band `band` of the current job into `chunk`, its last when `last`, else
    // its next; false when none is left.
    bool take(size_t band, bool last, uint32_t& chunk);
    // Grows the chunks of band `home` in order, then those left in the other bands, and counts
    // them grown.
    void growFrom(size_t home);
    // Grows chunk `chunk` of the current job.
    void grow(uint32_t chunk) const;
    // The loop of helper `index`: waits for a job, grows chunks of it, sleeps when none come.
    void help(size_t index);
    // Puts the helper to sleep until a job after job `seen`, unless one came meanwhile.
    void sleepUntilJob(uint32_t seen);

    std::vector<std::thread> helpers_;
    std::vector<Band> bands_;  // entry t: the band of thread t (the caller's is 0)
    Job job_;
    // Each on a cache line of its own: the helpers read jobs_ while they wait, and the caller
    // reads grown_ while the helpers count their chunks into it.
    alignas(64) std::atomic<uint32_t> jobs_{0};  // rises once per job
    alignas(64) std::atomic<uint32_t> grown_{0};  // chunks of the current job grown
    std::atomic<uint32_t> sleepers_{0};           // helpers asleep or about to sleep
    std::atomic<bool> stop_{false};
};
