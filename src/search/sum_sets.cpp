// The sorted store: the sums of each half grown one amount at a time by a merge, and the
// queries that run through the lower half's sums against the upper half's in one pass.
#include "search/sum_sets.h"

#include <algorithm>

namespace {

// Returns the sorted distinct sums of `sums` with and without `amount`.
std::vector<int64_t> grow(const std::vector<int64_t>& sums, int64_t amount) {
    // Adding one amount to each sum keeps the order, so both inputs of the union are sorted, as it
    // requires. A sum reached both with and without the amount is kept once: {0, 3} grown by 3
    // gives {0, 3, 6}.
    std::vector<int64_t> shifted(sums.size());
    std::transform(sums.begin(), sums.end(), shifted.begin(),
                   [amount](int64_t s) { return s + amount; });
    std::vector<int64_t> merged;
    merged.reserve(sums.size() * 2);
    std::set_union(sums.begin(), sums.end(), shifted.begin(), shifted.end(),
                   std::back_inserter(merged));
    return merged;
}

// The store protocol answered from sorted sums.
class SortedSums : public RestSums {
  public:
    explicit SortedSums(const StoreAmounts& s) : first_(1), last_(s.n), sets_(s.a, 1, s.n) {}

    // The constructor has already built every list, so the sweep only keeps the visiting order,
    // from n down to 1.
    void sweep(const std::function<void(int32_t)>& visit) override {
        for (int32_t j = last_; j >= first_; --j)
            visit(j);
    }
    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) override {
        return sets_.leastAtLeast(j, from, upTo);
    }
    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) override {
        return sets_.greatestAtMost(j, from, downTo);
    }
    void prepare(int32_t, int64_t, int64_t) override {}
    bool contains(int32_t j, int64_t x) override { return sets_.contains(j, x); }

  private:
    int32_t first_;
    int32_t last_;
    SuffixSumSets sets_;
};

}  // namespace

// Splits the positions so that no list holds more than the subset sums of one half: for 1 to 5,
// mid_ is 3, with 1 and 2 below it. Each half is seeded with {0}, the empty sum, one position past
// its end, so a lower list covers only a[j..mid_ - 1].
SuffixSumSets::SuffixSumSets(const std::vector<int64_t>& a, int32_t first, int32_t last)
    : first_(first), mid_(first + (last - first + 1) / 2), last_(last) {
    upper_.resize(last_ - mid_ + 2);
    upper_[last_ + 1 - mid_] = {0};
    for (int32_t j = last_; j >= mid_; --j)
        upper_[j - mid_] = grow(upper_[j + 1 - mid_], a[j]);
    lower_.resize(mid_ - first_ + 1);
    lower_[mid_ - first_] = {0};
    for (int32_t j = mid_ - 1; j >= first_; --j)
        lower_[j - first_] = grow(lower_[j + 1 - first_], a[j]);
}

// The lists of a half of h amounts hold fewer than 2^(h + 1) sums together; this counts twice
// that. Five amounts give (32 + 16) * 8 = 384 bytes.
size_t SuffixSumSets::bytesFor(int32_t count) {
    const int32_t high = count - count / 2;
    return ((size_t{4} << high) + (size_t{4} << (count / 2))) * sizeof(int64_t);
}

size_t SuffixSumSets::queryCost(int32_t count) {
    return (size_t{1} << (count - count / 2)) + (size_t{1} << (count / 2));
}

int64_t SuffixSumSets::leastAtLeast(int32_t j, int64_t from, int64_t upTo) const {
    int64_t found = -1;
    const auto consider = [&](int64_t sum) {
        if (sum >= from && sum <= upTo && (found < 0 || sum < found)) found = sum;
    };
    if (j >= mid_) {
        const std::vector<int64_t>& sums = upper(j);
        const auto at = std::lower_bound(sums.begin(), sums.end(), from);
        if (at != sums.end()) consider(*at);
        return found;
    }
    // For x rising, the least y with x + y >= from falls.
    const std::vector<int64_t>& xs = lower_[j - first_];
    const std::vector<int64_t>& ys = upper(mid_);
    // y never moves back up, so the whole pass is linear in both lists. With xs {0, 2}, ys {0, 3,
    // 6} and from 4, x = 0 offers 6 and x = 2 offers 5, which wins.
    size_t y = ys.size();
    for (int64_t x : xs) {
        while (y > 0 && x + ys[y - 1] >= from)
            --y;
        // When even the largest y falls short, a later x may still reach from, so the loop goes
        // on.
        if (y < ys.size()) consider(x + ys[y]);
    }
    return found;
}

int64_t SuffixSumSets::greatestAtMost(int32_t j, int64_t from, int64_t downTo) const {
    int64_t found = -1;
    const auto consider = [&](int64_t sum) {
        if (sum <= from && sum >= downTo && sum > found) found = sum;
    };
    if (j >= mid_) {
        const std::vector<int64_t>& sums = upper(j);
        const auto at = std::upper_bound(sums.begin(), sums.end(), from);
        if (at != sums.begin()) consider(*(at - 1));
        return found;
    }
    // For x rising, the greatest y with x + y <= from falls.
    const std::vector<int64_t>& xs = lower_[j - first_];
    const std::vector<int64_t>& ys = upper(mid_);
    size_t y = ys.size();
    for (int64_t x : xs) {
        while (y > 0 && x + ys[y - 1] > from)
            --y;
        // Here x with the smallest y already exceeds from, and every later x is larger.
        if (y == 0) break;
        consider(x + ys[y - 1]);
    }
    return found;
}

bool SuffixSumSets::contains(int32_t j, int64_t x) const {
    // The sign test is needed because -1 stands for no sum: without it, asking for -1 would match
    // that answer.
    return x >= 0 && leastAtLeast(j, x, x) == x;
}

std::unique_ptr<RestSums> makeSortedSums(const StoreAmounts& s) {
    return std::make_unique<SortedSums>(s);
}
