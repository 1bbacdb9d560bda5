#include "search/shift_or.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

// Each kernel is the same loop body compiled for one instruction set; the body is inlined into
// each, so the compiler vectorises it with that set's registers. Only x86-64 has more than one.
// AVX-512 was tried and gave nothing measurable: the sweep is bound by the memory, not by the
// width of the registers.

namespace {

using Kernel = void (*)(Word*, size_t, size_t, const Word*, size_t, size_t, uint64_t);

#if defined(__wasm_simd128__)
// WebAssembly has one vector width (two words), chosen at build time. Its shifts of both words by
// one count are used only when the count is computed in the loop's own block: the code generator
// of clang 14 shifts word by word by a count computed before the loop, so the counts are read
// through volatile variables in each round.
using WordPair = Word __attribute__((vector_size(16)));

// Does dst[k] = src[k] | (shifted[k] << bs) | (shifted[k - 1] >> (kWordBits - bs)) for k below
// count, two words at a time; 0 < bs < kWordBits.
void shiftOrPairs(Word* __restrict dst, const Word* __restrict src, const Word* __restrict shifted,
                  size_t count, unsigned bs) {
    volatile unsigned left = bs;
    volatile unsigned right = kWordBits - bs;
    size_t k = 0;
    for (; k + 2 <= count; k += 2) {
        WordPair plain, high, low;
        std::memcpy(&plain, src + k, sizeof plain);
        std::memcpy(&high, shifted + k, sizeof high);
        std::memcpy(&low, shifted + k - 1, sizeof low);
        const WordPair grown =
            plain | (high << static_cast<Word>(left)) | (low >> static_cast<Word>(right));
        std::memcpy(dst + k, &grown, sizeof grown);
    }
    for (; k < count; ++k)
        dst[k] = src[k] | (shifted[k] << bs) | (shifted[k - 1] >> (kWordBits - bs));
}
#endif

[[gnu::always_inline]] inline void shiftOrBody(Word* __restrict dst, size_t dstLow, size_t dstHigh,
                                               const Word* __restrict src, size_t srcLow,
                                               size_t srcHigh, uint64_t shift) {
    if (dstHigh <= dstLow) return;
    const size_t ws = static_cast<size_t>(shift / kWordBits);
    const unsigned bs = static_cast<unsigned>(shift % kWordBits);
    // src(x) with the bounds checked, for the few words at the edges.
    const auto at = [&](size_t x) -> Word {
        return x >= srcLow && x < srcHigh ? src[x - srcLow] : 0;
    };
    const auto edge = [&](size_t i) {
        Word w = at(i);
        if (i >= ws) {
            w |= at(i - ws) << bs;
            if (bs != 0 && i >= ws + 1) w |= at(i - ws - 1) >> (kWordBits - bs);
        }
        dst[i - dstLow] = w;
    };
    // Indexed by bitset word: d(i) is dst[i - dstLow], s(i) is src[i - srcLow].
    const auto d = [&](size_t i) -> Word& { return dst[i - dstLow]; };
    const auto s = [&](size_t i) -> Word { return src[i - srcLow]; };
    // The window runs through five stretches, some of them empty; `i` is where the next
    // begins, and up(x) is where a stretch ending at x ends inside the window.
    size_t i = dstLow;
    const auto up = [&](size_t x) { return std::clamp(x, i, dstHigh); };
    // 1. Below the shifted words: src alone (none above srcHigh).
    const size_t shiftedLow = srcLow + ws;
    for (const size_t end = up(std::min(shiftedLow, srcHigh)); i < end; ++i)
        d(i) = s(i);
    for (const size_t end = up(shiftedLow); i < end; ++i)
        d(i) = 0;
    // 2. The lowest shifted word, whose lower neighbour lies under src.
    if (i == shiftedLow && i < dstHigh) edge(i++);
    // 3. The bulk, where every word read lies inside src.
    const size_t bulkEnd = up(srcHigh);
    if (bs == 0) {
        for (; i < bulkEnd; ++i)
            d(i) = s(i) | s(i - ws);
    } else {
#if defined(__wasm_simd128__)
        if (i < bulkEnd)
            shiftOrPairs(&d(i), &src[i - srcLow], &src[i - ws - srcLow], bulkEnd - i, bs);
        i = bulkEnd;
#else
        for (; i < bulkEnd; ++i)
            d(i) = s(i) | (s(i - ws) << bs) | (s(i - ws - 1) >> (kWordBits - bs));
#endif
    }
    // 4. Above src: the shifted words alone.
    const size_t shiftedEnd = up(srcHigh + ws);
    if (bs == 0) {
        for (; i < shiftedEnd; ++i)
            d(i) = s(i - ws);
    } else {
        for (; i < shiftedEnd; ++i)
            d(i) = (s(i - ws) << bs) | (s(i - ws - 1) >> (kWordBits - bs));
    }
    // 5. The highest shifted word, and nothing above it.
    if (i < dstHigh) edge(i++);
    for (; i < dstHigh; ++i)
        d(i) = 0;
}

void shiftOrGeneric(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
                    size_t srcHigh, uint64_t shift) {
    shiftOrBody(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void shiftOrAvx2(Word* dst, size_t dstLow, size_t dstHigh,
                                                 const Word* src, size_t srcLow, size_t srcHigh,
                                                 uint64_t shift) {
    shiftOrBody(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
}
#endif

struct Choice {
    Kernel kernel;
    const char* name;
};

Choice choose() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return {shiftOrAvx2, "avx2"};
#endif
    return {shiftOrGeneric, "generic"};
}

const Choice& chosen() {
    static const Choice choice = choose();
    return choice;
}

}  // namespace

void shiftOrWindow(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
                   size_t srcHigh, uint64_t shift) {
    chosen().kernel(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
}

const char* shiftOrKernelName() {
    return chosen().name;
}

// ---- The crew ----

namespace {

// A window is shared out only in runs of at least this many words: below, waking the helpers
// costs more than the words.
constexpr size_t kWordsPerPart = size_t{1} << 14;

// Waits a moment on the processor; after some tens of microseconds, gives it away. Yielding
// at once would hand the core to another program just before the others finish their parts.
void pause(unsigned& spins) {
    if (++spins > (1u << 14)) {
        std::this_thread::yield();
        return;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

ShiftOrCrew::ShiftOrCrew(unsigned threads) {
    helpers_.reserve(threads > 0 ? threads - 1 : 0);
    // Where the system starts no more threads (out of memory for their stacks, or of
    // processes), the crew sweeps with the helpers it has: the words come out the same, and a
    // thread left unjoined would end the program.
    try {
        for (unsigned index = 1; index < threads; ++index)
            helpers_.emplace_back([this, index] { help(index); });
    } catch (const std::system_error&) {
    }
}

ShiftOrCrew::~ShiftOrCrew() {
    stop_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

unsigned ShiftOrCrew::threadsFor(unsigned cap) {
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(cap, 1u));
}

void ShiftOrCrew::run(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
                      size_t srcHigh, uint64_t shift) {
    const size_t words = dstHigh > dstLow ? dstHigh - dstLow : 0;
    const unsigned parts = static_cast<unsigned>(
        std::min<size_t>(helpers_.size() + 1, std::max<size_t>(words / kWordsPerPart, 1)));
    if (parts == 1) {
        shiftOrWindow(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
        return;
    }
    job_ = {dst, dstLow, dstHigh, src, srcLow, srcHigh, shift, parts};
    done_.store(0, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    runPart(0);
    unsigned spins = 0;
    while (done_.load(std::memory_order_acquire) != helpers_.size())
        pause(spins);
}

void ShiftOrCrew::runPart(unsigned index) const {
    if (index >= job_.parts) return;
    const size_t words = job_.dstHigh - job_.dstLow;
    const size_t begin = job_.dstLow + words * index / job_.parts;
    const size_t end = job_.dstLow + words * (index + 1) / job_.parts;
    shiftOrWindow(job_.dst + (begin - job_.dstLow), begin, end, job_.src, job_.srcLow, job_.srcHigh,
                  job_.shift);
}

void ShiftOrCrew::help(unsigned index) {
    uint64_t seen = 0;
    for (;;) {
        unsigned spins = 0;
        uint64_t now;
        while ((now = generation_.load(std::memory_order_acquire)) == seen) {
            // A helper that has waited long (the search is between sweeps) sleeps until the
            // next job.
            if (spins > (1u << 16)) {
                generation_.wait(seen, std::memory_order_acquire);
            } else {
                pause(spins);
            }
        }
        seen = now;
        if (stop_.load(std::memory_order_acquire)) return;
        runPart(index);
        done_.fetch_add(1, std::memory_order_release);
    }
}
