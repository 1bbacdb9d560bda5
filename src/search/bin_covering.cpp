#include "search/bin_covering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {

// The subset-sum bitsets may hold at most this many sums; a larger range (a goal of many
// millions with no common divisor) is served by the heuristics that need no table.
constexpr int64_t kMaxSubsetSums = int64_t{1} << 23;

// The pricing table of the linear-programming bound holds at most this many sums; a larger goal
// is rounded (see priceCover) so the bound stays valid, only weaker. On receipt lists the
// rounded bound has come out equal to the exact one while it costs a tenth.
constexpr int64_t kMaxPricingSums = 1250;

// The pricing tables of one round may hold at most this many cells (items times sums).
constexpr int64_t kMaxPricingCells = int64_t{3} << 20;

// The linear-programming bound is computed coarse first: on at most this many types of values
// (see linearBound), with all its rounds costing about this many cells.
constexpr size_t kMaxBoundTypes = 150;
constexpr int64_t kMaxBoundWork = 1'000'000'000;

// Where the plan stays below the coarse bound, the bound is computed again on finer types: the
// rounding up then admits fewer bins that fall short with the true values, and the bound comes
// out lower (by one or two bins on lists of a thousand receipts), at a few times the cost.
constexpr size_t kMaxFineBoundTypes = 320;
constexpr int64_t kMaxFineBoundWork = 2'500'000'000;

// The chains of swaps may weigh this many swaps per pair of items, and this many at least, up
// to their limit.
constexpr int64_t kChainStepsPerPair = 120;
constexpr int64_t kChainStepsAtLeast = 20'000'000;

// How far the prices of the linear-programming bound are drawn toward the best ones so far.
constexpr double kSmoothing = 0.7;

