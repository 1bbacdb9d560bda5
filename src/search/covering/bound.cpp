#include "search/covering/bound.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace covering {

namespace {

// The pricing table of the linear-programming bound holds at most this many sums; a larger goal
// is rounded (see priceCover) so the bound stays valid, only weaker. On receipt lists the
// rounded bound has come out equal to the exact one while it costs a tenth.
constexpr int64_t kMaxPricingSums = 1250;

// The pricing tables of one round may hold at most this many cells (items times sums).
constexpr int64_t kMaxPricingCells = int64_t{3} << 20;

// How far the prices of the linear-programming bound are drawn toward the best ones so far.
constexpr double kSmoothing = 0.7;

// Returns the largest number of disjoint pairs whose sums reach the goal (values largest first):
// the smallest value is paired with the largest while any pair is possible.
int64_t maxPairs(const std::vector<int64_t>& value, int64_t goal) {
    int64_t pairs = 0;
    size_t low = value.size();
    size_t high = 0;
    while (low > high + 1) {
        if (value[low - 1] + value[high] >= goal) {
            ++pairs;
            ++high;
        }
        --low;
    }
    return pairs;
}

}  // namespace

// Returns the bound from the count and the weight alone: each bin holds two items at least (all
// are below the goal), the pairs that reach the goal are limited, and every other bin holds
// three or more.
int64_t simpleBound(const std::vector<int64_t>& value, int64_t goal) {
    const int64_t n = static_cast<int64_t>(value.size());
    const int64_t total = std::accumulate(value.begin(), value.end(), int64_t{0});
    const int64_t pairs = maxPairs(value, goal);
    return std::min({total / goal, n / 2, (n + pairs) / 3});
}

namespace {

// Returns the cheapest bin under the prices (one per type, 0 or more) and its cost: the least
// total price of items whose values reach the goal. Values and goal are divided by scale and
// rounded up, which can only admit more bins than the true ones, so the cost found is never
// above the true cheapest cost.
std::pair<double, std::vector<int32_t>> priceCover(const Types& types, int64_t goal, int64_t scale,
                                                   const std::vector<double>& price) {
    const int64_t target = ceilDiv(goal, scale);
    const size_t sums = static_cast<size_t>(target) + 1;
    std::vector<int32_t> unitType;
    for (size_t t = 0; t < types.value.size(); ++t)
        for (int32_t c = 0; c < types.count[t]; ++c)
            unitType.push_back(static_cast<int32_t>(t));
    constexpr double kInf = 1e300;
    std::vector<double> cost(sums, kInf);
    const size_t stride = (sums + 63) / 64;
    // took: the unit lowered the cost of a sum below the target; capFrom: the sum from which
    // the unit last lowered the cost of the target itself, or -1.
    std::vector<uint64_t> took(unitType.size() * stride, 0);
    std::vector<int64_t> capFrom(unitType.size(), -1);
    cost[0] = 0;
    int64_t top = 0;
    for (size_t u = 0; u < unitType.size(); ++u) {
        const size_t t = static_cast<size_t>(unitType[u]);
        const int64_t w = ceilDiv(types.value[t], scale);
        const double p = price[t];
        for (int64_t s = std::min(top, target - 1); s >= 0; --s) {
            if (cost[static_cast<size_t>(s)] >= kInf) continue;
            const int64_t to = std::min(target, s + w);
            const double c = cost[static_cast<size_t>(s)] + p;
            if (c < cost[static_cast<size_t>(to)]) {
                cost[static_cast<size_t>(to)] = c;
                if (to == target)
                    capFrom[u] = s;
                else
                    took[u * stride + static_cast<size_t>(to) / 64] |= uint64_t{1} << (to % 64);
            }
        }
        top = std::min(target, top + w);
    }
    std::vector<int32_t> bin(types.value.size(), 0);
    if (cost[static_cast<size_t>(target)] >= kInf) return {kInf, bin};
    // Walk back from the last unit: a unit that lowered the cost of the current sum is in the
    // cheapest bin for it, and the sum before it is where it came from.
    int64_t s = target;
    for (size_t u = unitType.size(); u-- > 0 && s > 0;) {
        const size_t t = static_cast<size_t>(unitType[u]);
        if (s == target) {
            if (capFrom[u] < 0) continue;
            s = capFrom[u];
        } else {
            if (!((took[u * stride + static_cast<size_t>(s) / 64] >> (s % 64)) & 1)) continue;
            s -= ceilDiv(types.value[t], scale);
        }
        ++bin[t];
    }
    return {cost[static_cast<size_t>(target)], bin};
}

}  // namespace

