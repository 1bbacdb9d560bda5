// The list store: each R_j grown from R_{j + 1} by one merge of two runs of its sorted list (the
// members that stay inside R_j's window, and those that the amount raises into it), the
// questions as binary searches, the count that tells the cost model whether the lists pay, and
// the two ways of reading the positions below the first list. A window never reaches down below
// what the one after it holds, less the amount, so each list inside its window follows from the
// list after it alone. The method is described in doc/algorithms.md, "Sorted lists".
#include "search/sum_lists.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A member of a list: every window held as a list lies below 2^32.
using Sum = uint32_t;

constexpr int64_t kLargestSum = UINT32_MAX;

// The room of the lists is kept for the next calculation, up to this many sums: a bundling
// makes hundreds of calculations of nearly the same lists, and fresh memory costs a page fault
// on its first touch.
constexpr size_t kKeptSums = size_t{16} << 20;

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

// ---- One list from the next ----

// Returns the first member of [first, last) at or above x.
const Sum* firstAtLeast(const Sum* first, const Sum* last, int64_t x) {
    if (x <= 0) return first;
    if (x > kLargestSum) return last;
    return std::lower_bound(first, last, static_cast<Sum>(x));
}

// Returns the position after the last member of [first, last) at or below x.
const Sum* pastAtMost(const Sum* first, const Sum* last, int64_t x) {
    if (x < 0) return first;
    if (x >= kLargestSum) return last;
    return std::upper_bound(first, last, static_cast<Sum>(x));
}

