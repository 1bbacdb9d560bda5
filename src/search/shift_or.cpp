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

// A band's window is cut into chunks of at least this many words: a chunk takes a few
// microseconds, against the fraction of one that taking it costs.
constexpr size_t kWordsPerChunk = size_t{1} << 13;

// A band is cut into about this many chunks, where it is wide enough: enough for the others
// to take over the end of a band whose thread was put aside, few enough that taking them
// costs nothing measurable.
constexpr size_t kChunksPerBand = 16;

// A helper that finds no chunk waits on the processor this many times (some milliseconds)
// before it sleeps: between two positions of a wide sweep the caller may spend as long on fresh
// memory, and a helper woken from sleep on a busy machine comes late, its band grown by others.
constexpr unsigned kSpinsBeforeSleep = 1u << 16;

// The caller, waiting for the chunks still under way, gives its processor away after this many
// waits (longer than a chunk takes): a helper that the system put aside in the middle of its
// chunk needs a processor to finish it, but a caller that yields at once may lose its own for
// as long.
constexpr unsigned kSpinsBeforeYield = 1u << 14;

constexpr uint64_t packChunks(uint32_t end, uint32_t next) {
    return (uint64_t{end} << 32) | next;
}
constexpr uint32_t chunkEnd(uint64_t chunks) { return static_cast<uint32_t>(chunks >> 32); }
constexpr uint32_t nextChunk(uint64_t chunks) { return static_cast<uint32_t>(chunks); }

void waitAMoment() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

ShiftOrCrew::ShiftOrCrew(unsigned threads) : bands_(std::max(threads, 1u)) {
    helpers_.reserve(bands_.size() - 1);
    // Where the system starts no more threads (out of memory for their stacks, or of
    // processes), the crew sweeps with the helpers it has: the words come out the same, and a
    // thread left unjoined would end the program.
    try {
        for (size_t index = 1; index < bands_.size(); ++index)
            helpers_.emplace_back([this, index] { help(index); });
    } catch (const std::system_error&) {
    }
}

ShiftOrCrew::~ShiftOrCrew() {
    stop_.store(true);
    jobs_.fetch_add(1);
    jobs_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

unsigned ShiftOrCrew::threadsFor(unsigned cap) {
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(cap, 1u));
}

void ShiftOrCrew::run(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
                      size_t srcHigh, uint64_t shift) {
    const size_t words = dstHigh > dstLow ? dstHigh - dstLow : 0;
    // One band per thread that has a part's worth of words, among those started: at least
    // kWordsPerPart, and wide enough beside the shift that it reads little of the band below.
    const size_t shiftWords = static_cast<size_t>(shift / kWordBits) + 1;
    const size_t part = std::max(kWordsPerPart, kShiftsPerPart * shiftWords);
    const size_t bands = std::min(helpers_.size() + 1, words / part);
    if (bands < 2) {
        shiftOrWindow(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
        return;
    }
    const size_t chunkWords = std::max(kWordsPerChunk, words / (bands * kChunksPerBand));
    const size_t count = (words + chunkWords - 1) / chunkWords;
    // Every chunk of the last job is grown, so no helper reads job_ now.
    job_ = {dst, dstLow, dstHigh, src, srcLow, srcHigh, shift, chunkWords};
    grown_.store(0, std::memory_order_relaxed);
    for (size_t t = 0; t < bands_.size(); ++t) {
        const size_t begin = t < bands ? count * t / bands : 0;
        const size_t end = t < bands ? count * (t + 1) / bands : 0;
        bands_[t].chunks.store(
            packChunks(static_cast<uint32_t>(end), static_cast<uint32_t>(begin)));
    }
    jobs_.fetch_add(1);
    // Sleeping helpers are woken only when there are any: the call to the system costs more
    // than a chunk.
    if (sleepers_.load() != 0) jobs_.notify_all();
    growFrom(0);
    unsigned spins = 0;
    while (grown_.load(std::memory_order_acquire) != count) {
        if (++spins > kSpinsBeforeYield) {
            std::this_thread::yield();
        } else {
            waitAMoment();
        }
    }
}

bool ShiftOrCrew::take(size_t band, bool last, uint32_t& chunk) {
    std::atomic<uint64_t>& chunks = bands_[band].chunks;
    uint64_t seen = chunks.load(std::memory_order_acquire);
    while (nextChunk(seen) < chunkEnd(seen)) {
        const uint64_t taken = last ? seen - (uint64_t{1} << 32) : seen + 1;
        if (chunks.compare_exchange_weak(seen, taken, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
            chunk = last ? chunkEnd(seen) - 1 : nextChunk(seen);
            return true;
        }
    }
    return false;
}

void ShiftOrCrew::growFrom(size_t home) {
    uint32_t chunk = 0;
    uint32_t grown = 0;
    while (take(home, false, chunk)) {
        grow(chunk);
        ++grown;
    }
    // A helper without a band of this window stays out of it: the words it would take are in
    // the caches of the others.
    if (home != 0 && grown == 0) return;
    // The others' chunks are taken from the back of their bands: the front is what their
    // owners reach first, with its words in their caches.
    for (size_t k = 1; k < bands_.size(); ++k) {
        const size_t band = (home + k) % bands_.size();
        while (take(band, true, chunk)) {
            grow(chunk);
            ++grown;
        }
    }
    // Counted once, not per chunk: the count is the one line that every thread writes.
    grown_.fetch_add(grown, std::memory_order_release);
}

void ShiftOrCrew::grow(uint32_t chunk) const {
    const size_t begin = job_.dstLow + chunk * job_.chunkWords;
    const size_t end = std::min(job_.dstHigh, begin + job_.chunkWords);
    shiftOrWindow(job_.dst + (begin - job_.dstLow), begin, end, job_.src, job_.srcLow, job_.srcHigh,
                  job_.shift);
}

void ShiftOrCrew::help(size_t index) {
    uint32_t seen = 0;
    unsigned spins = 0;
    while (!stop_.load(std::memory_order_relaxed)) {
        const uint32_t now = jobs_.load(std::memory_order_acquire);
        if (now != seen) {
            seen = now;
            growFrom(index);
            spins = 0;
        } else if (++spins > kSpinsBeforeSleep) {
            sleepUntilJob(seen);
            spins = 0;
        } else {
            waitAMoment();
        }
    }
}

void ShiftOrCrew::sleepUntilJob(uint32_t seen) {
    // The caller reads sleepers_ after it counts a job, and the helper reads the count after it
    // counts itself a sleeper: one of the two sees the other, so no job goes unnoticed.
    sleepers_.fetch_add(1);
    if (jobs_.load() == seen && !stop_.load()) jobs_.wait(seen);
    sleepers_.fetch_sub(1);
}
