// The cheapest bin by branch and bound (see doc/algorithms.md, the planner). The types go in
// order of price per value, cheapest first; a branch decides how many items of the next type
// join the bin, most first, so the first leaf is the greedy bin. A branch is cut where its price
// so far and the least price of reaching the rest of the goal with the types after it reach the
// best bin found; that least price is the larger of two floors: the fractional one (the types
// after it in order, the last one in part) and a table over the sums in a coarse unit with the
// values rounded up, one row per position in the order.
#include "search/covering/pricing_search.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace covering {

namespace {

constexpr double kInfinity = 1e300;
// A branch whose floor is within this much of the best price is cut: at the prices of a
// finished program many bins cost the same, and they need no visit.
constexpr double kTieTolerance = 1e-12;
// The search hands out this many of the bins that were the best before the last one: dearer,
// but at the prices of a program that is not finished they often pay as well.
constexpr size_t kFormerBests = 8;

// Returns the unit of the search's coarse table over the goal.
int64_t boundUnit(int64_t goal) {
    return unitForSums(goal, kMaxSearchBoundSums);
}

// The state of one search: the types in the search's order, the floors of the rest, the bin
// being built and the best one.
struct BranchAndBound {
    std::vector<size_t> type;      // the type at each position
    std::vector<int64_t> value;    // per position
    std::vector<double> price;     // per position
    std::vector<int32_t> count;    // per position
    std::vector<int64_t> valueBefore;  // the values of every item at the positions before
    std::vector<double> priceBefore;   // the prices of every item at the positions before
    int64_t unit = 1;
    size_t sums = 0;               // the sums of a row: 0 to the goal in units, rounded up
    std::vector<double> reach;     // least price from position p on to reach s units, p-major
    std::vector<int32_t> chosen;   // per position, the bin being built
    std::vector<int32_t> best;     // per position, the best bin found
    std::vector<std::vector<int32_t>> formerBests;  // per position, the last bins best before it
    double bestCost = kInfinity;
    int64_t nodes = 0;
    int64_t nodeLimit = 0;

    size_t positions() const { return type.size(); }

    // Returns the bin given per position as counts per type.
    std::vector<int32_t> typeCounts(const std::vector<int32_t>& perPosition) const {
        std::vector<int32_t> bin(positions(), 0);
        for (size_t p = 0; p < positions(); ++p)
            bin[type[p]] = perPosition[p];
        return bin;
    }

    // Returns the least price of the items from position p on that reach need, with items
    // taken in part (the fractional floor); kInfinity when they cannot.
    double fractionalFloor(size_t p, int64_t need) const {
        const int64_t target = valueBefore[p] + need;
        if (valueBefore.back() < target) return kInfinity;
        const auto after = std::upper_bound(valueBefore.begin() + static_cast<std::ptrdiff_t>(p),
                                            valueBefore.end(), target - 1);
        const auto k = static_cast<size_t>(after - valueBefore.begin()) - 1;
        const double part = static_cast<double>(target - valueBefore[k]) / value[k];
        return priceBefore[k] - priceBefore[p] + part * price[k];
    }

    // Returns the least price of the items from position p on that reach need.
    double floorFrom(size_t p, int64_t need) const {
        const auto s = static_cast<size_t>(ceilDiv(need, unit));
        return std::max(reach[p * sums + s], fractionalFloor(p, need));
    }

    // Fills the table of the floors, from the last position back to the first.
    void fillTable() {
        const size_t n = positions();
        reach.assign((n + 1) * sums, kInfinity);
        reach[n * sums] = 0;
        for (size_t p = n; p-- > 0;) {
            double* row = &reach[p * sums];
            std::copy_n(&reach[(p + 1) * sums], sums, row);
            const int64_t w = ceilDiv(value[p], unit);
            // Counts split in powers of two, each a 0-1 item over the row.
            int32_t left = count[p];
            for (int32_t times = 1; left > 0; times *= 2) {
                const int32_t take = std::min(times, left);
                left -= take;
                const int64_t weight = w * take;
                const double cost = price[p] * take;
                for (size_t s = sums; s-- > 1;) {
                    const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(s) - weight);
                    row[s] = std::min(row[s], cost + row[static_cast<size_t>(from)]);
                }
            }
        }
    }

    // Makes the bin being built the best one, at the price given.
    void record(double cost) {
        if (!best.empty()) {
            if (formerBests.size() == kFormerBests) formerBests.erase(formerBests.begin());
            formerBests.push_back(std::move(best));
        }
        bestCost = cost;
        best = chosen;
    }

