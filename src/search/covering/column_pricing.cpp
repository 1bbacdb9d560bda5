// The pricing of the exact linear program (doc/algorithms.md, the planner's bounds): the
// knapsack tables over the sums up to the goal, the walk back from a table to its bins and the
// runners-up, and the order in which one pricing tries the rounded and the full tables.
#include "search/covering/column_pricing.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "search/covering/lp.h"
#include "search/covering/pricing_search.h"

namespace covering {

namespace {

constexpr double kEps = 1e-9;

// =================================================================================================
// The cheapest bin under prices: a bounded knapsack over the sums up to the goal
// =================================================================================================

// How the knapsack sees the values: divided by a unit and rounded up (a bound: it admits every
// true bin and more) or rounded down (a heuristic: every bin it finds is a true one).
struct Rounding {
    int64_t unit = 1;
    bool up = true;
};

// The unit of the rounded knapsacks: the smallest power of two keeping them to this many sums.
constexpr int64_t kMaxRoundedSums = 1250;

// The bins of one knapsack: the cheapest, and the cheapest that closed the goal with each of the
// last units that lowered its cost before (dearer, but often paying as well).
struct KnapsackBins {
    double cost = kNoBinCost;
    std::vector<int32_t> bin;
    std::vector<std::vector<int32_t>> runnersUp;
};

// The runners-up that one knapsack hands out at most: entering several paying bins per table
// saves most of the tables where the program has many rows.
constexpr size_t kRunnersUp = 8;

// The table of a knapsack over the sums up to the goal (rounded), kept to walk back to its bins.
struct KnapsackTable {
    const Types& types;
    const std::vector<Unit>& units;
    Rounding rounding;
    int64_t goal;  // rounded
    size_t stride;
    // took: the unit lowered the cost of a sum below the goal; capFrom: the sum from which the
    // unit last lowered the cost of the goal itself, or -1.
    std::vector<uint64_t> took;
    std::vector<int64_t> capFrom;

    int64_t weightOf(const Unit& unit) const {
        const int64_t v = types.value[unit.type];
        return (rounding.up ? ceilDiv(v, rounding.unit) : v / rounding.unit) * unit.times;
    }

