#include "search/shift_or.h"

#include <algorithm>

// Each kernel is the same loop body compiled for one instruction set; the body is inlined into
// each, so the compiler vectorises it with that set's registers. Only x86-64 has more than one.

namespace {

using Kernel = void (*)(Word*, size_t, size_t, const Word*, size_t, size_t, uint64_t);

[[gnu::always_inline]] inline void shiftOrBody(Word* __restrict dst, size_t dstLow, size_t dstHigh,
                                               const Word* __restrict src, size_t srcLow,
                                               size_t srcHigh, uint64_t shift) {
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
    // Where every word read lies inside src: the bulk.
    const size_t bulkBegin = std::max(dstLow, srcLow + ws + 1);
    const size_t bulkEnd = std::min(dstHigh, srcHigh);
    if (bulkBegin >= bulkEnd) {
        for (size_t i = dstLow; i < dstHigh; ++i)
            edge(i);
        return;
    }
    // Below the bulk the shifted words lie under src, but for the one word at srcLow + ws.
    for (size_t i = dstLow; i < bulkBegin; ++i)
        d(i) = s(i);
    if (srcLow + ws >= dstLow && srcLow + ws < bulkBegin) edge(srcLow + ws);
    if (bs == 0) {
        for (size_t i = bulkBegin; i < bulkEnd; ++i)
            d(i) = s(i) | s(i - ws);
    } else {
        for (size_t i = bulkBegin; i < bulkEnd; ++i)
            d(i) = s(i) | (s(i - ws) << bs) | (s(i - ws - 1) >> (kWordBits - bs));
    }
    // Above src only the shifted words remain.
    const size_t shiftedEnd = std::min(dstHigh, srcHigh + ws);
    size_t i = bulkEnd;
    if (bs == 0) {
        for (; i < shiftedEnd; ++i)
            d(i) = s(i - ws);
    } else {
        for (; i < shiftedEnd; ++i)
            d(i) = (s(i - ws) << bs) | (s(i - ws - 1) >> (kWordBits - bs));
    }
    for (; i < dstHigh; ++i)
        edge(i);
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
