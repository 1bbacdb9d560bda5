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

// Returns whether a table for values and need is worth building: some subset reaches need, the
// range stays within kMaxSubsetSums and, with work given, its cost fits in *work (and is then
// taken from it). Sets the shape.
bool shapeTable(const std::vector<int64_t>& values, int64_t need, int64_t* work,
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
    if (shape.range > kMaxSubsetSums) return false;
    shape.words = static_cast<size_t>(shape.range + 63) / 64;
    // Each value shifts the table once: values times words is what the table costs.
    if (work != nullptr) {
        const int64_t cost =
            static_cast<int64_t>(values.size()) * static_cast<int64_t>(shape.words);
        if (cost > *work) return false;
        *work -= cost;
    }
    return true;
}

// Returns first[s] for every sum s of the table: the value whose addition first made s
// reachable, or -1 where no subset sums to s. Each value shifts the reachable sums by itself,
// word by word, and marks the sums that it reaches first.
std::vector<int32_t> firstReaching(const std::vector<int64_t>& values, const TableShape& shape) {
    const size_t words = shape.words;
    const int64_t range = shape.range;
    std::vector<uint64_t> reach(words, 0);
    std::vector<uint64_t> shifted(words, 0);
    std::vector<int32_t> first(static_cast<size_t>(range), -1);
    reach[0] = 1;
    int64_t reachedTop = 0;  // the highest sum reached so far
    for (size_t k = 0; k < values.size(); ++k) {
        const int64_t shift = values[k] / shape.unit;
        const size_t wordShift = static_cast<size_t>(shift) / 64;
        const unsigned bitShift = static_cast<unsigned>(shift % 64);
        const size_t topWord = std::min(words - 1, static_cast<size_t>(reachedTop + shift) / 64);
        for (size_t i = topWord + 1; i-- > wordShift;) {
            uint64_t moved = reach[i - wordShift] << bitShift;
            if (bitShift != 0 && i > wordShift)
                moved |= reach[i - wordShift - 1] >> (64 - bitShift);
            shifted[i] = moved & ~reach[i];
        }
        for (size_t i = wordShift; i <= topWord; ++i) {
            uint64_t fresh = shifted[i];
            if (i == words - 1 && range % 64 != 0) fresh &= (uint64_t{1} << (range % 64)) - 1;
            reach[i] |= fresh;
            while (fresh != 0) {
                const int bit = __builtin_ctzll(fresh);
                first[i * 64 + static_cast<size_t>(bit)] = static_cast<int32_t>(k);
                fresh &= fresh - 1;
            }
            shifted[i] = 0;
        }
        reachedTop = std::min(range - 1, reachedTop + shift);
    }
    return first;
}

// Returns the positions in values of a subset whose sum is at least need and least, or an empty
// vector when there is none (or the table would be too large, or cost more than the work left).
// values are positive; the subset favours the values that come first, so with values sorted
// from the largest it uses few of them.
std::vector<int32_t> leastExcessTable(const std::vector<int64_t>& values, int64_t need,
                                      int64_t* work) {
    if (need <= 0) return {};
    TableShape shape;
    if (!shapeTable(values, need, work, shape)) return {};
    const std::vector<int32_t> first = firstReaching(values, shape);
    // The least sum reached at or above need, then back from it value by value.
    int64_t best = shape.scaledNeed;
    while (best < shape.range && first[static_cast<size_t>(best)] < 0)
        ++best;
    if (best == shape.range) return {};
    std::vector<int32_t> chosen;
    for (int64_t s = best; s > 0;) {
        const int32_t k = first[static_cast<size_t>(s)];
        chosen.push_back(k);
        s -= values[static_cast<size_t>(k)] / shape.unit;
    }
    return chosen;
}

}  // namespace

std::vector<int32_t> leastExcessFill(const std::vector<int64_t>& values, int64_t need,
                                     int64_t* work) {
    if (need <= 0) return {};
    // A value that reaches need alone is a subset by itself, and no least subset holds it with
    // others; of those values only the smallest (at its first place) can be the answer. The
    // table over the values below need and that one gives the same subset as the table over
    // all, and is narrower: half the width where the values run up to the goal.
    size_t closing = values.size();
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k] >= need && (closing == values.size() || values[k] < values[closing]))
            closing = k;
    if (closing == values.size()) return leastExcessTable(values, need, work);
    std::vector<int64_t> kept;
    std::vector<int32_t> place;
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k] < need || k == closing) {
            kept.push_back(values[k]);
            place.push_back(static_cast<int32_t>(k));
        }
    std::vector<int32_t> chosen = leastExcessTable(kept, need, work);
    for (int32_t& k : chosen)
        k = place[static_cast<size_t>(k)];
    return chosen;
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