// Appends to `into` the members of R_j in [low, high], from [first, last), the members of
// R_{j + 1} that its window holds: those in [low, high], and those in [low - amount,
// high - amount] raised by amount, each sum once. [first, last) may lie inside `into` when
// `into` has room for twice as many sums more.
void appendGrown(const Sum* first, const Sum* last, int64_t amount, int64_t low, int64_t high,
                 std::vector<Sum>& into) {
    if (low > high) return;
    const Sum* kept = firstAtLeast(first, last, low);
    const Sum* const keptEnd = pastAtMost(kept, last, high);
    const Sum* raised = firstAtLeast(first, last, low - amount);
    const Sum* const raisedEnd = pastAtMost(raised, last, high - amount);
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

// Returns whether R_j's window lies below 2^32 (or is empty).
bool windowFits(const Windows& w, int32_t j) {
    return w.low[j] > w.high[j] || w.high[j] <= kLargestSum;
}

// Returns whether every window lies below 2^32.
bool windowsFit(const Windows& w) {
    for (int32_t j = w.first; j <= w.n + 1; ++j)
        if (!windowFits(w, j)) return false;
    return true;
}

// ---- The lists, all in one array ----

// The room kept from the last lists of this thread.
std::vector<Sum>& spareRoom() {
    thread_local std::vector<Sum> spare;
    return spare;
}

// The lists from n + 1 down to first, R_j being sums[begin[j]..end[j]).
struct Lists {
    std::vector<Sum> sums;
    std::vector<size_t> begin;  // entry j: where R_j starts in sums
    std::vector<size_t> end;    // entry j: one past where R_j ends
    int32_t first = 0;          // the lowest position listed

    // Starts with R_{n + 1} = {0}, whatever its window: more than the window never misleads.
    explicit Lists(int32_t n) : begin(n + 2, 0), end(n + 2, 0), first(n + 1) {
        sums.swap(spareRoom());
        sums.clear();
        sums.push_back(0);
        end[n + 1] = 1;
    }
    Lists(Lists&&) = default;
    Lists& operator=(Lists&&) = default;
    ~Lists() {
        std::vector<Sum>& spare = spareRoom();
        if (sums.capacity() <= kKeptSums && sums.capacity() > spare.capacity()) sums.swap(spare);
    }

    const Sum* listBegin(int32_t j) const { return sums.data() + begin[j]; }
    const Sum* listEnd(int32_t j) const { return sums.data() + end[j]; }
    size_t size(int32_t j) const { return end[j] - begin[j]; }

    // Appends R_j, grown from R_{j + 1}, straight after the lists, in room that grows in
    // doubling steps, so that the lists together are copied only a few times.
    void growInPlace(const StoreAmounts& s, const Windows& w, int32_t j) {
        const size_t needed = sums.size() + 2 * size(j + 1);
        if (sums.capacity() < needed) sums.reserve(std::max(needed, 2 * sums.capacity()));
        begin[j] = sums.size();
        appendGrown(listBegin(j + 1), listEnd(j + 1), s.a[j], w.low[j], w.high[j], sums);
        end[j] = sums.size();
        first = j;
    }

    // Appends R_j, grown from R_{j + 1} in `grown`, to room reserved beforehand: the lists take
    // no more than the count planned.
    void growThrough(const StoreAmounts& s, const Windows& w, int32_t j, std::vector<Sum>& grown) {
        grown.clear();
        appendGrown(listBegin(j + 1), listEnd(j + 1), s.a[j], w.low[j], w.high[j], grown);
        begin[j] = sums.size();
        sums.insert(sums.end(), grown.begin(), grown.end());
        end[j] = sums.size();
        first = j;
    }
};

// Returns whether a list of count sums pays against the bitset of window j.
bool pays(size_t count, const Windows& w, int32_t j, const PayingListLimits& limits) {
    if (limits.sumsPerList > 0) return count <= limits.sumsPerList;
    return count <= std::max(kAlwaysListedSums, w.words(j) / kWordsPerListedSum);
}

// Returns the lists from n + 1 down to w.first or to the position above the first whose list
// would not pay, would pass the budget of sums or would reach 2^32.
Lists listsWhilePaying(const StoreAmounts& s, const Windows& w, const PayingListLimits& limits) {
    const size_t most = limits.bytes / sizeof(Sum);
    Lists lists(s.n);
    for (int32_t j = s.n; j >= w.first; --j) {
        if (!windowFits(w, j)) break;
        const size_t start = lists.sums.size();
        lists.growInPlace(s, w, j);
        if (!pays(lists.size(j), w, j, limits) || lists.sums.size() > most) {
            lists.sums.resize(start);
            lists.first = j + 1;
            break;
        }
    }
    return lists;
}

// Returns every list from n + 1 down to firstList, in room for `sums` sums reserved at once.
Lists listsDownTo(const StoreAmounts& s, const Windows& w, int32_t firstList, size_t sums) {
    Lists lists(s.n);
    lists.sums.reserve(sums);
    std::vector<Sum> grown;
    for (int32_t j = s.n; j >= std::max(firstList, w.first); --j)
        lists.growThrough(s, w, j, grown);
    return lists;
}

// ---- The store ----

// R_j as sorted lists over their windows from R_{n + 1} = {0} down to R_first; each R_j before
// it is read from bitsets below the lists, or else from R_first and the subset sums of
// a[j..first - 1].
class SumLists : public RestSums {
  public:
    // Takes the lists, the positions from lowest up to theirs that they leave out (their
    // amounts and windows), and the bitsets that hold those positions, if any.
    SumLists(Lists lists, const StoreAmounts& s, const Windows& w, int32_t lowest,
             std::unique_ptr<RestSums> bitsets)
        : lists_(std::move(lists)), n_(s.n), lowest_(lowest), bitsets_(std::move(bitsets)) {
        for (int32_t j = lowest; j < lists_.first; ++j) {
            amountsBefore_.push_back(s.a[j]);
            lowBefore_.push_back(w.low[j]);
            highBefore_.push_back(w.high[j]);
        }
    }

    void sweep(const std::function<void(int32_t)>& visit) override {
        for (int32_t j = n_; j >= lists_.first; --j)
            visit(j);
        if (bitsets_) {
            bitsets_->sweep(visit);
            return;
        }
        for (int32_t j = lists_.first - 1; j >= lowest_; --j)
            visit(j);
    }

    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) override {
        if (listed(j)) return leastIn(j, 0, from, upTo);
        if (bitsets_) return bitsets_->leastAtLeast(j, from, upTo);
        int64_t least = -1;
        for (const int64_t sum : sumsBefore(j, from, upTo)) {
            const int64_t found = leastIn(lists_.first, sum, from, upTo);
            if (found >= 0 && (least < 0 || found < least)) least = found;
        }
        return least;
    }

    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) override {
        if (listed(j)) return greatestIn(j, 0, from, downTo);
        if (bitsets_) return bitsets_->greatestAtMost(j, from, downTo);
        int64_t greatest = -1;
        for (const int64_t sum : sumsBefore(j, downTo, from))
            greatest = std::max(greatest, greatestIn(lists_.first, sum, from, downTo));
        return greatest;
    }

    // The lists are all kept: only the bitsets below them may need to make ready.
    void prepare(int32_t j, int64_t low, int64_t high) override {
        if (!listed(j) && bitsets_) bitsets_->prepare(j, low, high);
    }

    bool contains(int32_t j, int64_t x) override {
        if (x < 0) return false;
        if (listed(j)) return leastIn(j, 0, x, x) == x;
        if (bitsets_) return bitsets_->contains(j, x);
        int64_t low = x, high = x;
        for (const int64_t sum : sumsBefore(j, low, high))
            if (leastIn(lists_.first, sum, x, x) == x) return true;
        return false;
    }

  private:
    bool listed(int32_t j) const { return j >= lists_.first && j <= n_ + 1; }

    // Returns the least of plus + a member of R_j (listed) in [from, upTo]; -1 when none.
    int64_t leastIn(int32_t j, int64_t plus, int64_t from, int64_t upTo) const {
        const Sum* const last = lists_.listEnd(j);
        const Sum* const found = firstAtLeast(lists_.listBegin(j), last, from - plus);
        if (found == last || *found + plus > upTo) return -1;
        return *found + plus;
    }

    // Returns the greatest of plus + a member of R_j (listed) in [downTo, from]; -1 when none.
    int64_t greatestIn(int32_t j, int64_t plus, int64_t from, int64_t downTo) const {
        const Sum* const first = lists_.listBegin(j);
        const Sum* const past = pastAtMost(first, lists_.listEnd(j), from - plus);
        if (past == first || past[-1] + plus < downTo) return -1;
        return past[-1] + plus;
    }

    // Returns the subset sums of a[j..first - 1] when R_j's window meets [low, high] (none
    // otherwise, or when j is not held), and narrows [low, high] to that window: R_j holds no
    // more than that there.
    const std::vector<int64_t>& sumsBefore(int32_t j, int64_t& low, int64_t& high) {
        before_.clear();
        if (j < lowest_ || j >= lists_.first) return before_;
        const size_t k = static_cast<size_t>(j - lowest_);
        low = std::max(low, lowBefore_[k]);
        high = std::min(high, highBefore_[k]);
        if (low > high) return before_;
        before_.push_back(0);
        for (size_t m = k; m < amountsBefore_.size(); ++m) {
            const size_t count = before_.size();
            for (size_t i = 0; i < count; ++i)
                before_.push_back(before_[i] + amountsBefore_[m]);
        }
        return before_;
    }

    Lists lists_;
    int32_t n_;
    int32_t lowest_;                      // the lowest position held, listed or not
    std::unique_ptr<RestSums> bitsets_;   // R_j below the lists, or null: read as subset sums
    std::vector<int64_t> amountsBefore_;  // entry j - lowest: a[j], for j below the lists
    std::vector<int64_t> lowBefore_;      // entry j - lowest: the low edge of R_j's window
    std::vector<int64_t> highBefore_;     // entry j - lowest: the high edge of R_j's window
    std::vector<int64_t> before_;         // the subset sums of the amounts before the lists
};

