// What the fast searches ask of a store of subset sums: the amounts it is built over, and the
// questions it answers about the sums of a[j..n] for each position j. Two stores keep this
// protocol: bitsets over windows (sum_bitsets.h) and sorted sums of two halves (sum_sets.h);
// the walks in fast_search.cpp are written against it alone.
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

// What the search asks of the subset sums of a[j..n], for j from 1 to n + 1.
class RestSums {
  public:
    virtual ~RestSums() = default;
    // Runs visit(j) for j from n down to 1; inside it the sums of a[j + 1..n] may be asked.
    virtual void sweep(const std::function<void(int32_t)>& visit) = 0;
    // Returns the least sum of a[j..n] in [from, upTo]; -1 when there is none.
    virtual int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) = 0;
    // Returns the greatest sum of a[j..n] in [downTo, from]; -1 when there is none.
    virtual int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) = 0;
    // Makes the sums of a[j..n] in [low, high] ready to ask; the walk asks later positions
    // only within what the candidates between could take off low.
    virtual void prepare(int32_t j, int64_t low, int64_t high) = 0;
    // Returns whether a subset of a[j..n] sums to x, within what prepare made ready.
    virtual bool contains(int32_t j, int64_t x) = 0;
};