// Returns the unit to which the linear-programming bound rounds the values and the goal up: the
// smallest power of two that keeps the pricing table and the number of types within bounds.
int64_t boundScale(const Types& exactTypes, int64_t goal, size_t maxTypes) {
    int64_t scale = 1;
    while (ceilDiv(goal, scale) > kMaxPricingSums)
        scale *= 2;
    // Too many types make every round slow and leave too few rounds: the values are rounded up
    // to a coarser unit until few enough types remain. A bin of the true values still covers
    // the goal with the rounded ones, so the bound stays valid, only a little weaker.
    const auto distinctUnder = [&](int64_t unit) {
        size_t distinct = 0;
        int64_t last = -1;
        for (int64_t v : exactTypes.value) {
            const int64_t r = ceilDiv(v, unit);
            if (r != last) ++distinct;
            last = r;
        }
        return distinct;
    };
    while (distinctUnder(scale) > maxTypes && ceilDiv(goal, scale) > 64)
        scale *= 2;
    return scale;
}

// The bound of the configuration linear program: any prices with every bin costing at least 1
// bound the number of bins by the total price (Farley). The revised simplex method starts from
// the seed bins (the plan's own) and takes further bins from the pricing table; every round's
// prices, scaled so the cheapest bin costs 1, give a valid bound whether or not the method has
// finished. Works on at most maxTypes types and about maxWork cells in all; stops once the
// bound is down to enough; returns INT64_MAX when the pricing table would be too large.
int64_t linearBound(const Types& exactTypes, int64_t goal,
                    const std::vector<std::vector<int32_t>>& exactSeeds, int64_t rounds,
                    int64_t enough, size_t maxTypes, int64_t maxWork) {
    const int64_t scale = boundScale(exactTypes, goal, maxTypes);
    Types types;
    std::vector<size_t> typeOf(exactTypes.value.size());
    for (size_t t = 0; t < exactTypes.value.size(); ++t) {
        const int64_t r = ceilDiv(exactTypes.value[t], scale) * scale;
        if (types.value.empty() || types.value.back() != r) {
            types.value.push_back(r);
            types.count.push_back(0);
        }
        types.count.back() += exactTypes.count[t];
        typeOf[t] = types.value.size() - 1;
    }
    std::vector<std::vector<int32_t>> seeds;
    for (const auto& exact : exactSeeds) {
        std::vector<int32_t> seed(types.value.size(), 0);
        for (size_t t = 0; t < exact.size(); ++t)
            seed[typeOf[t]] += exact[t];
        seeds.push_back(std::move(seed));
    }
    const size_t m = types.value.size();
    int64_t units = 0;
    for (int32_t c : types.count)
        units += c;
    const int64_t target = ceilDiv(goal, scale);
    if (units * target > kMaxPricingCells || m == 0) return INT64_MAX;
    // A round costs about one cell per item and sum of the pricing table and one per pair of
    // types in the basis update; long lists get fewer rounds so that the bound stays cheap.
    const int64_t perRound = static_cast<int64_t>(m * m) + units * target;
    rounds = std::min(rounds, std::max<int64_t>(1, maxWork / perRound));

    // basis[i]: the variable of row i, -1 - t for the slack of type t, else a column number.
    std::vector<std::vector<int32_t>> columns;
    std::vector<int64_t> basis(m);
    std::vector<double> inverse(m * m, 0.0);
    std::vector<double> solution(m);
    for (size_t i = 0; i < m; ++i) {
        basis[i] = -1 - static_cast<int64_t>(i);
        inverse[i * m + i] = 1.0;
        solution[i] = types.count[i];
    }
    int64_t best = INT64_MAX;
    std::vector<double> price(m);
    std::vector<double> direction(m);
    size_t nextSeed = 0;
    constexpr double kEps = 1e-9;
    // center: the prices of the best bound so far, scaled so the cheapest bin costs 1.
    std::vector<double> center;
    double centerValue = 0;
    for (int64_t round = 0; round < rounds; ++round) {
        for (size_t j = 0; j < m; ++j) {
            double y = 0;
            for (size_t i = 0; i < m; ++i)
                if (basis[i] >= 0) y += inverse[i * m + j];
            price[j] = y;
        }
        // The entering variable: a slack with a negative price, a seed bin that pays, or the
        // cheapest bin when it costs less than 1.
        std::vector<double> entering(m, 0.0);
        int64_t enteringVar = 0;
        size_t negative = m;
        for (size_t j = 0; j < m && negative == m; ++j)
            if (price[j] < -kEps) negative = j;
        std::vector<int32_t> bin;
        while (negative == m && nextSeed < seeds.size() && bin.empty()) {
            const auto& seed = seeds[nextSeed++];
            double c = 0;
            for (size_t j = 0; j < m; ++j)
                c += price[j] * seed[j];
            if (c < 1 - kEps) bin = seed;
        }
        if (negative < m) {
            entering[negative] = 1.0;
            enteringVar = -1 - static_cast<int64_t>(negative);
        } else {
            if (bin.empty()) {
                std::vector<double> clamped(m);
                for (size_t j = 0; j < m; ++j)
                    clamped[j] = std::max(0.0, price[j]);
                // Prices drawn toward the best ones so far (smoothing, after Wentges): the
                // plain prices of a degenerate basis leave many types free, so the cheapest bin
                // costs nothing and no bound comes out of them.
                std::vector<double> probe(m);
                for (int attempt = 0; attempt < 2 && bin.empty(); ++attempt) {
                    const double keep = attempt == 0 && !center.empty() ? kSmoothing : 0.0;
                    for (size_t j = 0; j < m; ++j)
                        probe[j] =
                            keep * (center.empty() ? 0.0 : center[j]) + (1 - keep) * clamped[j];
                    auto [cheapest, cover] = priceCover(types, goal, scale, probe);
                    if (cheapest > kEps && cheapest < 1e299) {
                        double totalPrice = 0;
                        for (size_t j = 0; j < m; ++j)
                            totalPrice += probe[j] * types.count[j];
                        const double value = totalPrice / cheapest;
                        if (center.empty() || value < centerValue) {
                            centerValue = value;
                            center = probe;
                            for (double& y : center)
                                y /= cheapest;
                        }
                        const double bound = std::floor(value + 1e-7);
                        if (bound < 9e18) best = std::min(best, static_cast<int64_t>(bound));
                        if (best <= enough) return best;
                    }
                    double c = 0;
                    for (size_t j = 0; j < m; ++j)
                        c += price[j] * cover[j];
                    if (c < 1 - kEps) bin = std::move(cover);
                }
                if (bin.empty()) break;  // no bin pays at the plain prices: they are optimal
            }
            for (size_t j = 0; j < m; ++j)
                entering[j] = bin[j];
            enteringVar = static_cast<int64_t>(columns.size());
            columns.push_back(bin);
        }
        for (size_t i = 0; i < m; ++i) {
            double d = 0;
            for (size_t j = 0; j < m; ++j)
                d += inverse[i * m + j] * entering[j];
            direction[i] = d;
        }
        size_t leave = m;
        double ratio = 0;
        for (size_t i = 0; i < m; ++i) {
            if (direction[i] <= kEps) continue;
            const double r = std::max(0.0, solution[i]) / direction[i];
            if (leave == m || r < ratio - kEps ||
                (r <= ratio + kEps && direction[i] > direction[leave])) {
                leave = i;
                ratio = r;
            }
        }
        if (leave == m) break;
        const double pivot = direction[leave];
        for (size_t j = 0; j < m; ++j)
            inverse[leave * m + j] /= pivot;
        solution[leave] = ratio;
        for (size_t i = 0; i < m; ++i) {
            if (i == leave || direction[i] == 0) continue;
            const double f = direction[i];
            for (size_t j = 0; j < m; ++j)
                inverse[i * m + j] -= f * inverse[leave * m + j];
            solution[i] -= f * ratio;
        }
        basis[leave] = enteringVar;
    }
    return best;
}

}  // namespace covering
