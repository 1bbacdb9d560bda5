// Sorted sets of subset sums for few candidates of any size: the sums of the candidates from
// each position on, held as two halves (meet in the middle), so that memory and time depend on
// the number of candidates and not on the amounts. The fast searches ask them through the
// store protocol of sum_store.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/sum_store.h"

// Sorted sums serve at most this many candidates (2^21 sums per half).
constexpr int32_t kMaxSumSetCount = 42;

class SuffixSumSets {
  public:
    // Takes the amounts a[first..last], each 0 or more, and builds the sums of both halves.
    SuffixSumSets(const std::vector<int64_t>& a, int32_t first, int32_t last);

    // Returns the bytes the sets take for this many amounts.
    static size_t bytesFor(int32_t count);
    // Returns the number of sums one query reads at most, for this many amounts.
    static size_t queryCost(int32_t count);

    // Returns the least sum of a subset of a[j..last] in [from, upTo]; -1 when there is none.
    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) const;
    // Returns the greatest sum of a subset of a[j..last] in [downTo, from]; -1 when none.
    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) const;
    // Returns whether some subset of a[j..last] sums to x.
    bool contains(int32_t j, int64_t x) const;

  private:
    // Returns the sums of the upper half from position j on (j at or above mid_).
    const std::vector<int64_t>& upper(int32_t j) const { return upper_[j - mid_]; }

    int32_t first_;
    int32_t mid_;  // the upper half is a[mid..last]
    int32_t last_;
    std::vector<std::vector<int64_t>> lower_;  // entry j - first: sums of a[j..mid - 1]
    std::vector<std::vector<int64_t>> upper_;  // entry j - mid: sums of a[j..last]; last + 1: {0}
};

// Returns the sorted sums of a[1..n] as a store; it answers every question without preparing
// and needs nothing of s once built.
std::unique_ptr<RestSums> makeSortedSums(const StoreAmounts& s);
