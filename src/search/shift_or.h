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

// Threads that grow one wide window together: the caller and up to threads - 1 helpers, each
// writing a run of consecutive words of the destination.
class ShiftOrCrew {
  public:
    // Starts threads - 1 helpers (none for 1).
    explicit ShiftOrCrew(unsigned threads);
    // Stops and joins the helpers.
    ~ShiftOrCrew();
    ShiftOrCrew(const ShiftOrCrew&) = delete;
    ShiftOrCrew& operator=(const ShiftOrCrew&) = delete;

    // Does what shiftOrWindow does, with the words shared out when the window is wide.
    void run(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
             size_t srcHigh, uint64_t shift);

    // Returns how many threads the machine has for the crew, at most `cap`.
    static unsigned threadsFor(unsigned cap);

  private:
    struct Job {
        Word* dst = nullptr;
        size_t dstLow = 0, dstHigh = 0;
        const Word* src = nullptr;
        size_t srcLow = 0, srcHigh = 0;
        uint64_t shift = 0;
        unsigned parts = 1;  // how many threads share this window
    };

    // Grows part `index` of the current job.
    void runPart(unsigned index) const;
    // The loop of helper `index`: waits for a job, grows its part, reports it done.
    void help(unsigned index);

    std::vector<std::thread> helpers_;
    Job job_;
    std::atomic<uint64_t> generation_{0};  // rises once per job; 0 while none was given
    std::atomic<unsigned> done_{0};        // helpers that finished the current job
    std::atomic<bool> stop_{false};
};
