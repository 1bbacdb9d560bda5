// The sorted lists of few_sums.h. Each list R_j is the merge of R_{j + 1} and R_{j + 1} shifted
// by a[j], cut to R_j's window; the windows only widen downwards by a[j] from one position to
// the next, so a list cut to its window still holds every sum that the next list's window needs.
#include "search/few_sums.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// All the lists in one array, R_j being sums[begin[j]..end[j]).
class FewSums : public RestSums {
  public:
    FewSums(std::vector<int64_t> sums, std::vector<size_t> begin, std::vector<size_t> end,
            int32_t first, int32_t n)
        : sums_(std::move(sums)),
          begin_(std::move(begin)),
          end_(std::move(end)),
          first_(first),
          n_(n) {}

    void sweep(const std::function<void(int32_t)>& visit) override {
        for (int32_t j = n_; j >= first_; --j)
            visit(j);
    }

    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) override {
        const int64_t* const last = listEnd(j);
        const int64_t* const found = std::lower_bound(listBegin(j), last, from);
        return found != last && *found <= upTo ? *found : -1;
    }

    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) override {
        const int64_t* const first = listBegin(j);
        const int64_t* const above = std::upper_bound(first, listEnd(j), from);
        return above != first && above[-1] >= downTo ? above[-1] : -1;
    }

    void prepare(int32_t, int64_t, int64_t) override {}

    bool contains(int32_t j, int64_t x) override {
        return std::binary_search(listBegin(j), listEnd(j), x);
    }

  private:
    bool held(int32_t j) const { return j >= first_ && j <= n_ + 1; }
    const int64_t* listBegin(int32_t j) const {
        return held(j) ? sums_.data() + begin_[j] : nullptr;
    }
    const int64_t* listEnd(int32_t j) const { return held(j) ? sums_.data() + end_[j] : nullptr; }

    std::vector<int64_t> sums_;
    std::vector<size_t> begin_;  // entry j: where R_j starts in sums_
    std::vector<size_t> end_;    // entry j: one past where R_j ends
    int32_t first_;
    int32_t n_;
};

// Appends to sums the merge of sums[from..to) and the same shifted by amount, each sum once,
// only those in [low, high].
void appendMerged(std::vector<int64_t>& sums, size_t from, size_t to, int64_t amount, int64_t low,
                  int64_t high) {
    constexpr int64_t kPast = INT64_MAX;
    // Room in doubling steps, so that the lists together are copied only a few times.
    const size_t needed = sums.size() + 2 * (to - from);
    if (sums.capacity() < needed) sums.reserve(std::max(needed, 2 * sums.capacity()));
    const auto at = [&](int64_t value) {
        return static_cast<size_t>(
            std::lower_bound(sums.begin() + static_cast<std::ptrdiff_t>(from),
                             sums.begin() + static_cast<std::ptrdiff_t>(to), value) -
            sums.begin());
    };
    size_t kept = at(low);
    size_t shifted = at(low - amount);
    while (true) {
        const int64_t a = kept < to && sums[kept] <= high ? sums[kept] : kPast;
        const int64_t b = shifted < to && sums[shifted] + amount <= high ? sums[shifted] + amount
                                                                         : kPast;
        if (a == kPast && b == kPast) return;
        const int64_t next = std::min(a, b);
        sums.push_back(next);
        if (a == next) ++kept;
        if (b == next) ++shifted;
    }
}

}  // namespace

std::unique_ptr<RestSums> makeFewSums(const StoreAmounts& s, const Windows& w, size_t budgetBytes) {
    const size_t most = budgetBytes / sizeof(int64_t);
    std::vector<size_t> begin(s.n + 2, 0), end(s.n + 2, 0);
    // R_{n+1} holds the empty sum, whatever its window: more than the window never misleads.
    std::vector<int64_t> sums{0};
    end[s.n + 1] = 1;
    for (int32_t j = s.n; j >= w.first; --j) {
        const size_t from = begin[j + 1], to = end[j + 1];
        begin[j] = sums.size();
        if (w.low[j] <= w.high[j]) appendMerged(sums, from, to, s.a[j], w.low[j], w.high[j]);
        end[j] = sums.size();
        const size_t count = end[j] - begin[j];
        if (count > std::max(kAlwaysFewSums, w.words(j) / kWordsPerFewSum) || sums.size() > most)
            return nullptr;
    }
    return std::make_unique<FewSums>(std::move(sums), std::move(begin), std::move(end), w.first,
                                     s.n);
}
