// Sorted lists of subset sums for few candidates with huge amounts: R_j, the subset sums of
// a[j..n], held as the sorted list of its members inside the window of bits the walk can ask
// for (sum_bitsets.h's Windows). Where the amounts are large beside the window, few subsets stay
// inside it, and the lists take a small part of what bitsets over the same windows would. The
// sums fill up towards the first positions, where the smallest amounts join: there, up to 16
// positions may be left out, each R_j read from the first list kept and the subset sums of the
// amounts between. The store keeps every list, so it answers every question after the sweep
// without preparing, and answers exactly inside the windows (any other value reads as no sum;
// R_{n + 1} = {0} is held whole), as the bitsets do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "search/sum_bitsets.h"
#include "search/sum_store.h"

// At most this many first positions are left out of the lists: R_j there is read from the first
// list kept through the 2^(first list - j) subset sums of the amounts between.
constexpr int32_t kMaxListsLeftOut = 16;

// How the lists would hold the sums.
struct SumListPlan {
    size_t bytes = SIZE_MAX;  // at the peak; SIZE_MAX: the lists do not serve
    int32_t firstList = 1;    // the first position held as a list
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

// Returns the lists of the sums of a[j..n] over the windows w (which it keeps), from position
// firstList on (a plan's). The store reads s, which must outlive it.
std::unique_ptr<RestSums> makeSumLists(const StoreAmounts& s, Windows w, int32_t firstList);
