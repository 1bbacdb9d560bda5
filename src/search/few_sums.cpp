// The sorted lists of few_sums.h. Each list R_j is the merge of R_{j + 1} and R_{j + 1} shifted
// by a[j], cut to R_j's window; the windows only widen downwards by a[j] from one position to
// the next, so a list cut to its window still holds every sum that the next list's window needs.
#include "search/few_sums.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The room of the lists is kept for the next calculation, up to this many sums: a bundling
// makes hundreds of calculations of nearly the same lists, and fresh memory costs a page fault
// on its first touch.
constexpr size_t kKeptSums = size_t{8} << 20;

// The room kept from the last lists of this thread.
std::vector<int64_t>& spareRoom() {
    thread_local std::vector<int64_t> spare;
    return spare;
}

// The lists from n + 1 down to first, all in one array, R_j being sums[begin[j]..end[j]).
struct Lists {
    std::vector<int64_t> sums;
    std::vector<size_t> begin;  // entry j: where R_j starts in sums
    std::vector<size_t> end;    // entry j: one past where R_j ends
    int32_t first = 0;          // the lowest position listed

    Lists() {
        sums.swap(spareRoom());
        sums.clear();
    }
    Lists(Lists&&) = default;
    Lists& operator=(Lists&&) = default;
    ~Lists() {
        std::vector<int64_t>& spare = spareRoom();
        if (sums.capacity() <= kKeptSums && sums.capacity() > spare.capacity()) sums.swap(spare);
    }
};

// Appends to sums the merge of sums[from..to) and the same shifted by amount, each sum once,
// only those in [low, high].
void appendMerged(std::vector<int64_t>& sums, size_t from, size_t to, int64_t amount, int64_t low,
                  int64_t high) {
    // Room in doubling steps, so that the lists together are copied only a few times; with it,
    // no push_back below moves the lists.
    const size_t needed = sums.size() + 2 * (to - from);
    if (sums.capacity() < needed) sums.reserve(std::max(needed, 2 * sums.capacity()));
    const int64_t* const first = sums.data() + from;
    const int64_t* const last = sums.data() + to;
    const int64_t* kept = std::lower_bound(first, last, low);
    const int64_t* const keptEnd = std::upper_bound(kept, last, high);
    const int64_t* shifted = std::lower_bound(first, last, low - amount);
    const int64_t* const shiftedEnd = std::upper_bound(shifted, last, high - amount);
    while (kept < keptEnd && shifted < shiftedEnd) {
        const int64_t a = *kept, b = *shifted + amount;
        if (a <= b) {
            sums.push_back(a);
            ++kept;
            if (a == b) ++shifted;
        } else {
            sums.push_back(b);
            ++shifted;
        }
    }
    for (; kept < keptEnd; ++kept)
        sums.push_back(*kept);
    for (; shifted < shiftedEnd; ++shifted)
        sums.push_back(*shifted + amount);
}

// Returns whether a list of count sums pays against the bitset of window j.
bool fewEnough(size_t count, const Windows& w, int32_t j, const FewSumsLimits& limits) {
    if (limits.sumsPerList > 0) return count <= limits.sumsPerList;
    return count <= std::max(kAlwaysFewSums, w.words(j) / kWordsPerFewSum);
}

// Returns the lists from n + 1 down to w.first or to the position above the first whose list
// would not pay or would pass the budget of sums.
Lists listsWhileFew(const StoreAmounts& s, const Windows& w, const FewSumsLimits& limits) {
    const size_t most = limits.bytes / sizeof(int64_t);
    Lists lists;
    lists.begin.assign(s.n + 2, 0);
    lists.end.assign(s.n + 2, 0);
    // R_{n+1} holds the empty sum, whatever its window: more than the window never misleads.
    lists.sums.push_back(0);
    lists.end[s.n + 1] = 1;
    lists.first = s.n + 1;
    for (int32_t j = s.n; j >= w.first; --j) {
        const size_t from = lists.begin[j + 1], to = lists.end[j + 1];
        const size_t start = lists.sums.size();
        if (w.low[j] <= w.high[j])
            appendMerged(lists.sums, from, to, s.a[j], w.low[j], w.high[j]);
        if (!fewEnough(lists.sums.size() - start, w, j, limits) || lists.sums.size() > most) {
            lists.sums.resize(start);
            return lists;
        }
        lists.begin[j] = start;
        lists.end[j] = lists.sums.size();
        lists.first = j;
    }
    return lists;
}

