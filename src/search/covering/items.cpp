// What the parts of the most-bundles planner share: the least-excess subset sum over a bitset
// table of the reachable sums, and the small helpers on items, plans and types.
#include "search/covering/items.h"

#include <algorithm>
#include <numeric>

namespace covering {

// =================================================================================================
// Least-excess subset sums
// =================================================================================================

namespace {

// The subset-sum bitsets may hold at most this many sums; a larger range (a goal of many
// millions with no common divisor) is served by the heuristics that need no table.
constexpr int64_t kMaxSubsetSums = int64_t{1} << 23;

// The shape of a least-excess table: sums in multiples of unit, from 0 to below range.
struct TableShape {
    int64_t unit = 0;        // the common divisor of the values
    int64_t scaledNeed = 0;  // need in units, rounded up
    int64_t range = 0;       // the sums the table holds, in units
    size_t words = 0;        // 64-bit words per bitset
};

// What a table may cost and which sums it may answer with.
struct TableLimits {
    int64_t* work = nullptr;       // with it, the cost fits in *work and is then taken from it
    int64_t sumBelow = INT64_MAX;  // only sums below this are answers
};

// Returns whether a table for values and need is worth building: some subset reaches need, the
// range stays within kMaxSubsetSums and the cost within the work. Sets the shape.
bool shapeTable(const std::vector<int64_t>& values, int64_t need, const TableLimits& limits,
                TableShape& shape) {
    int64_t total = 0;
    int64_t largest = 0;
    int64_t unit = 0;
    for (int64_t v : values) {
        total += v;
        largest = std::max(largest, v);
        unit = std::gcd(unit, v);
    }
    if (total < need) return false;
    // A least subset that reaches need drops below it without its smallest value, so its sum
    // stays below need + largest (and at most the total); with a common divisor every sum is a
    // multiple of it.
    shape.unit = unit;
    shape.scaledNeed = ceilDiv(need, unit);
    shape.range = std::min(shape.scaledNeed + largest / unit, total / unit + 1);
    // The size limit applies before the bound on the sum: a refill that went on where only the
    // bound makes its table fit would change the plans, for better and for worse.
    if (shape.range > kMaxSubsetSums) return false;
    shape.range = std::min(shape.range, ceilDiv(limits.sumBelow, unit));
    if (shape.range <= shape.scaledNeed) return false;
    shape.words = static_cast<size_t>(shape.range + 63) / 64;
    // Each value shifts the table once: values times words is what the table costs.
    if (limits.work != nullptr) {
        const int64_t cost =
            static_cast<int64_t>(values.size()) * static_cast<int64_t>(shape.words);
        if (cost > *limits.work) return false;
        *limits.work -= cost;
    }
    return true;
}

// The memory of a table, kept by each thread from one table to the next: a planner builds
// hundreds of tables over the same range, and a fresh one would fault in and clear every page.
// first[s] is written where s is reached, and read only where reach says it was.
struct TableMemory {
    std::vector<uint64_t> reach;    // the sums reached so far, one bit each
    std::vector<uint64_t> holding;  // one bit per word of reach: the word holds a sum
    std::vector<int32_t> first;     // the value whose addition first reached each sum
};

// Returns the memory of this thread's tables, cleared for a table of shape.
TableMemory& memoryFor(const TableShape& shape) {
    thread_local TableMemory memory;
    memory.reach.assign(shape.words, 0);
    memory.holding.assign((shape.words + 63) / 64, 0);
    if (memory.first.size() < static_cast<size_t>(shape.range))
        memory.first.resize(static_cast<size_t>(shape.range));
    return memory;
}

// The sums that one value of the sweep may change: the words from low to top, and below limit.
struct Window {
    size_t low = 0;
    size_t top = 0;
    int64_t limit = 0;
};

// Adds value k, of shift units, to word i of the reachable sums, marks the sums it reaches
// first and lowers best to the least of those at or above need.
void addToWord(size_t i, size_t k, int64_t shift, const Window& window, int64_t need,
               TableMemory& memory, int64_t& best) {
    uint64_t* const reach = memory.reach.data();
    const size_t wordShift = static_cast<size_t>(shift) / 64;
    const unsigned bitShift = static_cast<unsigned>(shift % 64);
    uint64_t moved = reach[i - wordShift] << bitShift;
    if (bitShift != 0 && i > wordShift) moved |= reach[i - wordShift - 1] >> (64 - bitShift);
    uint64_t fresh = moved & ~reach[i];
    if (i == static_cast<size_t>(window.limit - 1) / 64 && window.limit % 64 != 0)
        fresh &= (uint64_t{1} << (window.limit % 64)) - 1;
    if (fresh == 0) return;
    reach[i] |= fresh;
    memory.holding[i / 64] |= uint64_t{1} << (i % 64);
    while (fresh != 0) {
        const int64_t s = static_cast<int64_t>(i * 64) + __builtin_ctzll(fresh);
        memory.first[static_cast<size_t>(s)] = static_cast<int32_t>(k);
        if (s >= need && s < best) best = s;
        fresh &= fresh - 1;
    }
}

// Adds value k, of shift units, to the reachable sums in the window, marks the sums it reaches
// first and lowers best to the least of those at or above need. The words go from the top down,
// so each is shifted from words that this value has not changed yet. The sums are sparse (on a
// thousand amounts up to a million, 99 words of 100 that the window spans would shift in
// nothing), so only the words that a word holding sums shifts into are visited, in the same
// order; the others would not change.
void addValue(size_t k, int64_t shift, const Window& window, int64_t need, TableMemory& memory,
              int64_t& best) {
    const size_t wordShift = static_cast<size_t>(shift) / 64;
    const size_t spill = shift % 64 != 0 ? 1 : 0;  // a word shifts into the next one up too
    // The words that shift into the window: from low less the shift (and the spill) to top less
    // the shift; low is at least the shift, since no lower sum can take the value.
    const size_t fromLow = window.low >= wordShift + spill ? window.low - wordShift - spill : 0;
    const size_t fromTop = window.top - wordShift;
    size_t visited = SIZE_MAX;  // the word of the window visited last
    for (size_t h = fromTop / 64 + 1; h-- > fromLow / 64;) {
        uint64_t holding = memory.holding[h];
        if (h == fromTop / 64 && fromTop % 64 != 63) holding &= (uint64_t{2} << (fromTop % 64)) - 1;
        if (h == fromLow / 64) holding &= ~((uint64_t{1} << (fromLow % 64)) - 1);
        while (holding != 0) {
            const size_t j = h * 64 + 63 - static_cast<size_t>(__builtin_clzll(holding));
            holding &= ~(uint64_t{1} << (j % 64));
            for (size_t i = j + wordShift + spill; i + 1 > j + wordShift; --i) {
                if (i > window.top || i < window.low || i == visited) continue;
                addToWord(i, k, shift, window, need, memory, best);
                visited = i;
            }
        }
    }
}

// Fills the table's memory with the reachable sums and, for each, the value whose addition
// first made it reachable; returns the least sum reached at or above need, or the range where
// none is. A sum depends only on the sums below it, and the answer and its way back only on
// sums up to the answer that the values after them can still lift to need. So each value works
// only on the window of such sums: above, up to the least sum at or above need found so far
// (the sweep ends once need itself is reached); below, from need less all the values after it.
int64_t firstReaching(const std::vector<int64_t>& values, const TableShape& shape,
                      TableMemory& memory) {
    std::vector<int64_t> after(values.size() + 1, 0);  // after[k]: the units of values from k on
    for (size_t k = values.size(); k-- > 0;)
        after[k] = after[k + 1] + values[k] / shape.unit;
    int64_t best = shape.range;  // the least sum reached at or above need
    memory.reach[0] = 1;
    memory.holding[0] = 1;
    int64_t reachedTop = 0;  // the highest sum reached so far
    for (size_t k = 0; k < values.size() && best > shape.scaledNeed; ++k) {
        const int64_t shift = values[k] / shape.unit;
        Window window;
        window.limit = std::min(shape.range, best + 1);
        if (shift >= window.limit) continue;
        const int64_t lowest = std::max(shift, shape.scaledNeed - after[k + 1]);
        window.low = static_cast<size_t>(lowest) / 64;
        window.top = static_cast<size_t>(std::min(window.limit - 1, reachedTop + shift)) / 64;
        if (lowest <= reachedTop + shift)
            addValue(k, shift, window, shape.scaledNeed, memory, best);
        reachedTop = std::min(window.limit - 1, reachedTop + shift);
    }
    return best;
}

// Returns the positions in values of a subset whose sum is at least need and least, or an empty
// vector when there is none within the limits (or the table would be too large, or cost more
// than the work left). values are positive; the subset favours the values that come first, so
// with values sorted from the largest it uses few of them.
std::vector<int32_t> leastExcessTable(const std::vector<int64_t>& values, int64_t need,
                                      const TableLimits& limits) {
    if (need <= 0) return {};
    TableShape shape;
    if (!shapeTable(values, need, limits, shape)) return {};
    TableMemory& memory = memoryFor(shape);
    const int64_t best = firstReaching(values, shape, memory);
    if (best == shape.range) return {};
    // Back from the least sum value by value: each sum was reached from one reached before.
    std::vector<int32_t> chosen;
    for (int64_t s = best; s > 0;) {
        const int32_t k = memory.first[static_cast<size_t>(s)];
        chosen.push_back(k);
        s -= values[static_cast<size_t>(k)] / shape.unit;
    }
    return chosen;
}

// Returns what leastExcessTable returns, over the values below need and the smallest of those
// at or above it.
std::vector<int32_t> fillWithin(const std::vector<int64_t>& values, int64_t need,
                                const TableLimits& limits) {
    if (need <= 0) return {};
    // A value that reaches need alone is a subset by itself, and no least subset holds it with
    // others; of those values only the smallest (at its first place) can be the answer. The
    // table over the values below need and that one gives the same subset as the table over
    // all, and is narrower: half the width where the values run up to the goal.
    size_t closing = values.size();
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k] >= need && (closing == values.size() || values[k] < values[closing]))
            closing = k;
    if (closing == values.size()) return leastExcessTable(values, need, limits);
    std::vector<int64_t> kept;
    std::vector<int32_t> place;
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k] < need || k == closing) {
            kept.push_back(values[k]);
            place.push_back(static_cast<int32_t>(k));
        }
    std::vector<int32_t> chosen = leastExcessTable(kept, need, limits);
    for (int32_t& k : chosen)
        k = place[static_cast<size_t>(k)];
    return chosen;
}

}  // namespace