// ---- The count ----

// Returns the lists' plan, as sumListBytes says; untilDense: as sparseSumListBytes says.
SumListPlan countLists(const StoreAmounts& s, const Windows& w, size_t capBytes, bool untilDense) {
    if (!windowsFit(w)) return {};
    std::vector<Sum> above = {0}, grown;
    size_t entries = 1, widest = 1;
    double bitsetWords = 0;
    for (int32_t j = s.n; j >= w.first; --j) {
        grown.clear();
        appendGrown(above.data(), above.data() + above.size(), s.a[j], w.low[j], w.high[j], grown);
        bitsetWords += static_cast<double>(w.words(j));
        // The kept lists with this one, and one being grown.
        const size_t bytes =
            (entries + grown.size() + std::max(widest, grown.size())) * sizeof(Sum);
        // Dense so far, or dense here: the sums that fill up rarely thin out again.
        const bool dense = kListEntryCost * static_cast<double>(entries + grown.size()) >
                               bitsetWords + kListSlackWords ||
                           kListEntryCost * static_cast<double>(grown.size()) >
                               static_cast<double>(w.words(j)) + kListSlackWords;
        const bool tooLarge = bytes > capBytes || (untilDense && dense);
        if (j + 1 - w.first <= kMaxListsLeftOut &&
            (tooLarge || grown.size() > kMaxEntriesBeforeTheFirst)) {
            const size_t subsetSums = size_t{1} << (j + 1 - w.first);
            const size_t kept = (entries + widest) * sizeof(Sum) + subsetSums * sizeof(int64_t);
            if (kept > capBytes) return {};
            return {kept, j + 1, entries};
        }
        if (tooLarge) return {};
        entries += grown.size();
        widest = std::max(widest, grown.size());
        above.swap(grown);
    }
    return {(entries + widest) * sizeof(Sum), w.first, entries};
}

}  // namespace

