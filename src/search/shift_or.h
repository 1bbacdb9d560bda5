// The one hot loop of the fast search: a window of words of one bitset of subset sums, grown by
// one amount (out of place). The vector code is chosen at run time for the processor, so a
// build for any x86-64 machine uses the wider registers where they exist.
#pragma once

#include <cstddef>
#include <cstdint>

using Word = uint64_t;
constexpr int kWordBits = 64;

// Words dst[i - dstLow] for i in [dstLow, dstHigh) become src(i) | (src << shift)(i), where
// src(i) is src[i - srcLow] for i in [srcLow, srcHigh) and 0 elsewhere. Requires
// srcLow <= dstLow; dst and src never overlap.
void shiftOrWindow(Word* dst, size_t dstLow, size_t dstHigh, const Word* src, size_t srcLow,
                   size_t srcHigh, uint64_t shift);

// Returns the instruction set the kernel runs with on this processor ("avx2", "generic", ...).
const char* shiftOrKernelName();
