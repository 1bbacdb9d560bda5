// Subset sums held as sorted lists, one per position, each over only the window of sums that the
// walk can ask of it, alone or above bitsets. Where the amounts repeat (a few distinct values)
// or lie far apart (none below a third of the goal, say), the windows hold far fewer sums than
// their bitsets hold words, and the lists answer in a few comparisons where the bitsets sweep
// every word; the last positions, of the largest amounts, hold few sums in most lists. The
// lists are built, all of them kept, before the sweep, from the last position down, until one
// grows too dense to pay; below it the bitsets take over, grown from the last list. The store
// keeps the protocol of sum_store.h: the lists answer exactly within the windows, read any
// value outside them as no sum, and need no prepare.
#pragma once

#include <cstddef>
#include <memory>

#include "search/sum_bitsets.h"
#include "search/sum_store.h"

// A position's list pays while it holds at most one sum per this many words of its window.
constexpr size_t kWordsPerFewSum = 8;

// A position's list of this many sums always pays, however narrow its window.
constexpr size_t kAlwaysFewSums = 64;

// What the lists may take.
struct FewSumsLimits {
    size_t bytes = 0;        // the most the lists may take together
    size_t sumsPerList = 0;  // above 0: a list pays up to this many sums, whatever its window
};

// Returns the subset sums of a[j..n] within the windows w as sorted lists; null when the list
// of some position would not pay (more than kAlwaysFewSums and more than one sum per
// kWordsPerFewSum words of its window, or more than limits.sumsPerList where that is set), or
// when all of them would take more than limits.bytes. The store needs nothing of s or w once
// built.
std::unique_ptr<RestSums> makeFewSums(const StoreAmounts& s, const Windows& w,
                                      const FewSumsLimits& limits);

// How the lists and the bitsets below them share the positions.
struct ListsThenBitsetsPlan {
    FewSumsLimits lists;   // what the lists may take
    int32_t spacing = 1;   // the bitsets' checkpoints, as makeBitsetSums takes them
    unsigned threads = 0;  // the bitsets' threads, as makeBitsetSums takes them
};

// Returns the sums of a[j..n] as lists from n down to the lowest position whose list still pays
// (as makeFewSums decides it, within plan.lists), and as bitsets below it, grown from that
// list; lists alone when every position pays, bitsets alone when none does. Sets lowestListed to
// the lowest position held as a list (w.first: lists alone; n + 1: bitsets alone). The store
// reads s, which must outlive it.
std::unique_ptr<RestSums> makeListsThenBitsets(const StoreAmounts& s, const Windows& w,
                                               const ListsThenBitsetsPlan& plan,
                                               int32_t& lowestListed);
