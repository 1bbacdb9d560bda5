// The list store: the sweep that grows each R_j from R_{j + 1} by one merge of two runs of its
// sorted list (the members that stay inside R_j's window, and those that the amount raises into
// it), the questions as binary searches, and the count that tells the cost model whether the
// lists pay. A window never reaches down below what the one after it holds, less the amount, so
// each list inside its window follows from the list after it alone.
#include "search/sum_lists.h"

#include <algorithm>
#include <vector>

namespace {

// A member of a list: every window lies below 2^32.
using Sum = uint32_t;
using SumList = std::vector<Sum>;

constexpr int64_t kLargestSum = UINT32_MAX;

// One entry of a merge costs about this many words of a bitset sweep (which runs in vector
// registers over several threads, where the merge branches on every entry).
constexpr double kListEntryCost = 16;

// A list may cost this many words more than the bitsets, so far or at one position: a few
// narrow windows say nothing yet about the density of the sums.
constexpr double kListSlackWords = 1 << 10;

// Within kMaxListsLeftOut positions of the first, a list of more entries than this is left out,
// with every position before it: a few thousand subset sums a question cost less than its
// memory.
constexpr size_t kMaxEntriesBeforeTheFirst = size_t{1} << 20;

// Returns the position of the first member of `list` at or above x.
SumList::const_iterator firstAtLeast(const SumList& list, int64_t x) {
    if (x <= 0) return list.begin();
    if (x > kLargestSum) return list.end();
    return std::lower_bound(list.begin(), list.end(), static_cast<Sum>(x));
}

// Returns the position after the last member of `list` at or below x.
SumList::const_iterator pastAtMost(const SumList& list, int64_t x) {
    if (x < 0) return list.begin();
    if (x >= kLargestSum) return list.end();
    return std::upper_bound(list.begin(), list.end(), static_cast<Sum>(x));
}

// Sets `into` to the members of R_j in [low, high], from `above`, the members of R_{j + 1}
// that its window holds: those in [low, high], and those in [low - amount, high - amount]
// raised by amount, each sum once.
void growList(const SumList& above, int64_t amount, int64_t low, int64_t high, SumList& into) {
    into.clear();
    if (low > high) return;
    auto kept = firstAtLeast(above, low);
    const auto keptEnd = pastAtMost(above, high);
    auto raised = firstAtLeast(above, low - amount);
    const auto raisedEnd = pastAtMost(above, high - amount);
    const Sum by = static_cast<Sum>(amount);
    while (kept < keptEnd && raised < raisedEnd) {
        const Sum stay = *kept, rise = *raised + by;
        into.push_back(std::min(stay, rise));
        kept += stay <= rise ? 1 : 0;
        raised += rise <= stay ? 1 : 0;
    }
    into.insert(into.end(), kept, keptEnd);
    for (; raised < raisedEnd; ++raised)
        into.push_back(*raised + by);
}

// Returns whether every window lies below 2^32.
bool windowsFit(const Windows& w) {
    for (int32_t j = w.first; j <= w.n + 1; ++j)
        if (w.low[j] <= w.high[j] && w.high[j] > kLargestSum) return false;
    return true;
}

// R_j as sorted lists over their windows, every one kept from R_{n + 1} = {0} down to
// R_firstList; each R_j before it is read from R_firstList and the subset sums of
// a[j..firstList - 1].
class SumLists : public RestSums {
  public:
    SumLists(const StoreAmounts& s, Windows windows, int32_t firstList)
        : s_(s), w_(std::move(windows)), firstList_(firstList), lists_(s.n + 2) {}

