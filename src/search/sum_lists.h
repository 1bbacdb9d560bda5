// Subset sums held as sorted lists: R_j, the subset sums of a[j..n], as the sorted list of its
// members inside the window of bits the walk can ask for (sum_bitsets.h's Windows), one list
// per position from n + 1 down to the first position listed. Where the amounts are large beside
// the windows, repeat (a few distinct values) or lie far apart, the windows hold far fewer sums
// than their bitsets hold words, and a list answers in a few comparisons where a bitset sweeps
// every word. Below the first position listed, R_j is read either from bitsets grown from the
// first list (the lists stop where they no longer pay) or, for up to 16 first positions, from
// the first list and the subset sums of the amounts between. The lists are built, all of them
// kept, when the store is made; the store keeps the protocol of sum_store.h, answers exactly
// inside the windows (any other value reads as no sum; R_{n + 1} = {0} is held whole) and needs
// no prepare. Every window held as a list lies below 2^32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "search/sum_bitsets.h"
#include "search/sum_store.h"

// At most this many first positions are left out of the lists: R_j there is read from the first
// list kept through the 2^(first list - j) subset sums of the amounts between.
constexpr int32_t kMaxListsLeftOut = 16;

// A position's list pays against its bitset while it holds at most one sum per this many words
// of its window.
constexpr size_t kWordsPerListedSum = 8;

// A position's list of this many sums always pays against its bitset, however narrow its window.
constexpr size_t kAlwaysListedSums = 64;

// How the lists would hold the sums, as the count plans it.
struct SumListPlan {
    size_t bytes = SIZE_MAX;  // at the peak; SIZE_MAX: the lists do not serve
    int32_t firstList = 1;    // the first position held as a list
    size_t sums = 0;          // the sums of the lists kept, together
};

// Returns the plan of lists over the windows w: a list for each position, down to the first one
// of the last 16 whose list would take more than 2^20 sums or break a limit below; bytes
// SIZE_MAX when the lists would take more than capBytes before that, or when a window reaches
// 2^32 or above. Builds the lists to count them, and keeps none.
SumListPlan sumListBytes(const StoreAmounts& s, const Windows& w, size_t capBytes);

// Returns what sumListBytes does, with one limit more: building the lists, so far and at each
// position, must not cost more than sweeping bitsets over the same windows would. Where the sums
// are dense the lists lose, and the count stops there, having cost little.
SumListPlan sparseSumListBytes(const StoreAmounts& s, const Windows& w, size_t capBytes);

// Returns the lists of the sums of a[j..n] over the windows w, from the plan's first position
// on, the positions before read through the subset sums of their amounts, in room for the
// plan's sums reserved at once. The store needs nothing of s or w once built.
std::unique_ptr<RestSums> makeSumLists(const StoreAmounts& s, const Windows& w,
                                       const SumListPlan& plan);

// What the lists may take where each must pay against its bitset.
struct PayingListLimits {
    size_t bytes = 0;        // the most the lists may take together
    size_t sumsPerList = 0;  // above 0: a list pays up to this many sums, whatever its window
};

// Returns the lists over the windows w where every one pays against its bitset (at most
// kAlwaysListedSums sums or one per kWordsPerListedSum words of its window, or at most
// limits.sumsPerList where that is set) and all of them fit limits.bytes; null otherwise. The
// store needs nothing of s or w once built.
std::unique_ptr<RestSums> makePayingSumLists(const StoreAmounts& s, const Windows& w,
                                             const PayingListLimits& limits);

// How the lists and the bitsets below them share the positions.
struct ListsAboveBitsetsPlan {
    PayingListLimits lists;  // what the lists may take
    int32_t spacing = 1;     // the bitsets' checkpoints, as makeBitsetSums takes them
    unsigned threads = 0;    // the bitsets' threads, as makeBitsetSums takes them
};

// Returns the sums of a[j..n] as lists from n down to the lowest position whose list still pays
// (as makePayingSumLists decides it, within plan.lists), and as bitsets below it, grown from
// that list; lists alone when every position pays, bitsets alone when none does. Sets
// lowestListed to the lowest position held as a list (w.first: lists alone; n + 1: bitsets
// alone). The store reads s, which must outlive it.
std::unique_ptr<RestSums> makeSumListsAboveBitsets(const StoreAmounts& s, const Windows& w,
                                                   const ListsAboveBitsetsPlan& plan,
                                                   int32_t& lowestListed);
