// What the fast searches ask of a store of subset sums: the amounts it is built over, and the
// questions it answers about the sums of a[j..n] for each position j. Three stores keep this
// protocol: bitsets over windows (sum_bitsets.h), sorted lists of the sums within the same
// windows, alone or above bitsets (sum_lists.h), and sorted sums of two halves (sum_sets.h); the
// walks in fast_search.cpp are written against it alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// Amounts of 0 or more, entries 1 to n.
struct StoreAmounts {
    int32_t n = 0;
    std::vector<int64_t> a;       // entries 1 to n
    std::vector<int64_t> suffix;  // suffix[j] = a[j] + ... + a[n]; suffix[n + 1] = 0
    int64_t largest = 0;          // the largest of a[1..n]

    // Sets suffix and largest from a.
    void sum() {
        suffix.assign(n + 2, 0);
        largest = 0;
        for (int32_t j = n; j >= 1; --j) {
            suffix[j] = suffix[j + 1] + a[j];
            largest = std::max(largest, a[j]);
        }
    }
};

// The subset sums R_j of a[j..n], for j from 1 to n + 1, asked in this order:
//   1. sweep, once. It runs visit(j) for j from n down to 1; inside visit(j) the questions
//      may be about R_{j + 1} only (the bitsets hold that one while they build the next).
//   2. After the sweep, R_1 answers every question at once. Any other R_j answers only after
//      prepare(j, low, high), and only about values in [low, high]; what a prepare made ready
//      holds until the next prepare, which may rebuild over it.
// The bitsets rebuild little when the walk prepares positions in rising order, each range
// within what the candidates between could take off the one before. The bitsets answer exactly
// for the values inside their windows and read any other value as no sum; the sorted sums need
// no prepare and answer exactly everywhere.
class RestSums {
  public:
    virtual ~RestSums() = default;
    // Runs visit(j) for j from n down to 1; inside it R_{j + 1} may be asked. Called once.
    virtual void sweep(const std::function<void(int32_t)>& visit) = 0;
    // Returns the least sum of a[j..n] in [from, upTo]; -1 when there is none.
    virtual int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) = 0;
    // Returns the greatest sum of a[j..n] in [downTo, from]; -1 when there is none.
    virtual int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) = 0;
    // Makes the sums of a[j..n] in [low, high] ready to ask, after the sweep.
    virtual void prepare(int32_t j, int64_t low, int64_t high) = 0;
    // Returns whether a subset of a[j..n] sums to x, within what prepare made ready.
    virtual bool contains(int32_t j, int64_t x) = 0;
};