    // Returns the bin that unit u closed: u and, walking back over the units before it, each
    // that lowered the cost of the sum the walk stands on.
    std::vector<int32_t> binClosedBy(size_t u) const {
        std::vector<int32_t> bin(types.value.size(), 0);
        bin[units[u].type] += units[u].times;
        int64_t s = capFrom[u];
        for (size_t v = u; v-- > 0 && s > 0;) {
            if (!((took[v * stride + static_cast<size_t>(s) / 64] >> (s % 64)) & 1)) continue;
            s -= weightOf(units[v]);
            bin[units[v].type] += units[v].times;
        }
        return bin;
    }
};

// A unit of this weight or more lowers a whole word of sums from sums below that word, which it
// has not lowered yet; a lighter one may read a sum it lowered in the same word.
constexpr int64_t kWordSums = 64;

// Returns the least of the costs of the sums in [from, to] plus p, without branches (a new
// least is a coin toss) and in interleaved scans down, each over every kScans-th sum, so that no
// comparison waits on the one before it. Down, as the blocks go: on a table of millions of sums
// the memory is read in one direction.
double leastClosing(const double* cost, int64_t from, int64_t to, double p) {
    constexpr int64_t kScans = 4;
    double least[kScans] = {kNoBinCost * 2, kNoBinCost * 2, kNoBinCost * 2, kNoBinCost * 2};
    int64_t s = to;
    for (; s - kScans + 1 >= from; s -= kScans)
        for (int64_t j = 0; j < kScans; ++j) {
            const double sum = cost[s - j] + p;
            least[j] = sum < least[j] ? sum : least[j];
        }
    for (int64_t j = 0; s >= from; --s, ++j)
        least[j] = cost[s] + p < least[j] ? cost[s] + p : least[j];
    return *std::min_element(least, least + kScans);
}

// Lowers the cost of the goal to that of a sum in [from, to] plus p where that is less, the
// highest such sum where several give the same cost, and records it in capFrom.
void closeGoal(std::vector<double>& cost, int64_t goal, int64_t from, int64_t to, double p,
               int64_t& capFrom) {
    // The least of each block of sums from the top down, then the highest sum of the least in
    // the highest block that holds it, as a single scan down would have found it.
    constexpr int64_t kBlockSums = 64;
    const double* c = cost.data();
    double lowest = cost[static_cast<size_t>(goal)];
    int64_t blockTop = -1;
    for (int64_t top = to; top >= from; top -= kBlockSums) {
        const double least = leastClosing(c, std::max(from, top - kBlockSums + 1), top, p);
        if (least < lowest) {
            lowest = least;
            blockTop = top;
        }
    }
    if (blockTop < 0) return;
    int64_t s = blockTop;
    while (c[s] + p != lowest)
        --s;
    cost[static_cast<size_t>(goal)] = lowest;
    capFrom = s;
}

// Lowers dst[j] to src[j] + p where that is less, for the n <= 64 sums of one word; returns
// the bits of the sums lowered. Without branches: whether a sum is lowered is a coin toss.
uint64_t lowerWord(const double* src, double* dst, double p, int64_t n) {
    // Two sums at a time, in the compiler's vector types, from the top down as the words go (on
    // a table of millions of sums the memory is read in one direction); each lane's mask is all
    // ones or none, and keeps the lane's bit of `place`.
    using Pair = double __attribute__((vector_size(16)));
    using PairBits = uint64_t __attribute__((vector_size(16)));
    const Pair price = {p, p};
    int64_t j = n;
    PairBits place = {uint64_t{1} << ((j - 2) & 63), uint64_t{1} << ((j - 1) & 63)};
    PairBits bits = {0, 0};
    for (; j >= 2; j -= 2) {
        Pair from, to;
        std::memcpy(&from, src + j - 2, sizeof from);
        std::memcpy(&to, dst + j - 2, sizeof to);
        const Pair c = from + price;
        const auto lower = c < to;
        const Pair lowered = lower ? c : to;
        std::memcpy(dst + j - 2, &lowered, sizeof lowered);
        bits |= reinterpret_cast<const PairBits&>(lower) & place;
        place >>= 2;
    }
    uint64_t out = bits[0] | bits[1];
    if (j == 1) {
        const double c = src[0] + p;
        const bool lower = c < dst[0];
        dst[0] = lower ? c : dst[0];
        out |= uint64_t{lower};
    }
    return out;
}

// Lowers the cost of each sum s + w below the goal, for s in [0, high], to that of s plus p
// where that is less, every sum read before the unit lowers it, and marks the sums lowered.
void lowerBelowGoal(std::vector<double>& cost, int64_t w, int64_t high, double p, uint64_t* took) {
    if (w < kWordSums) {
        for (int64_t s = high; s >= 0; --s) {
            const double c = cost[static_cast<size_t>(s)] + p;
            const auto to = static_cast<size_t>(s + w);
            if (c >= cost[to]) continue;
            cost[to] = c;
            took[to / 64] |= uint64_t{1} << (to % 64);
        }
        return;
    }
    // The words from the top down: a word's sources lie below it, in words not lowered yet.
    for (int64_t word = (high + w) / kWordSums; word >= w / kWordSums; --word) {
        const int64_t first = std::max(w, word * kWordSums);
        const int64_t last = std::min(high + w, word * kWordSums + kWordSums - 1);
        double* dst = &cost[static_cast<size_t>(first)];
        took[word] |= lowerWord(dst - w, dst, p, last - first + 1) << (first - word * kWordSums);
    }
}

// Returns the least total price of a bin reaching the goal with the values as rounded, that bin
// as counts per type, and runners-up.
KnapsackBins cheapestBins(const Types& types, int64_t goal, const std::vector<Unit>& units,
                          const std::vector<double>& price, Rounding rounding) {
    goal = ceilDiv(goal, rounding.unit);
    const size_t sums = static_cast<size_t>(goal) + 1;
    KnapsackTable table{types, units, rounding, goal, (sums + 63) / 64, {}, {}};
    table.took.assign(units.size() * table.stride, 0);
    table.capFrom.assign(units.size(), -1);
    std::vector<double> cost(sums, kNoBinCost);
    cost[0] = 0;
    int64_t top = 0;
    for (size_t u = 0; u < units.size(); ++u) {
        const int64_t w = table.weightOf(units[u]);
        if (w == 0) continue;
        const double p = price[units[u].type] * units[u].times;
        const int64_t high = std::min(top, goal - 1);
        const int64_t closing = std::max<int64_t>(0, goal - w);
        if (high >= closing) closeGoal(cost, goal, closing, high, p, table.capFrom[u]);
        const int64_t below = std::min(high, closing - 1);
        if (below >= 0) lowerBelowGoal(cost, w, below, p, &table.took[u * table.stride]);
        top = std::min(goal, top + w);
    }
    KnapsackBins out;
    out.bin.assign(types.value.size(), 0);
    if (cost[static_cast<size_t>(goal)] >= kNoBinCost) return out;
    out.cost = cost[static_cast<size_t>(goal)];
    bool first = true;
    for (size_t u = units.size(); u-- > 0 && out.runnersUp.size() < kRunnersUp;) {
        if (table.capFrom[u] < 0) continue;
        if (first)
            out.bin = table.binClosedBy(u);
        else
            out.runnersUp.push_back(table.binClosedBy(u));
        first = false;
    }
    return out;
}

// Returns the true bins among the bins.
std::vector<std::vector<int32_t>> trueBins(const Types& types, int64_t goal,
                                           std::vector<std::vector<int32_t>> bins) {
    std::erase_if(bins, [&](const std::vector<int32_t>& bin) { return !reaches(types, goal, bin); });
    return bins;
}

}  // namespace

std::vector<Unit> unitsOf(const Types& types) {
    std::vector<Unit> units;
    for (size_t t = 0; t < types.value.size(); ++t) {
        int32_t left = types.count[t];
        for (int32_t times = 1; left > 0; times *= 2) {
            const int32_t take = std::min(times, left);
            units.push_back({t, take});
            left -= take;
        }
    }
    return units;
}

int64_t roundedUnit(int64_t goal) {
    return unitForSums(goal, kMaxRoundedSums);
}

bool reaches(const Types& types, int64_t goal, const std::vector<int32_t>& bin) {
    int64_t sum = 0;
    for (size_t t = 0; t < bin.size(); ++t)
        sum += types.value[t] * bin[t];
    return sum >= goal;
}

void makeMinimal(const Types& types, int64_t goal, std::vector<int32_t>& bin) {
    int64_t sum = 0;
    for (size_t t = 0; t < bin.size(); ++t)
        sum += types.value[t] * bin[t];
    for (size_t t = bin.size(); t-- > 0;) {
        if (bin[t] == 0) continue;
        while (bin[t] > 0 && sum - types.value[t] >= goal) {
            --bin[t];
            sum -= types.value[t];
        }
        // The types before are larger: none of their items can go where this one's cannot.
        if (bin[t] > 0) return;
    }
}

double gainOf(const std::vector<int32_t>& bin, const std::vector<double>& y) {
    double c = 0;
    for (size_t t = 0; t < bin.size(); ++t)
        c += y[t] * bin[t];
    return 1 - c;
}

// =================================================================================================
// One pricing: the rounded tables first, the full one where they do not settle it
// =================================================================================================

int64_t Pricer::cost(int64_t by) const {
    return static_cast<int64_t>(units.size()) * (ceilDiv(goal, by) + 1);
}

Priced Pricer::price(const std::vector<double>& probe, const std::vector<double>& y,
                     int64_t stepsLeft, int64_t& steps) const {
    Priced out;
    if (cost(unit) > stepsLeft) return out;
    KnapsackBins up = cheapestBins(types, goal, units, probe, {unit, true});
    steps += cost(unit);
    out.cheapest = up.cost;
    if (up.cost >= kNoBinCost) return out;
    out.more = trueBins(types, goal, std::move(up.runnersUp));
    if (unit == 1 || reaches(types, goal, up.bin)) {
        out.bin = std::move(up.bin);
        out.exact = true;
        return out;
    }
    if (cost(unit) <= stepsLeft - cost(unit)) {
        KnapsackBins down = cheapestBins(types, goal, units, probe, {unit, false});
        steps += cost(unit);
        if (down.cost < kNoBinCost && gainOf(down.bin, y) > kEps) {
            out.bin = std::move(down.bin);
            for (auto& bin : down.runnersUp)
                out.more.push_back(std::move(bin));
            return out;
        }
        if (down.cost < kNoBinCost) out.more.push_back(std::move(down.bin));
    }
    if (cost(1) > kMaxProgramTable) return bySearch(probe, std::move(out), stepsLeft, steps);
    if (cost(1) > stepsLeft - 2 * cost(unit)) return out;
    KnapsackBins full = cheapestBins(types, goal, units, probe, {1, true});
    steps += cost(1);
    out.cheapest = full.cost;
    out.bin = std::move(full.bin);
    out.more = std::move(full.runnersUp);
    out.exact = true;
    return out;
}

// Returns the pricing completed by the branch and bound where the full table would be too
// large: its floor joins that of the rounded-up table, and the bins found so far start it.
Priced Pricer::bySearch(const std::vector<double>& probe, Priced out, int64_t stepsLeft,
                        int64_t& steps) const {
    std::vector<std::vector<int32_t>> starts = out.more;
    if (!out.bin.empty()) starts.push_back(out.bin);
    CheapestBin found = searchCheapestBin(types, goal, probe, starts, stepsLeft);
    steps += found.steps;
    out.cheapest = std::max(out.cheapest, found.floor);
    if (found.bin.empty()) return out;
    for (auto& bin : found.formerBests)
        out.more.push_back(std::move(bin));
    out.bin = std::move(found.bin);
    out.exact = found.exact;
    return out;
}

}  // namespace covering