    void sweep(const std::function<void(int32_t)>& visit) override {
        lists_[s_.n + 1] = {0};
        SumList grown;
        for (int32_t j = s_.n; j >= w_.first; --j) {
            visit(j);
            if (j < firstList_) continue;
            growList(lists_[j + 1], s_.a[j], w_.low[j], w_.high[j], grown);
            lists_[j].assign(grown.begin(), grown.end());
        }
    }

    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) override {
        if (j >= firstList_) return leastIn(lists_[j], 0, from, upTo);
        int64_t least = -1;
        for (const int64_t sum : sumsBefore(j, from, upTo)) {
            const int64_t found = leastIn(first(), sum, from, upTo);
            if (found >= 0 && (least < 0 || found < least)) least = found;
        }
        return least;
    }

    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) override {
        if (j >= firstList_) return greatestIn(lists_[j], 0, from, downTo);
        int64_t greatest = -1;
        for (const int64_t sum : sumsBefore(j, downTo, from))
            greatest = std::max(greatest, greatestIn(first(), sum, from, downTo));
        return greatest;
    }

    // Every list is kept: there is nothing to make ready.
    void prepare(int32_t, int64_t, int64_t) override {}

    bool contains(int32_t j, int64_t x) override {
        if (x < 0) return false;
        if (j >= firstList_) return leastIn(lists_[j], 0, x, x) == x;
        int64_t low = x, high = x;
        for (const int64_t sum : sumsBefore(j, low, high))
            if (leastIn(first(), sum, x, x) == x) return true;
        return false;
    }

  private:
    const SumList& first() const { return lists_[firstList_]; }

    // Returns the least of plus + a member of list in [from, upTo]; -1 when there is none.
    static int64_t leastIn(const SumList& list, int64_t plus, int64_t from, int64_t upTo) {
        const auto found = firstAtLeast(list, from - plus);
        if (found == list.end() || *found + plus > upTo) return -1;
        return *found + plus;
    }

    // Returns the greatest of plus + a member of list in [downTo, from]; -1 when there is none.
    static int64_t greatestIn(const SumList& list, int64_t plus, int64_t from, int64_t downTo) {
        const auto past = pastAtMost(list, from - plus);
        if (past == list.begin() || *std::prev(past) + plus < downTo) return -1;
        return *std::prev(past) + plus;
    }

    // Returns the subset sums of a[j..firstList - 1] when R_j's window meets [low, high] (none
    // otherwise), and narrows [low, high] to that window: R_j holds no more than that there.
    const std::vector<int64_t>& sumsBefore(int32_t j, int64_t& low, int64_t& high) {
        before_.clear();
        low = std::max(low, w_.low[j]);
        high = std::min(high, w_.high[j]);
        if (low > high) return before_;
        before_.push_back(0);
        for (int32_t k = j; k < firstList_; ++k) {
            const size_t count = before_.size();
            for (size_t i = 0; i < count; ++i)
                before_.push_back(before_[i] + s_.a[k]);
        }
        return before_;
    }

    const StoreAmounts& s_;
    Windows w_;
    int32_t firstList_;            // the first position held as a list
    std::vector<SumList> lists_;   // entry j from firstList on: R_j inside its window, rising
    std::vector<int64_t> before_;  // the subset sums of the amounts before the first list
};

// Returns the lists' plan, as sumListBytes says; untilDense: as sparseSumListBytes says.
SumListPlan countLists(const StoreAmounts& s, const Windows& w, size_t capBytes, bool untilDense) {
    if (!windowsFit(w)) return {};
    SumList above = {0}, grown;
    size_t entries = 1, widest = 1;
    double bitsetWords = 0;
    for (int32_t j = s.n; j >= w.first; --j) {
        growList(above, s.a[j], w.low[j], w.high[j], grown);
        bitsetWords += static_cast<double>(w.words(j));
        // The kept lists with this one, and one being grown.
        const size_t bytes =
            (entries + grown.size() + std::max(widest, grown.size())) * sizeof(Sum);
        // Dense so far, or dense here: the sums that fill up rarely thin out again.
        const bool dense =
            kListEntryCost * static_cast<double>(entries + grown.size()) >
                bitsetWords + kListSlackWords ||
            kListEntryCost * static_cast<double>(grown.size()) >
                static_cast<double>(w.words(j)) + kListSlackWords;
        const bool tooLarge = bytes > capBytes || (untilDense && dense);
        if (j + 1 - w.first <= kMaxListsLeftOut &&
            (tooLarge || grown.size() > kMaxEntriesBeforeTheFirst)) {
            const size_t subsetSums = size_t{1} << (j + 1 - w.first);
            const size_t kept = (entries + widest) * sizeof(Sum) + subsetSums * sizeof(int64_t);
            if (kept > capBytes) return {};
            return {kept, j + 1};
        }
        if (tooLarge) return {};
        entries += grown.size();
        widest = std::max(widest, grown.size());
        above.swap(grown);
    }
    return {(entries + widest) * sizeof(Sum), w.first};
}

}  // namespace

SumListPlan sumListBytes(const StoreAmounts& s, const Windows& w, size_t capBytes) {
    return countLists(s, w, capBytes, false);
}

SumListPlan sparseSumListBytes(const StoreAmounts& s, const Windows& w, size_t capBytes) {
    return countLists(s, w, capBytes, true);
}

std::unique_ptr<RestSums> makeSumLists(const StoreAmounts& s, Windows w, int32_t firstList) {
    return std::make_unique<SumLists>(s, std::move(w), firstList);
}