SumListPlan sumListBytes(const StoreAmounts& s, const Windows& w, size_t capBytes) {
    return countLists(s, w, capBytes, false);
}

SumListPlan sparseSumListBytes(const StoreAmounts& s, const Windows& w, size_t capBytes) {
    return countLists(s, w, capBytes, true);
}

std::unique_ptr<RestSums> makeSumLists(const StoreAmounts& s, const Windows& w,
                                       const SumListPlan& plan) {
    Lists lists = listsDownTo(s, w, plan.firstList, plan.sums);
    return std::make_unique<SumLists>(std::move(lists), s, w, w.first, nullptr);
}

std::unique_ptr<RestSums> makePayingSumLists(const StoreAmounts& s, const Windows& w,
                                             const PayingListLimits& limits) {
    Lists lists = listsWhilePaying(s, w, limits);
    if (lists.first > w.first) return nullptr;
    return std::make_unique<SumLists>(std::move(lists), s, w, w.first, nullptr);
}

std::unique_ptr<RestSums> makeSumListsAboveBitsets(const StoreAmounts& s, const Windows& asked,
                                                   const ListsAboveBitsetsPlan& plan,
                                                   int32_t& lowestListed) {
    const Windows w = widenedForCarry(s, asked, plan.spacing, plan.lists.bytes / 2);
    Lists lists = listsWhilePaying(s, w, plan.lists);
    const int32_t top = lists.first;
    lowestListed = top;
    if (top == w.first) return std::make_unique<SumLists>(std::move(lists), s, w, top, nullptr);
    if (top == s.n + 1) return makeBitsetSums(s, w, plan.spacing, plan.threads);
    std::vector<int64_t> topSums(lists.listBegin(top), lists.listEnd(top));
    std::unique_ptr<RestSums> bitsets =
        makeBitsetSumsBelow(s, w, plan.spacing, plan.threads, top, std::move(topSums));
    return std::make_unique<SumLists>(std::move(lists), s, w, top, std::move(bitsets));
}