// The lists as a store, for the positions from first to n + 1.
class FewSums : public RestSums {
  public:
    explicit FewSums(Lists lists, int32_t n) : lists_(std::move(lists)), n_(n) {}

    void sweep(const std::function<void(int32_t)>& visit) override {
        for (int32_t j = n_; j >= lists_.first; --j)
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
    bool held(int32_t j) const { return j >= lists_.first && j <= n_ + 1; }
    const int64_t* listBegin(int32_t j) const {
        return held(j) ? lists_.sums.data() + lists_.begin[j] : nullptr;
    }
    const int64_t* listEnd(int32_t j) const {
        return held(j) ? lists_.sums.data() + lists_.end[j] : nullptr;
    }

    Lists lists_;
    int32_t n_;
};

// Lists from n + 1 down to `top`, bitsets below: each question goes to the one that holds R_j.
class ListsThenBitsets : public RestSums {
  public:
    ListsThenBitsets(std::unique_ptr<RestSums> lists, std::unique_ptr<RestSums> bitsets,
                     int32_t top)
        : lists_(std::move(lists)), bitsets_(std::move(bitsets)), top_(top) {}

    void sweep(const std::function<void(int32_t)>& visit) override {
        lists_->sweep(visit);
        bitsets_->sweep(visit);
    }
    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) override {
        return holder(j).leastAtLeast(j, from, upTo);
    }
    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) override {
        return holder(j).greatestAtMost(j, from, downTo);
    }
    void prepare(int32_t j, int64_t low, int64_t high) override {
        holder(j).prepare(j, low, high);
    }
    bool contains(int32_t j, int64_t x) override { return holder(j).contains(j, x); }

  private:
    RestSums& holder(int32_t j) { return j >= top_ ? *lists_ : *bitsets_; }

    std::unique_ptr<RestSums> lists_;    // R_j for j from top to n + 1
    std::unique_ptr<RestSums> bitsets_;  // R_j for j below top
    int32_t top_;
};

}  // namespace

std::unique_ptr<RestSums> makeFewSums(const StoreAmounts& s, const Windows& w,
                                      const FewSumsLimits& limits) {
    Lists lists = listsWhileFew(s, w, limits);
    if (lists.first > w.first) return nullptr;
    return std::make_unique<FewSums>(std::move(lists), s.n);
}

std::unique_ptr<RestSums> makeListsThenBitsets(const StoreAmounts& s, const Windows& w,
                                               const ListsThenBitsetsPlan& plan,
                                               int32_t& lowestListed) {
    Lists lists = listsWhileFew(s, w, plan.lists);
    lowestListed = lists.first;
    if (lists.first == w.first) return std::make_unique<FewSums>(std::move(lists), s.n);
    if (lists.first == s.n + 1) return makeBitsetSums(s, w, plan.spacing, plan.threads);
    const int32_t top = lists.first;
    std::vector<int64_t> topSums(lists.sums.begin() + static_cast<std::ptrdiff_t>(lists.begin[top]),
                                 lists.sums.begin() + static_cast<std::ptrdiff_t>(lists.end[top]));
    std::unique_ptr<RestSums> bitsets =
        makeBitsetSumsBelow(s, w, plan.spacing, plan.threads, top, std::move(topSums));
    return std::make_unique<ListsThenBitsets>(std::make_unique<FewSums>(std::move(lists), s.n),
                                              std::move(bitsets), top);
}
