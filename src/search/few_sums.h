// Subset sums held as sorted lists, one per position, each over only the window of sums that the
// walk can ask of it. Where the amounts repeat (a few distinct values) or lie far apart (none
// below a third of the goal, say), the windows hold far fewer sums than their bitsets hold
// words, and the lists answer in a few comparisons where the bitsets sweep every word. The lists
// are built, all of them kept, before the sweep, and given up on as soon as one grows too dense
// to pay. The store keeps the protocol of sum_store.h: it answers exactly within the windows,
// reads any value outside them as no sum, and needs no prepare.
#pragma once

#include <cstddef>
#include <memory>

#include "search/sum_bitsets.h"
#include "search/sum_store.h"

// A position's list pays while it holds at most one sum per this many words of its window.
constexpr size_t kWordsPerFewSum = 8;

// A position's list of this many sums always pays, however narrow its window.
constexpr size_t kAlwaysFewSums = 64;

// Returns the subset sums of a[j..n] within the windows w as sorted lists; null when the list
// of some position would hold more than kAlwaysFewSums and more than one sum per
// kWordsPerFewSum words of its window, or when all of them would take more than budgetBytes.
// The store needs nothing of s or w once built.
std::unique_ptr<RestSums> makeFewSums(const StoreAmounts& s, const Windows& w, size_t budgetBytes);