std::vector<int32_t> leastExcessFill(const std::vector<int64_t>& values, int64_t need,
                                     int64_t* work) {
    return fillWithin(values, need, TableLimits{work, INT64_MAX});
}

std::vector<int32_t> leastExcessFillBelow(const std::vector<int64_t>& values, int64_t need,
                                          int64_t sumBelow) {
    return fillWithin(values, need, TableLimits{nullptr, sumBelow});
}

// =================================================================================================
// The items: positive amounts below the goal, largest first
// =================================================================================================

int64_t sumOf(const Items& items, const std::vector<int32_t>& bin) {
    int64_t sum = 0;
    for (int32_t k : bin)
        sum += items.value[static_cast<size_t>(k)];
    return sum;
}

bool better(const ItemPlan& a, const ItemPlan& b) {
    if (a.bins.size() != b.bins.size()) return a.bins.size() > b.bins.size();
    return a.excess < b.excess;
}

void recountExcess(const Items& items, ItemPlan& plan) {
    plan.excess = 0;
    for (const auto& bin : plan.bins)
        plan.excess += sumOf(items, bin) - items.goal;
}

Types typesOf(const std::vector<int64_t>& value) {
    Types types;
    for (int64_t v : value) {
        if (!types.value.empty() && types.value.back() == v) {
            ++types.count.back();
        } else {
            types.value.push_back(v);
            types.count.push_back(1);
        }
    }
    return types;
}

}  // namespace covering