    // Returns the least price of a bin that extends the one being built (price so far spent,
    // need still to reach) with items from position p on, or a floor under it where the branch
    // is cut or the nodes run out; records every better bin it meets.
    double explore(size_t p, int64_t need, double spent) {
        ++nodes;
        if (p == positions()) return kInfinity;
        const double floor = spent + floorFrom(p, need);
        if (floor >= bestCost - kTieTolerance || nodes > nodeLimit) return floor;
        double least = kInfinity;
        const int64_t closing = ceilDiv(need, value[p]);
        int32_t most = count[p];
        if (closing <= count[p]) {
            // More items of this type than close the bin would only add to its price.
            chosen[p] = static_cast<int32_t>(closing);
            least = spent + price[p] * static_cast<double>(closing);
            if (least < bestCost) record(least);
            most = static_cast<int32_t>(closing) - 1;
        }
        for (int32_t k = most; k >= 0; --k) {
            chosen[p] = k;
            least = std::min(least, explore(p + 1, need - k * value[p], spent + k * price[p]));
        }
        chosen[p] = 0;
        return least;
    }
};

// Returns the search over the types in order of price per value, cheapest first (of equal
// ratios the larger value first), with its floors filled.
BranchAndBound prepared(const Types& types, int64_t goal, const std::vector<double>& price) {
    BranchAndBound search;
    search.type.resize(types.value.size());
    std::iota(search.type.begin(), search.type.end(), size_t{0});
    std::stable_sort(search.type.begin(), search.type.end(), [&](size_t a, size_t b) {
        // a's ratio below b's, without a division.
        return price[a] * static_cast<double>(types.value[b]) <
               price[b] * static_cast<double>(types.value[a]);
    });
    search.valueBefore.push_back(0);
    search.priceBefore.push_back(0);
    for (const size_t t : search.type) {
        search.value.push_back(types.value[t]);
        search.price.push_back(price[t]);
        search.count.push_back(types.count[t]);
        search.valueBefore.push_back(search.valueBefore.back() + types.value[t] * types.count[t]);
        search.priceBefore.push_back(search.priceBefore.back() + price[t] * types.count[t]);
    }
    search.unit = boundUnit(goal);
    search.sums = static_cast<size_t>(ceilDiv(goal, search.unit)) + 1;
    search.chosen.assign(types.value.size(), 0);
    return search;
}

// Returns the price of the bin (counts per type) where it reaches the goal, else kInfinity.
double priceIfReaching(const Types& types, int64_t goal, const std::vector<double>& price,
                       const std::vector<int32_t>& bin) {
    int64_t sum = 0;
    double cost = 0;
    for (size_t t = 0; t < bin.size() && t < types.value.size(); ++t) {
        sum += types.value[t] * bin[t];
        cost += price[t] * bin[t];
    }
    return sum >= goal ? cost : kInfinity;
}

}  // namespace

int64_t searchTableSteps(const Types& types, int64_t goal) {
    int64_t units = 1;
    for (const int32_t count : types.count)
        for (int32_t left = count, times = 1; left > 0; left -= std::min(times, left), times *= 2)
            ++units;
    return units * (ceilDiv(goal, boundUnit(goal)) + 1);
}

CheapestBin searchCheapestBin(const Types& types, int64_t goal, const std::vector<double>& price,
                              const std::vector<std::vector<int32_t>>& starts, int64_t stepLimit) {
    CheapestBin out;
    if (goal < 1 || searchTableSteps(types, goal) > stepLimit) return out;
    BranchAndBound search = prepared(types, goal, price);
    search.fillTable();
    search.nodeLimit = (stepLimit - searchTableSteps(types, goal)) / kStepsPerSearchNode;
    std::vector<int32_t> startBin;
    for (const std::vector<int32_t>& start : starts) {
        const double cost = priceIfReaching(types, goal, price, start);
        if (cost < search.bestCost) {
            search.bestCost = cost;
            startBin = start;
        }
    }
    const double floor = search.explore(0, goal, 0.0);
    out.steps = searchTableSteps(types, goal) + search.nodes * kStepsPerSearchNode;
    out.exact = search.nodes <= search.nodeLimit;
    // Every bin is either the best one found or in a branch whose floor the search returned.
    out.floor = std::min(floor, search.bestCost);
    if (search.bestCost >= kInfinity) return out;
    out.cost = search.bestCost;
    if (search.best.empty()) {
        out.bin = std::move(startBin);
        return out;
    }
    out.bin = search.typeCounts(search.best);
    for (const auto& former : search.formerBests)
        out.formerBests.push_back(search.typeCounts(former));
    return out;
}

}  // namespace covering
