// The bitset store of subset sums and its cost model. R_j, the subset sums of a[j..n], is held
// as a bitset over a window: only the bits a walk can ask for. To stay within a memory budget,
// every spacing-th bitset is kept as a checkpoint and the ones between are rebuilt when the walk
// comes to them; a wide window is grown by several threads. The checkpoints of one calculation
// are carried to the next on the same thread, whose sweep starts below the amounts the two share
// at the end. The cost model weighs memory against rebuilding and chooses between these bitsets
// and the sorted sums of sum_sets.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/shift_or.h"
#include "search/sum_store.h"

// The bits that a walk can ask of R_j, the subset sums of a[j..n], for j from first to n + 1.
struct Windows {
    int32_t first = 1;
    int32_t n = 0;
    std::vector<int64_t> low;   // entry j: the lowest bit asked of R_j
    std::vector<int64_t> high;  // entry j: the highest bit that can be set and asked
    std::vector<int64_t> asked;  // entry j: the highest bit asked, where high reaches beyond it
                                 // (widenedForCarry); empty: high

    // Returns the first word of R_j's window.
    size_t wordLow(int32_t j) const {
        return low[j] > high[j] ? 0 : static_cast<size_t>(low[j] / kWordBits);
    }
    // Returns one past the last word of R_j's window.
    size_t wordHigh(int32_t j) const {
        return low[j] > high[j] ? 0 : static_cast<size_t>(high[j] / kWordBits + 1);
    }
    size_t words(int32_t j) const { return wordHigh(j) - wordLow(j); }
    // Returns the highest bit asked of R_j.
    int64_t highAsked(int32_t j) const { return asked.empty() ? high[j] : asked[j]; }
};

// Returns the windows of a walk over the amounts: R_j from what the amounts before j can take
// off base (never below 0) up to the lesser of top and the sum of a[j..n].
Windows windowsBetween(const StoreAmounts& s, int64_t base, int64_t top);

// What holding the sums as bitsets with checkpoints every `spacing` positions costs.
struct BitsetCost {
    size_t bytes = 0;    // memory at the peak
    double rebuilt = 0;  // words the walk may rebuild, at most
};

// Returns the cost of bitsets over the windows w with checkpoints every `spacing` positions.
BitsetCost bitsetCost(const StoreAmounts& s, const Windows& w, int32_t spacing);

// How the sums of the rest are to be held.
struct StorePlan {
    bool bitsets = false;     // false: sorted sums, or the lists when `lists`
    int32_t spacing = 1;      // checkpoints every spacing positions
    size_t bytes = SIZE_MAX;  // SIZE_MAX: no way fits
    bool lists = false;       // the sorted lists of sum_lists.h
    int32_t firstList = 1;    // lists: the first position held as a list
    size_t listedSums = 0;    // lists: the sums of the lists kept, together
};

// Returns the cheapest way to hold the sums within the budget; bytes SIZE_MAX when none fits.
// othersAllowed false leaves out every way but the bitsets.
StorePlan cheapestPlan(const StoreAmounts& s, const Windows& w, size_t budgetBytes,
                       bool othersAllowed = true);

// Returns w with each window's top raised by a sixteenth of its width, up to the sum of the
// amounts there, where bitsets with that spacing over it take at most spareBytes more and sums
// are carried at all; else w.
// The top follows the calculation's first pass, which moves from one calculation to the next:
// the next one's windows then lie within these more often, and its sweep can start below the
// bitsets carried (see setSumsCarried).
Windows widenedForCarry(const StoreAmounts& s, const Windows& w, int32_t spacing,
                        size_t spareBytes);

// Returns the bitsets of a[j..n] over the windows w (which it keeps), with a checkpoint every
// `spacing` positions; at most `threads` threads grow a wide window (0: up to 4, fewer where the
// machine has fewer cores). The store reads s, which must outlive it.
std::unique_ptr<RestSums> makeBitsetSums(const StoreAmounts& s, Windows w, int32_t spacing,
                                         unsigned threads);

// Returns what makeBitsetSums returns, for the positions below top (at most n) alone: the sweep
// grows them from R_top, whose sums within its window are topSums, and visits only them. Only
// R_j for j up to top may be asked.
std::unique_ptr<RestSums> makeBitsetSumsBelow(const StoreAmounts& s, Windows w, int32_t spacing,
                                              unsigned threads, int32_t top,
                                              std::vector<int64_t> topSums);

// Sets whether the bitsets of one calculation are kept for the next on this thread (they are,
// unless this turns it off): where the next holds the same amounts from some position on, its
// sweep starts below them. Turning it off also lets go of what is kept.
void setSumsCarried(bool carried);

// Returns how many positions the sweeps of bitsets on this thread have taken from the calculation
// before each, without sweeping them, in all.
int64_t carriedPositionCount();

// Returns the bytes that the sums carried on this thread hold. The next sweep takes them over or
// gives them up before it takes fresh memory, so a budget counts them as free.
size_t carriedSumBytes();