// Returns a / b rounded up, for a of 0 or more and b of 1 or more, without overflow.
int64_t ceilDiv(int64_t a, int64_t b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// =================================================================================================
// Least-excess subset sums
// =================================================================================================

// Returns the positions in values of a subset whose sum is at least need and least, or an empty
// vector when there is none (or the table would be too large). values are positive; the
// subset favours the values that come first, so with values sorted from the largest it uses
// few of them.
std::vector<int32_t> leastExcessFill(const std::vector<int64_t>& values, int64_t need) {
    if (need <= 0) return {};
    int64_t total = 0;
    int64_t largest = 0;
    int64_t unit = 0;
    for (int64_t v : values) {
        total += v;
        largest = std::max(largest, v);
        unit = std::gcd(unit, v);
    }
    if (total < need) return {};
    // A least subset that reaches need drops below it without its smallest value, so its sum
    // stays below need + largest (and at most the total); with a common divisor every sum is a
    // multiple of it.
    const int64_t scaledNeed = ceilDiv(need, unit);
    const int64_t range = std::min(scaledNeed + largest / unit, total / unit + 1);
    if (range > kMaxSubsetSums) return {};
    const size_t words = static_cast<size_t>(range + 63) / 64;
    std::vector<uint64_t> reach(words, 0);
    std::vector<uint64_t> shifted(words, 0);
    // first[s]: the value whose addition first made the sum s reachable.
    std::vector<int32_t> first(static_cast<size_t>(range), -1);
    reach[0] = 1;
    int64_t reachedTop = 0;  // the highest sum reached so far
    for (size_t k = 0; k < values.size(); ++k) {
        const int64_t shift = values[k] / unit;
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
    int64_t best = -1;
    for (int64_t s = scaledNeed; s < range; ++s) {
        if ((reach[static_cast<size_t>(s) / 64] >> (s % 64)) & 1) {
            best = s;
            break;
        }
    }
    if (best < 0) return {};
    std::vector<int32_t> chosen;
    for (int64_t s = best; s > 0;) {
        const int32_t k = first[static_cast<size_t>(s)];
        chosen.push_back(k);
        s -= values[static_cast<size_t>(k)] / unit;
    }
    return chosen;
}

// =================================================================================================
// The items: positive amounts below the goal, largest first
// =================================================================================================

// The amounts that the search works on, and the bins it builds of them.
struct Items {
    std::vector<int64_t> value;  // largest first; ties in index order
    std::vector<int32_t> index;  // the position of each value in the caller's amounts
    int64_t goal = 0;
};

// A plan over Items: bins of item numbers.
struct ItemPlan {
    std::vector<std::vector<int32_t>> bins;
    int64_t excess = 0;
};

int64_t sumOf(const Items& items, const std::vector<int32_t>& bin) {
    int64_t sum = 0;
    for (int32_t k : bin)
        sum += items.value[static_cast<size_t>(k)];
    return sum;
}

// Returns true when a has more bins, or as many with less excess.
bool better(const ItemPlan& a, const ItemPlan& b) {
    if (a.bins.size() != b.bins.size()) return a.bins.size() > b.bins.size();
    return a.excess < b.excess;
}

void recountExcess(const Items& items, ItemPlan& plan) {
    plan.excess = 0;
    for (const auto& bin : plan.bins)
        plan.excess += sumOf(items, bin) - items.goal;
}

// =================================================================================================
// Bounds
// =================================================================================================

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

// Returns the bound from the count and the weight alone: each bin holds two items at least (all
// are below the goal), the pairs that reach the goal are limited, and every other bin holds
// three or more.
int64_t simpleBound(const std::vector<int64_t>& value, int64_t goal) {
    const int64_t n = static_cast<int64_t>(value.size());
    const int64_t total = std::accumulate(value.begin(), value.end(), int64_t{0});
    const int64_t pairs = maxPairs(value, goal);
    return std::min({total / goal, n / 2, (n + pairs) / 3});
}

// The item types of the bound: distinct values and how often each occurs.
struct Types {
    std::vector<int64_t> value;  // largest first
    std::vector<int32_t> count;
};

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
                    int64_t enough, size_t maxTypes = kMaxBoundTypes,
                    int64_t maxWork = kMaxBoundWork) {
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

// =================================================================================================
// Constructive heuristics and local search
// =================================================================================================

// Each bin starts with the largest item left; the least-excess subset of the others completes
// it. Falls back to "largest first, then the smallest that closes the gap" where the table
// would be too large.
ItemPlan fillLargestFirst(const Items& items) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    ItemPlan plan;
    int64_t left = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    for (size_t head = 0; head < n; ++head) {
        if (used[head]) continue;
        if (left < items.goal) break;
        std::vector<int64_t> values;
        std::vector<int32_t> which;
        for (size_t k = head + 1; k < n; ++k) {
            if (used[k]) continue;
            values.push_back(items.value[k]);
            which.push_back(static_cast<int32_t>(k));
        }
        const std::vector<int32_t> fill = leastExcessFill(values, items.goal - items.value[head]);
        if (fill.empty()) break;
        std::vector<int32_t> bin{static_cast<int32_t>(head)};
        for (int32_t f : fill)
            bin.push_back(which[static_cast<size_t>(f)]);
        for (int32_t k : bin) {
            used[static_cast<size_t>(k)] = 1;
            left -= items.value[static_cast<size_t>(k)];
        }
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// Largest item first, then while the bin is short: the smallest item that closes the gap, or
// the largest item left when none does.
ItemPlan largestThenSmallest(const Items& items) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    ItemPlan plan;
    size_t high = 0;
    int64_t left = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    while (left >= items.goal) {
        while (used[high])
            ++high;
        std::vector<int32_t> bin{static_cast<int32_t>(high)};
        used[high] = 1;
        int64_t sum = items.value[high];
        while (sum < items.goal) {
            int32_t closing = -1;
            for (size_t k = n; k-- > 0;) {
                if (used[k]) continue;
                if (sum + items.value[k] >= items.goal) {
                    closing = static_cast<int32_t>(k);
                    break;
                }
            }
            if (closing < 0)
                for (size_t k = 0; k < n && closing < 0; ++k)
                    if (!used[k]) closing = static_cast<int32_t>(k);
            used[static_cast<size_t>(closing)] = 1;
            sum += items.value[static_cast<size_t>(closing)];
            bin.push_back(closing);
        }
        left -= sum;
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// The 2/3 algorithm of Csirik, Frenk, Labbé and Zhang: largest items while they leave the bin
// short, then the smallest items until it is covered.
ItemPlan twoThirds(const Items& items) {
    const size_t n = items.value.size();
    ItemPlan plan;
    size_t high = 0;
    size_t low = n;
    int64_t left = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    while (left >= items.goal && high < low) {
        std::vector<int32_t> bin;
        int64_t sum = 0;
        while (high < low && sum + items.value[high] < items.goal) {
            sum += items.value[high];
            bin.push_back(static_cast<int32_t>(high++));
        }
        while (sum < items.goal && high < low) {
            sum += items.value[low - 1];
            bin.push_back(static_cast<int32_t>(--low));
        }
        if (sum < items.goal) break;
        left -= sum;
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// Refills every bin from its own items and the items no bin holds, with the least excess, until
// no bin improves. Each refill keeps the bin count and frees what it no longer needs.
void refillBins(const Items& items, ItemPlan& plan) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    for (const auto& bin : plan.bins)
        for (int32_t k : bin)
            used[static_cast<size_t>(k)] = 1;
    bool improved = true;
    for (int pass = 0; pass < 4 && improved; ++pass) {
        improved = false;
        for (auto& bin : plan.bins) {
            const int64_t before = sumOf(items, bin);
            if (before == items.goal) continue;
            std::vector<int64_t> values;
            std::vector<int32_t> which;
            for (int32_t k : bin)
                used[static_cast<size_t>(k)] = 0;
            for (size_t k = 0; k < n; ++k) {
                if (used[k]) continue;
                values.push_back(items.value[k]);
                which.push_back(static_cast<int32_t>(k));
            }
            const std::vector<int32_t> fill = leastExcessFill(values, items.goal);
            int64_t after = 0;
            for (int32_t f : fill)
                after += values[static_cast<size_t>(f)];
            if (!fill.empty() && after < before) {
                bin.clear();
                for (int32_t f : fill)
                    bin.push_back(which[static_cast<size_t>(f)]);
                std::sort(bin.begin(), bin.end());
                improved = true;
            }
            for (int32_t k : bin)
                used[static_cast<size_t>(k)] = 1;
        }
    }
    recountExcess(items, plan);
}

// A deterministic stream of choices for the searches that try things at random (xorshift, fixed
// seed).
class Choices {
  public:
    // Returns a number from 0 to below bound (bound of 1 or more).
    size_t below(size_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<size_t>(state_ % bound);
    }

  private:
    uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// =================================================================================================
// A fixed number of bins
// =================================================================================================

// The cost of a bin short of the goal: the square of what it lacks, so that a shortfall spread
// over two bins costs less than the same shortfall in one and the search drifts toward balance.
double shortfallCost(int64_t sum, int64_t goal) {
    const double lack = sum < goal ? static_cast<double>(goal - sum) : 0.0;
    return lack * lack;
}

// Two bins are rebalanced by trying every split of their items, so only up to this many.
constexpr size_t kMaxBalanceItems = 16;

// Returns the split of values (at most kMaxBalanceItems) into two bins with the least
// shortfall cost whose first sum is neither avoidA nor avoidB, as a mask of the first bin, or
// 0 when every split gives one of those sums; the first value always stays in the first bin.
uint32_t bestSplit(const std::vector<int64_t>& values, int64_t total, int64_t goal, int64_t avoidA,
                   int64_t avoidB, int64_t& firstSum, double& cost) {
    const size_t m = values.size();
    uint32_t bestMask = 0;
    // Gray code order changes one value per mask, so each sum costs one addition.
    int64_t sum = values[0];
    const uint32_t masks = uint32_t{1} << (m - 1);
    uint32_t mask = 1;
    for (uint32_t g = 0; g < masks; ++g) {
        if (g > 0) {
            const unsigned flip = static_cast<unsigned>(__builtin_ctz(g)) + 1;
            mask ^= uint32_t{1} << flip;
            sum += ((mask >> flip) & 1) ? values[flip] : -values[flip];
        }
        if (sum == avoidA || sum == avoidB) continue;
        const double c = shortfallCost(sum, goal) + shortfallCost(total - sum, goal);
        if (bestMask == 0 || c < cost) {
            bestMask = mask;
            firstSum = sum;
            cost = c;
        }
    }
    return bestMask;
}

// Returns the plan of bins that each reach the goal: every bin keeps its least-excess subset,
// the rest goes back to the pool, and the refill then tightens the bins from it.
ItemPlan settleBins(const Items& items, std::vector<std::vector<int32_t>> members) {
    ItemPlan plan;
    std::vector<int64_t> values;
    for (auto& member : members) {
        std::sort(member.begin(), member.end());
        values.clear();
        for (int32_t item : member)
            values.push_back(items.value[static_cast<size_t>(item)]);
        std::vector<int32_t> bin;
        for (int32_t f : leastExcessFill(values, items.goal))
            bin.push_back(member[static_cast<size_t>(f)]);
        if (bin.empty()) bin = std::move(member);
        std::sort(bin.begin(), bin.end());
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    refillBins(items, plan);
    return plan;
}

// Looks for bins bins (more than the start has) that each reach the goal: the bins of the
// start keep their items, the items it leaves out go one by one, largest first, to the lowest
// bin, and then the lowest bin is split anew with the partner that lowers the shortfall cost
// most, or raises it least, while a few recent partners rest. Returns the bins with what each
// can spare taken out again, or an empty plan when no partner is left or the steps run out;
// adds the splits it weighed to steps.
ItemPlan coverWithBins(const Items& items, const ItemPlan& start, int64_t bins, int64_t stepLimit,
                       int64_t& steps) {
    const size_t n = items.value.size();
    const size_t k = static_cast<size_t>(bins);
    const int64_t goal = items.goal;
    std::vector<std::vector<int32_t>> members(k);
    std::vector<int64_t> sums(k, 0);
    std::vector<char> placed(n, 0);
    for (size_t b = 0; b < start.bins.size() && b < k; ++b) {
        members[b] = start.bins[b];
        sums[b] = sumOf(items, start.bins[b]);
        for (int32_t item : start.bins[b])
            placed[static_cast<size_t>(item)] = 1;
    }
    for (size_t item = 0; item < n; ++item) {
        if (placed[item]) continue;
        size_t low = 0;
        for (size_t b = 1; b < k; ++b)
            if (sums[b] < sums[low]) low = b;
        members[low].push_back(static_cast<int32_t>(item));
        sums[low] += items.value[item];
    }
    steps += static_cast<int64_t>(n * k / 64 + 1);
    std::vector<int64_t> values;
    // A bin that has just been rebalanced may not be a partner again for a few rounds, so that
    // a round that lowers no cost still leads somewhere new instead of back.
    std::vector<int64_t> tabuUntil(k, 0);
    const int64_t tenure = std::min<int64_t>(bins / 3 + 1, 7);
    for (int64_t round = 0; steps < stepLimit; ++round) {
        size_t low = k;
        for (size_t b = 0; b < k; ++b)
            if (sums[b] < goal && (low == k || sums[b] < sums[low])) low = b;
        if (low == k) break;
        size_t partner = k;
        double bestGain = 0;
        uint32_t bestMask = 0;
        int64_t bestFirst = 0;
        for (size_t b = 0; b < k; ++b) {
            if (b == low || tabuUntil[b] > round ||
                members[low].size() + members[b].size() > kMaxBalanceItems)
                continue;
            const int64_t total = sums[low] + sums[b];
            const double before = shortfallCost(sums[low], goal) + shortfallCost(sums[b], goal);
            values.clear();
            for (int32_t item : members[low])
                values.push_back(items.value[static_cast<size_t>(item)]);
            for (int32_t item : members[b])
                values.push_back(items.value[static_cast<size_t>(item)]);
            if (values.empty()) continue;
            int64_t first = 0;
            double after = 0;
            // The same two sums again would change nothing.
            const uint32_t mask = bestSplit(values, total, goal, sums[low], sums[b], first, after);
            steps += int64_t{1} << (values.size() - 1);
            if (mask == 0) continue;
            const double gain = before - after;
            if (partner == k || gain > bestGain) {
                bestGain = gain;
                partner = b;
                bestMask = mask;
                bestFirst = first;
            }
        }
        if (partner == k) break;
        std::vector<int32_t> both = members[low];
        both.insert(both.end(), members[partner].begin(), members[partner].end());
        const int64_t total = sums[low] + sums[partner];
        members[low].clear();
        members[partner].clear();
        for (size_t i = 0; i < both.size(); ++i)
            members[((bestMask >> i) & 1) ? low : partner].push_back(both[i]);
        sums[low] = bestFirst;
        sums[partner] = total - bestFirst;
        tabuUntil[low] = tabuUntil[partner] = round + 1 + tenure;
    }
    for (size_t b = 0; b < k; ++b)
        if (sums[b] < goal) return {};
    return settleBins(items, std::move(members));
}

// The bins of a fixed number while chains of swaps repair them.
struct ChainBins {
    std::vector<std::vector<int32_t>> members;
    std::vector<int64_t> sums;

    // Returns the total by which the bins fall short of the goal.
    int64_t shortfall(int64_t goal) const {
        int64_t lack = 0;
        for (int64_t sum : sums)
            lack += sum < goal ? goal - sum : 0;
        return lack;
    }
};

// Makes good the bin `from`, which is short of the goal, by a chain of swaps: it takes an item
// of a second bin and may hand one of its own back, the second takes one of a third to make up
// for that, and so on, until a bin can spare what it gives. Of all chains the search follows
// the bins in the order of what they would lack (a shortest-path search, least lack first), so
// the chain found is the one that asks least of its bins. Returns false, changing nothing,
// when no chain ends in a bin that can spare; adds the swaps it weighed to steps.
bool closeByChain(const Items& items, ChainBins& bins, size_t from, int64_t& steps) {
    const size_t k = bins.sums.size();
    const int64_t goal = items.goal;
    constexpr int64_t kNone = INT64_MAX;
    // lack[c]: what bin c would lack after its swap with the bin before it on the chain, which
    // takes taken[c] from it and gives it given[c] (or nothing, -1).
    std::vector<int64_t> lack(k, kNone);
    std::vector<size_t> before(k, k);
    std::vector<int32_t> taken(k, -1), given(k, -1);
    std::vector<char> settled(k, 0);
    lack[from] = goal - bins.sums[from];
    std::vector<int32_t> held;
    size_t end = k;
    while (end == k) {
        size_t b = k;
        for (size_t c = 0; c < k; ++c)
            if (!settled[c] && lack[c] != kNone && (b == k || lack[c] < lack[b])) b = c;
        steps += static_cast<int64_t>(k / 16 + 1);
        if (b == k) return false;
        settled[b] = 1;
        if (lack[b] <= 0) {
            end = b;
            break;
        }
        // What b holds once its own swap is made; it may give any of it, or nothing.
        held = bins.members[b];
        if (before[b] != k) {
            held.erase(std::find(held.begin(), held.end(), taken[b]));
            held.push_back(given[b]);
        }
        held.push_back(-1);
        for (size_t c = 0; c < k; ++c) {
            if (settled[c]) continue;
            const int64_t spare = bins.sums[c] - goal;
            for (int32_t x : held) {
                const int64_t out = x < 0 ? 0 : items.value[static_cast<size_t>(x)];
                for (int32_t y : bins.members[c]) {
                    const int64_t gain = items.value[static_cast<size_t>(y)] - out;
                    if (gain < lack[b] || gain - spare >= lack[c]) continue;
                    lack[c] = gain - spare;
                    before[c] = b;
                    taken[c] = y;
                    given[c] = x;
                }
            }
            steps += static_cast<int64_t>(held.size() * bins.members[c].size());
        }
    }
    std::vector<size_t> chain;
    for (size_t c = end; c != from; c = before[c])
        chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    for (size_t c : chain) {
        const size_t b = before[c];
        const int32_t y = taken[c];
        const int32_t x = given[c];
        auto& giver = bins.members[c];
        giver.erase(std::find(giver.begin(), giver.end(), y));
        bins.sums[c] -= items.value[static_cast<size_t>(y)];
        bins.members[b].push_back(y);
        bins.sums[b] += items.value[static_cast<size_t>(y)];
        if (x >= 0) {
            auto& own = bins.members[b];
            own.erase(std::find(own.begin(), own.end(), x));
            bins.sums[b] -= items.value[static_cast<size_t>(x)];
            giver.push_back(x);
            bins.sums[c] += items.value[static_cast<size_t>(x)];
        }
    }
    return true;
}

// Closes chains from the short bins while any closes; stops when every bin reaches the goal,
// no chain closes or the steps run out.
void closeChains(const Items& items, ChainBins& bins, int64_t stepLimit, int64_t& steps) {
    bool closed = true;
    while (closed && steps < stepLimit) {
        closed = false;
        for (size_t b = 0; b < bins.sums.size() && steps < stepLimit; ++b)
            if (bins.sums[b] < items.goal && closeByChain(items, bins, b, steps)) closed = true;
    }
}

// Returns bins bins, each headed by one of the bins largest items and completed by the smallest
// item left that closes its gap, or by the largest left while none does; the items left over
// join no bin. A start for the chains that does not lean on an earlier plan.
ItemPlan headsFirst(const Items& items, int64_t bins) {
    const size_t n = items.value.size();
    const size_t k = std::min(n, static_cast<size_t>(bins));
    std::vector<char> used(n, 0);
    ItemPlan plan;
    for (size_t head = 0; head < k; ++head) {
        used[head] = 1;
        std::vector<int32_t> bin{static_cast<int32_t>(head)};
        int64_t sum = items.value[head];
        while (sum < items.goal) {
            size_t pick = n;
            for (size_t f = n; f-- > k;) {
                if (used[f]) continue;
                if (pick == n || sum + items.value[f] >= items.goal) pick = f;
                if (sum + items.value[f] >= items.goal) break;
            }
            if (pick == n) break;
            // No single item closes the gap when the scan ran past them all: take the largest.
            if (sum + items.value[pick] < items.goal)
                for (size_t f = k; f < n; ++f)
                    if (!used[f]) {
                        pick = f;
                        break;
                    }
            used[pick] = 1;
            sum += items.value[pick];
            bin.push_back(static_cast<int32_t>(pick));
        }
        plan.bins.push_back(std::move(bin));
    }
    return plan;
}

// Looks for bins bins (more than the start has) that each reach the goal, by chains of swaps:
// the bins of the start keep their items, the items it leaves out go one by one, largest
// first, to the lowest bin, and chains then make good the bins that fall short. When no chain
// closes, one item of a short bin changes places with one of another bin at random, and the
// chains run again; the change stays when the bins lack no more than before (an iterated local
// search). Returns the bins with what each can spare taken out again, or an empty plan when the
// steps run out first; adds the steps it took to steps.
ItemPlan coverByChains(const Items& items, const ItemPlan& start, int64_t bins, int64_t stepLimit,
                       int64_t& steps, Choices& choices) {
    const size_t n = items.value.size();
    const size_t k = static_cast<size_t>(bins);
    const int64_t goal = items.goal;
    ChainBins state{std::vector<std::vector<int32_t>>(k), std::vector<int64_t>(k, 0)};
    std::vector<char> placed(n, 0);
    for (size_t b = 0; b < start.bins.size() && b < k; ++b) {
        state.members[b] = start.bins[b];
        state.sums[b] = sumOf(items, start.bins[b]);
        for (int32_t item : start.bins[b])
            placed[static_cast<size_t>(item)] = 1;
    }
    for (size_t item = 0; item < n; ++item) {
        if (placed[item]) continue;
        const size_t low = static_cast<size_t>(
            std::min_element(state.sums.begin(), state.sums.end()) - state.sums.begin());
        state.members[low].push_back(static_cast<int32_t>(item));
        state.sums[low] += items.value[item];
    }
    steps += static_cast<int64_t>(n * k / 64 + 1);
    closeChains(items, state, stepLimit, steps);
    int64_t lack = state.shortfall(goal);
    std::vector<size_t> shortBins;
    while (lack > 0 && steps < stepLimit) {
        steps += static_cast<int64_t>(n / 8 + 1);
        shortBins.clear();
        for (size_t b = 0; b < k; ++b)
            if (state.sums[b] < goal) shortBins.push_back(b);
        const size_t b = shortBins[choices.below(shortBins.size())];
        const size_t c = choices.below(k);
        if (c == b || state.members[b].empty() || state.members[c].empty()) continue;
        ChainBins saved = state;
        int32_t& x = state.members[b][choices.below(state.members[b].size())];
        int32_t& y = state.members[c][choices.below(state.members[c].size())];
        const int64_t change =
            items.value[static_cast<size_t>(y)] - items.value[static_cast<size_t>(x)];
        std::swap(x, y);
        state.sums[b] += change;
        state.sums[c] -= change;
        closeChains(items, state, stepLimit, steps);
        const int64_t now = state.shortfall(goal);
        if (now <= lack)
            lack = now;
        else
            state = std::move(saved);
    }
    if (lack > 0) return {};
    return settleBins(items, std::move(state.members));
}

// =================================================================================================
// The exact search
// =================================================================================================

// A depth-first search for a given number of bins over the item types. The largest item left
// either heads a bin, completed in every minimal way (no item could leave the bin), or stays
// out; a bin whose every item but the smallest already reaches the goal is never needed, as
// dropping that item keeps the bin. What the bins and the items left out spend beyond the
// goals must fit in the total, which prunes most branches.
class ExactSearch {
  public:
    ExactSearch(const Types& types, int64_t goal, int64_t stepLimit)
        : value_(types.value), left_(types.count), goal_(goal), stepLimit_(stepLimit) {
        for (size_t t = 0; t < value_.size(); ++t) {
            leftSum_ += value_[t] * left_[t];
            leftCount_ += left_[t];
        }
    }

    // Returns true when bins bins with a total excess of at most excessLimit exist; found()
    // then holds them. False with exhausted() false means there are none.
    bool run(int64_t bins, int64_t excessLimit) {
        const std::vector<int32_t> left = left_;
        const int64_t leftSum = leftSum_;
        const int64_t leftCount = leftCount_;
        stack_.clear();
        found_.clear();
        const bool found = search(bins, excessLimit);
        // A success returns at once, with its items still taken.
        left_ = left;
        leftSum_ = leftSum;
        leftCount_ = leftCount;
        return found;
    }
    bool exhausted() const { return steps_ > stepLimit_; }
    int64_t steps() const { return steps_; }
    void addSteps(int64_t more) { stepLimit_ += more; }
    const std::vector<std::vector<int32_t>>& found() const { return found_; }

  private:
    bool search(int64_t bins, int64_t excessLimit) {
        if (bins == 0) {
            found_ = stack_;
            return true;
        }
        if (++steps_ > stepLimit_) return false;
        const int64_t waste = leftSum_ - bins * goal_;
        if (waste < 0 || leftCount_ < 2 * bins) return false;
        size_t head = 0;
        while (left_[head] == 0)
            ++head;
        const int64_t x = value_[head];
        take(head);
        stack_.push_back({static_cast<int32_t>(head)});
        if (complete(head, goal_ - x, std::min(waste, excessLimit), bins, excessLimit)) return true;
        stack_.pop_back();
        // x stays out of every bin.
        if (x <= waste && search(bins, excessLimit)) return true;
        give(head);
        return false;
    }

    // Completes the open bin (the last on the stack) with items of type from on, which are no
    // larger than those in it, so that it reaches need with an excess of at most slack.
    bool complete(size_t from, int64_t need, int64_t slack, int64_t bins, int64_t excessLimit) {
        if (++steps_ > stepLimit_) return false;
        const size_t types = value_.size();
        // Types that close the gap alone lie between the values need + slack and need.
        size_t lowest = from;  // first type at or below need + slack
        {
            size_t lo = from, hi = types;
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (value_[mid] > need + slack)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            lowest = lo;
        }
        size_t closing = lowest;  // one past the last type at or above need
        while (closing < types && value_[closing] >= need)
            ++closing;
        for (size_t t = closing; t-- > lowest;) {
            if (left_[t] == 0) continue;
            const int64_t excess = value_[t] - need;
            take(t);
            stack_.back().push_back(static_cast<int32_t>(t));
            if (search(bins - 1, excessLimit - excess)) return true;
            stack_.back().pop_back();
            give(t);
        }
        int64_t after = 0;  // the sum of the items left of the types from t on
        for (size_t t = std::max(closing, from); t < types; ++t)
            after += value_[t] * left_[t];
        for (size_t t = std::max(closing, from); t < types; ++t) {
            if (after < need) break;
            after -= value_[t] * left_[t];
            if (left_[t] == 0) continue;
            take(t);
            stack_.back().push_back(static_cast<int32_t>(t));
            if (complete(t, need - value_[t], slack, bins, excessLimit)) return true;
            stack_.back().pop_back();
            give(t);
        }
        return false;
    }

    void take(size_t t) {
        --left_[t];
        leftSum_ -= value_[t];
        --leftCount_;
    }
    void give(size_t t) {
        ++left_[t];
        leftSum_ += value_[t];
        ++leftCount_;
    }

    std::vector<int64_t> value_;
    std::vector<int32_t> left_;  // items of each type not yet in a bin or left out
    int64_t goal_;
    int64_t stepLimit_;
    int64_t steps_ = 0;
    int64_t leftSum_ = 0;
    int64_t leftCount_ = 0;
    std::vector<std::vector<int32_t>> stack_;  // the bins so far, as types
    std::vector<std::vector<int32_t>> found_;
};

// Returns the plan of bins given as types, each type's items handed out in item order.
ItemPlan planFromTypes(const Items& items, const Types& types,
                       const std::vector<std::vector<int32_t>>& typeBins) {
    std::vector<int32_t> firstItem(types.value.size(), 0);
    for (size_t t = 1; t < types.value.size(); ++t)
        firstItem[t] = firstItem[t - 1] + types.count[t - 1];
    ItemPlan plan;
    for (const auto& typeBin : typeBins) {
        std::vector<int32_t> bin;
        for (int32_t t : typeBin)
            bin.push_back(firstItem[static_cast<size_t>(t)]++);
        std::sort(bin.begin(), bin.end());
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// Returns a bin as counts per type.
std::vector<int32_t> typeCounts(const Items& items, const Types& types,
                                const std::vector<int32_t>& bin) {
    std::vector<int32_t> counts(types.value.size(), 0);
    for (int32_t k : bin) {
        const int64_t v = items.value[static_cast<size_t>(k)];
        size_t lo = 0, hi = types.value.size() - 1;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (types.value[mid] > v)
                lo = mid + 1;
            else
                hi = mid;
        }
        ++counts[lo];
    }
    return counts;
}

// The plan of the items, its bound and what the search proved.
struct ItemOutcome {
    ItemPlan plan;
    int64_t bound = 0;
    bool proven = false;
    bool excessProven = false;
};

// The most items left out of every bin that one pool takes in, the largest first.
constexpr size_t kPoolRest = 32;

// The steps one pool's search may take.
constexpr int64_t kPoolSearchSteps = 20'000;

// The pool search gives up after this many pools in a row that did not improve the plan.
constexpr int32_t kPoolFailures = 300;

// Improves the plan a few bins at a time: a handful of its bins and the items no bin holds form
// a pool, and the exact search rebuilds the pool with one bin more or, failing that, the same
// bins with less excess. Stops at the bound or when the steps are spent.
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t steps) {
    const size_t n = items.value.size();
    Choices choices;
    int64_t spent = 0;
    int32_t failures = 0;  // pools in a row that did not improve
    while (spent < steps && !plan.bins.empty()) {
        const bool wantMore = static_cast<int64_t>(plan.bins.size()) < bound;
        if (!wantMore && plan.excess == 0) return;
        std::vector<char> used(n, 0);
        for (const auto& bin : plan.bins)
            for (int32_t k : bin)
                used[static_cast<size_t>(k)] = 1;
        int64_t restSum = 0;
        std::vector<int32_t> rest;
        for (size_t k = 0; k < n && rest.size() < kPoolRest; ++k) {
            if (used[k]) continue;
            rest.push_back(static_cast<int32_t>(k));
            restSum += items.value[k];
        }
        // The bins of the pool: for one more bin, enough excess to cover the goal together with
        // the rest, taken mostly from the loosest bins; then one or two more at random.
        std::vector<size_t> order(plan.bins.size());
        std::vector<int64_t> excess(plan.bins.size());
        for (size_t b = 0; b < plan.bins.size(); ++b) {
            order[b] = b;
            excess[b] = sumOf(items, plan.bins[b]) - items.goal;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return excess[a] > excess[b]; });
        std::vector<char> picked(plan.bins.size(), 0);
        std::vector<size_t> pool;
        auto pick = [&](size_t b) {
            if (picked[b]) return;
            picked[b] = 1;
            pool.push_back(b);
        };
        int64_t poolExcess = 0;
        const size_t loose = std::min(order.size(), size_t{12});
        while (pool.size() < 8 && pool.size() < plan.bins.size()) {
            const size_t b = order[choices.below(loose)];
            if (picked[b]) {
                pick(order[choices.below(order.size())]);
            } else {
                pick(b);
            }
            poolExcess = 0;
            for (size_t q : pool)
                poolExcess += excess[q];
            if (!wantMore && pool.size() >= 2 + choices.below(3)) break;
            if (wantMore && poolExcess + restSum >= items.goal && pool.size() >= 2) break;
        }
        for (size_t extra = choices.below(3); extra > 0 && pool.size() < plan.bins.size(); --extra)
            pick(order[choices.below(order.size())]);
        poolExcess = 0;
        for (size_t q : pool)
            poolExcess += excess[q];

        Items sub;
        sub.goal = items.goal;
        std::vector<int32_t> members = rest;
        for (size_t b : pool)
            members.insert(members.end(), plan.bins[b].begin(), plan.bins[b].end());
        std::sort(members.begin(), members.end());  // item order is value order
        for (int32_t k : members) {
            sub.value.push_back(items.value[static_cast<size_t>(k)]);
            sub.index.push_back(k);
        }
        const Types types = typesOf(sub.value);
        ExactSearch search(types, items.goal, kPoolSearchSteps);
        const int64_t bins = static_cast<int64_t>(pool.size());
        bool improved = false;
        std::vector<std::vector<int32_t>> found;
        if (wantMore && search.run(bins + 1, INT64_MAX)) {
            improved = true;
        } else if (!wantMore && search.run(bins, poolExcess - 1)) {
            improved = true;
        }
        // The pool's set-up counts as well, so that pools that fail at once still use up steps.
        spent += search.steps() + static_cast<int64_t>(n + plan.bins.size());
        if (!improved) {
            if (++failures >= kPoolFailures) return;
            continue;
        }
        failures = 0;
        const ItemPlan rebuilt = planFromTypes(sub, types, search.found());
        std::vector<std::vector<int32_t>> next;
        for (size_t b = 0; b < plan.bins.size(); ++b)
            if (!picked[b]) next.push_back(plan.bins[b]);
        for (const auto& bin : rebuilt.bins) {
            std::vector<int32_t> mapped;
            for (int32_t k : bin)
                mapped.push_back(sub.index[static_cast<size_t>(k)]);
            std::sort(mapped.begin(), mapped.end());
            next.push_back(std::move(mapped));
        }
        plan.bins = std::move(next);
        recountExcess(items, plan);
    }
}

ItemOutcome planItems(const Items& items, const CoveringLimits& limits) {
    ItemOutcome out;
    const Types types = typesOf(items.value);
    ItemPlan best = fillLargestFirst(items);
    for (ItemPlan candidate : {largestThenSmallest(items), twoThirds(items)})
        if (better(candidate, best)) best = std::move(candidate);
    refillBins(items, best);
    const auto count = [&] { return static_cast<int64_t>(best.bins.size()); };

    out.bound = simpleBound(items.value, items.goal);
    if (count() < out.bound) {
        std::vector<std::vector<int32_t>> seeds;
        for (const auto& bin : best.bins)
            seeds.push_back(typeCounts(items, types, bin));
        out.bound =
            std::min(out.bound, linearBound(types, items.goal, seeds, limits.boundSteps, count()));
    }
    // One bin more at a time by rebalancing: it finds plans that the heuristics above miss,
    // at a fraction of the cost of the exact search.
    const int64_t total = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    int64_t balanceSpent = 0;
    if (total <= INT64_MAX / 4)
        while (count() < out.bound && balanceSpent < limits.balanceSteps) {
            ItemPlan more =
                coverWithBins(items, best, count() + 1, limits.balanceSteps, balanceSpent);
            if (more.bins.empty()) break;
            best = std::move(more);
        }
    // Then by chains of swaps, which reach plans that the rebalancing of two bins at a time
    // cannot.
    // A chain weighs about one swap per pair of items, so short lists get a share of the steps
    // in proportion: where no chain closes after that, the searches below do better.
    const int64_t n = static_cast<int64_t>(items.value.size());
    const int64_t chainLimit =
        std::min(limits.chainSteps, std::max(kChainStepsAtLeast, kChainStepsPerPair * n * n));
    Choices choices;
    int64_t chainSpent = 0;
    while (count() < out.bound && chainSpent < chainLimit) {
        const int64_t want = count() + 1;
        // From the plan itself, then from two fresh starts (the largest items as heads, and no
        // bins at all, so that the items go to the lowest bin one by one), each with a share of
        // the steps left: a start that leads nowhere often has a neighbour that does.
        ItemPlan more;
        for (int start = 0; start < 3 && more.bins.empty(); ++start) {
            const int64_t cap = chainSpent + (chainLimit - chainSpent) / (3 - start) + 1;
            const ItemPlan from = start == 0   ? best
                                  : start == 1 ? headsFirst(items, want)
                                               : ItemPlan{};
            more = coverByChains(items, from, want, cap, chainSpent, choices);
        }
        if (more.bins.empty()) break;
        best = std::move(more);
    }
    if (count() < out.bound && boundScale(types, items.goal, kMaxFineBoundTypes) <
                                   boundScale(types, items.goal, kMaxBoundTypes)) {
        std::vector<std::vector<int32_t>> seeds;
        for (const auto& bin : best.bins)
            seeds.push_back(typeCounts(items, types, bin));
        out.bound =
            std::min(out.bound, linearBound(types, items.goal, seeds, limits.boundSteps, count(),
                                            kMaxFineBoundTypes, kMaxFineBoundWork));
    }
    out.bound = std::max(out.bound, count());
    if (count() < out.bound) improveByPools(items, best, out.bound, limits.poolSteps);

    // More bins while the bound leaves room: each success is a plan, an exhausted search without
    // one proves that no plan has more bins.
    ExactSearch search(types, items.goal, limits.searchSteps);
    bool proven = count() >= out.bound;
    while (!proven) {
        const int64_t want = count() + 1;
        if (search.run(want, INT64_MAX)) {
            ItemPlan more = planFromTypes(items, types, search.found());
            refillBins(items, more);
            best = std::move(more);
            proven = want >= out.bound;
        } else {
            if (!search.exhausted()) {
                out.bound = want - 1;
                proven = true;
            }
            break;
        }
    }
    // Less excess with the same bins: pools first, then the whole search while steps are left.
    improveByPools(items, best, count(), limits.poolSteps / 2);
    ExactSearch tighten(types, items.goal, limits.excessSteps);
    bool excessProven = best.excess == 0;
    while (!excessProven && !tighten.exhausted()) {
        if (tighten.run(count(), best.excess - 1)) {
            ItemPlan tighter = planFromTypes(items, types, tighten.found());
            refillBins(items, tighter);
            best = std::move(tighter);
            excessProven = best.excess == 0;
        } else if (!tighten.exhausted()) {
            excessProven = true;
        }
    }
    out.plan = std::move(best);
    out.proven = proven;
    out.excessProven = proven && excessProven;
    return out;
}

}  // namespace

// =================================================================================================
// The plan of the caller's amounts
// =================================================================================================

std::vector<int32_t> leastExcessSubset(const std::vector<int64_t>& amounts,
                                       const std::vector<int32_t>& candidates, int64_t goal) {
    if (goal < 1) return {};
    std::vector<int32_t> order;
    for (int32_t c : candidates)
        if (c >= 0 && static_cast<size_t>(c) < amounts.size() &&
            amounts[static_cast<size_t>(c)] > 0)
            order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] > amounts[static_cast<size_t>(b)];
    });
    std::vector<int64_t> values;
    for (int32_t c : order)
        values.push_back(amounts[static_cast<size_t>(c)]);
    std::vector<int32_t> chosen;
    for (int32_t f : leastExcessFill(values, goal))
        chosen.push_back(order[static_cast<size_t>(f)]);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

namespace {

// Splits the amounts: the positive ones below the goal as items, largest first, and the indices
// of those at or above the goal and of the negative ones.
Items splitAmounts(const std::vector<int64_t>& amounts, int64_t goal, std::vector<int32_t>& large,
                   std::vector<int32_t>& refunds) {
    std::vector<int32_t> order;
    for (size_t i = 0; i < amounts.size(); ++i) {
        const int64_t a = amounts[i];
        if (a >= goal)
            large.push_back(static_cast<int32_t>(i));
        else if (a > 0)
            order.push_back(static_cast<int32_t>(i));
        else if (a < 0)
            refunds.push_back(static_cast<int32_t>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] > amounts[static_cast<size_t>(b)];
    });
    Items items;
    items.goal = goal;
    for (int32_t i : order) {
        items.value.push_back(amounts[static_cast<size_t>(i)]);
        items.index.push_back(i);
    }
    return items;
}

}  // namespace

int64_t coveringUpperBound(const std::vector<int64_t>& amounts, int64_t goal, int64_t boundSteps) {
    if (goal < 1) return 0;
    std::vector<int32_t> large, refunds;
    const Items items = splitAmounts(amounts, goal, large, refunds);
    int64_t bound = static_cast<int64_t>(large.size());
    if (!items.value.empty()) {
        const Types types = typesOf(items.value);
        int64_t least =
            std::min(simpleBound(items.value, goal), linearBound(types, goal, {}, boundSteps, -1));
        if (boundScale(types, goal, kMaxFineBoundTypes) < boundScale(types, goal, kMaxBoundTypes))
            least = std::min(least, linearBound(types, goal, {}, boundSteps, -1, kMaxFineBoundTypes,
                                                kMaxFineBoundWork));
        bound += least;
    }
    return bound;
}

CoveringPlan planMostBundles(const std::vector<int64_t>& amounts, int64_t goal,
                             const CoveringLimits& limits) {
    CoveringPlan plan;
    if (goal < 1) {
        plan.provenOptimal = true;
        plan.leastExcessProven = true;
        return plan;
    }
    std::vector<int32_t> large, refunds;
    const Items items = splitAmounts(amounts, goal, large, refunds);
    ItemOutcome outcome;
    outcome.proven = true;
    outcome.excessProven = true;
    if (!items.value.empty()) outcome = planItems(items, limits);

    std::vector<std::vector<int32_t>> groups;
    std::vector<int64_t> sums;
    for (int32_t i : large) {
        groups.push_back({i});
        sums.push_back(amounts[static_cast<size_t>(i)]);
    }
    for (const auto& bin : outcome.plan.bins) {
        std::vector<int32_t> group;
        for (int32_t k : bin)
            group.push_back(items.index[static_cast<size_t>(k)]);
        groups.push_back(std::move(group));
        sums.push_back(sumOf(items, bin));
    }
    // Refunds, largest first, each into the group whose excess it fits most tightly.
    std::stable_sort(refunds.begin(), refunds.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] < amounts[static_cast<size_t>(b)];
    });
    for (int32_t r : refunds) {
        const int64_t size = -amounts[static_cast<size_t>(r)];
        size_t fit = groups.size();
        for (size_t g = 0; g < groups.size(); ++g) {
            const int64_t room = sums[g] - goal;
            if (room >= size && (fit == groups.size() || room < sums[fit] - goal)) fit = g;
        }
        if (fit == groups.size()) continue;
        groups[fit].push_back(r);
        sums[fit] -= size;
    }
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (auto& group : groups)
        std::sort(group.begin(), group.end());
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sums[a] != sums[b]) return sums[a] < sums[b];
        return groups[a].front() < groups[b].front();
    });
    for (size_t g : order) {
        plan.groups.push_back(groups[g]);
        plan.totalExcess += sums[g] - goal;
    }
    plan.upperBound = static_cast<int64_t>(large.size()) + outcome.bound;
    plan.provenOptimal = outcome.proven;
    // Which refunds join which group is placed, not searched, so the excess is proven least only
    // when there is none left to lower or no refund to lower it with.
    plan.leastExcessProven = outcome.excessProven && (refunds.empty() || plan.totalExcess == 0);
    return plan;
}
