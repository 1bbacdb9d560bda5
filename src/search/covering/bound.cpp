// The upper bounds of the most-bundles planner: the bound from the count and the pairs, and the
// bound of the configuration linear program, solved by a revised simplex method on rounded
// types whose columns come from a pricing table (a knapsack over the goal).
#include "search/covering/bound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

// The cost of a bin that the pricing table cannot make: no bin at all.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A price or a cost this close to a threshold counts as on it.
constexpr double kEps = 1e-9;

// A bound this close below a whole number is that number: the rounding error of the prices.
constexpr double kFloorTolerance = 1e-7;

// Returns the bits of from as a To. The standard library's bit_cast is missing from the one the
// page is built with, so the compiler's own builtin (which it wraps) serves instead.
template <class To, class From>
constexpr To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

// The sums of one word of marks, and the word with only bit j set, held in a double.
constexpr int kWordSums = 64;
constexpr std::array<double, kWordSums> kBitOf = [] {
    std::array<double, kWordSums> bit{};
    for (size_t j = 0; j < bit.size(); ++j)
        bit[j] = bitCast<double>(uint64_t{1} << j);
    return bit;
}();

// The pricing fill has a second build for processors with AVX2, chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__)
#define RB_PRICING_AVX2 1
#else
#define RB_PRICING_AVX2 0
#endif

#if RB_PRICING_AVX2
// Returns whether the processor has AVX2.
bool hasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// Bounds at or above this are no bound: a double this large does not fit a count.
constexpr double kLargestBound = 9e18;

// The bins of the basis add up to a solution of the program whose value is at most this far
// below the one they would have in exact arithmetic (the counts are a few hundred at most, and
// the errors of the pivots some 1e-12 of them).
constexpr double kSolutionTolerance = 1e-6;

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

// The pricing table: a knapsack over the goal in rounded units, item by item, of the least total
// price that reaches each sum, with what it takes to walk back from the goal to the items.
struct PricingTable {
    int64_t target;                 // the goal in units, rounded up
    size_t stride;                  // words of took per item
    std::vector<int32_t> unitType;  // the type of each item, one entry per item
    std::vector<double> cost;       // per sum up to the target: the least price reaching it
    // took: the item lowered the cost of a sum below the target; capFrom: the sum from which the
    // item last lowered the cost of the target itself, or -1.
    std::vector<uint64_t> took;
    std::vector<int64_t> capFrom;

    PricingTable(const Types& types, int64_t goal, int64_t scale)
        : target(ceilDiv(goal, scale)),
          stride((static_cast<size_t>(target) + 1 + 63) / 64),
          cost(static_cast<size_t>(target) + 1, kInfinity) {
        for (size_t t = 0; t < types.value.size(); ++t)
            for (int32_t c = 0; c < types.count[t]; ++c)
                unitType.push_back(static_cast<int32_t>(t));
        took.assign(unitType.size() * stride, 0);
        capFrom.assign(unitType.size(), -1);
    }

    // Fills the costs under the prices, item after item. An item reads only the costs from before
    // it (a sum is reached from a lower one), so each sum below the target takes the better of
    // its own cost and the one an item below it plus the item's price, without a branch; the
    // target, which every sum within an item of it reaches, keeps the first of its best sources
    // from the highest down, as a walk from the highest sum would.
    void fill(const Types& types, int64_t scale, const std::vector<double>& price) {
        std::fill(cost.begin(), cost.end(), kInfinity);
        std::fill(took.begin(), took.end(), 0);
        std::fill(capFrom.begin(), capFrom.end(), -1);
        cost[0] = 0;
#if RB_PRICING_AVX2
        if (hasAvx2()) {
            fillItemsAvx2(types, scale, price);
            return;
        }
#endif
        fillItems(types, scale, price);
    }

#if RB_PRICING_AVX2
    // The same fill in the processor's wider vectors where it has them: the sums, comparisons
    // and minima are the same operations on the same values, so the costs come out the same.
    __attribute__((target("avx2"))) void fillItemsAvx2(const Types& types, int64_t scale,
                                                       const std::vector<double>& price) {
        fillItems(types, scale, price);
    }
#endif

    // Lowers the costs item after item, from the cost of the empty bin alone.
    [[gnu::always_inline]] void fillItems(const Types& types, int64_t scale,
                                          const std::vector<double>& price) {
        int64_t top = 0;
        for (size_t u = 0; u < unitType.size(); ++u) {
            const size_t t = static_cast<size_t>(unitType[u]);
            const int64_t w = ceilDiv(types.value[t], scale);
            const double p = price[t];
            const int64_t highest = std::min(top, target - 1);
            reachTarget(u, std::max<int64_t>(0, target - w), highest, p);
            lowerBelowTarget(u, w, std::min(highest + w, target - 1), p);
            top = std::min(target, top + w);
        }
    }

    // Lowers the cost of the target from the sums from down to highest, as a walk from the highest
    // that keeps each strictly lower cost would: adding the price keeps the order of the costs,
    // so the best is the least cost of the sums plus the price, and the walk keeps the highest
    // sum that gives it.
    [[gnu::always_inline]] void reachTarget(size_t u, int64_t from, int64_t highest, double p) {
        if (highest < from) return;
        const double* const c = cost.data();
        const double best = leastOf(c + from, highest - from + 1) + p;
        if (!(best < cost[static_cast<size_t>(target)])) return;
        int64_t source = highest;
        while (c[source] + p != best)
            --source;
        cost[static_cast<size_t>(target)] = best;
        capFrom[u] = source;
    }

    // Returns the least of the n costs (never negative, so the order of the comparisons does not
    // matter), in blocks of a fixed length so that the compiler compares two at once.
    [[gnu::always_inline]] static double leastOf(const double* c, int64_t n) {
        constexpr int64_t kBlock = 8;
        double least[kBlock];
        std::fill(least, least + kBlock, kInfinity);
        int64_t j = 0;
        for (; j + kBlock <= n; j += kBlock) {
            double block[kBlock];
            for (int64_t k = 0; k < kBlock; ++k)
                block[k] = c[j + k];
            for (int64_t k = 0; k < kBlock; ++k)
                least[k] = std::min(least[k], block[k]);
        }
        double all = kInfinity;
        for (int64_t k = 0; k < kBlock; ++k)
            all = std::min(all, least[k]);
        for (; j < n; ++j)
            all = std::min(all, c[j]);
        return all;
    }

    // Lowers the cost of each sum from w to highest by the item of units w, from the highest sum
    // down, marking in took the sums it lowered, a word of 64 sums at a time.
    [[gnu::always_inline]] void lowerBelowTarget(size_t u, int64_t w, int64_t highest, double p) {
        if (highest < w) return;
        double* const c = cost.data();
        uint64_t* const marks = took.data() + u * stride;
        int64_t to = highest;
        while (to >= w) {
            const int64_t word = to / 64;
            const int64_t low = std::max(w, word * 64);
            if (low == word * 64 && to == low + 63) {
                marks[word] |= lowerWord(c + low, c + low - w, p);
                to = low - 1;
                continue;
            }
            // The marks come in from the highest sum of the word down, each shifting the earlier
            // ones up, so the lowest sum of the word ends at bit 0 and is then moved to its place.
            uint64_t mark = 0;
            for (; to >= low; --to) {
                const double reached = c[to - w] + p;
                const double own = c[to];
                const bool lower = reached < own;
                c[to] = lower ? reached : own;
                mark = (mark << 1) | static_cast<uint64_t>(lower);
            }
            marks[word] |= mark << (low % 64);
        }
    }

    // Lowers the 64 costs at to by the costs at from plus the price and returns which it lowered,
    // bit j for to[j]. The sources are copied first, as they were before the item, and the loops
    // have a fixed length so that the compiler can do several sums at once.
    // Lowers the 64 costs at to by the costs at from plus the price and returns which it lowered,
    // bit j for to[j]. The sources are read first, as they were before the item, and the loops
    // have a fixed length and no branch so that the compiler does two sums at once. The marks
    // are chosen as doubles that only carry the bits of a word (never computed with), so that the
    // choice takes the form of the costs'.
    [[gnu::always_inline]] static uint64_t lowerWord(double* to, const double* from, double p) {
        double reached[kWordSums];
        double lowered[kWordSums];
        for (int j = 0; j < kWordSums; ++j)
            reached[j] = from[j] + p;
        for (int j = 0; j < kWordSums; ++j) {
            const double bit = kBitOf[static_cast<size_t>(j)];
            lowered[j] = reached[j] < to[j] ? bit : 0.0;
        }
        for (int j = 0; j < kWordSums; ++j)
            to[j] = std::min(to[j], reached[j]);
        uint64_t mark = 0;
        for (int j = 0; j < kWordSums; ++j)
            mark |= bitCast<uint64_t>(lowered[j]);
        return mark;
    }

    // Returns the cheapest bin at the target, as counts per type: walking back from the last
    // item, an item that lowered the cost of the current sum is in it, and the sum before it is
    // where it came from.
    std::vector<int32_t> cheapestBin(const Types& types, int64_t scale) const {
        std::vector<int32_t> bin(types.value.size(), 0);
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
        return bin;
    }
};

// Returns the cheapest bin under the prices (one per type, 0 or more) and its cost: the least
// total price of items whose values reach the goal, or kInfinity and no items when none does.
// Values and goal are divided by scale and rounded up, which can only admit more bins than the
// true ones, so the cost found is never above the true cheapest cost.
// The table is the caller's, kept between rounds so that its cells are not allocated again.
std::pair<double, std::vector<int32_t>> priceCover(PricingTable& table, const Types& types,
                                                   int64_t scale, const std::vector<double>& price) {
    table.fill(types, scale, price);
    const double cheapest = table.cost[static_cast<size_t>(table.target)];
    if (cheapest >= kInfinity) return {kInfinity, std::vector<int32_t>(types.value.size(), 0)};
    return {cheapest, table.cheapestBin(types, scale)};
}

}  // namespace

std::pair<double, std::vector<int32_t>> cheapestCover(const Types& types, int64_t goal,
                                                      int64_t scale,
                                                      const std::vector<double>& price) {
    PricingTable table(types, goal, scale);
    return priceCover(table, types, scale, price);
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

namespace {

// The types rounded up to multiples of a unit: equal rounded values become one type.
struct RoundedTypes {
    Types types;
    std::vector<size_t> typeOf;  // for each exact type, its rounded one
};

// Returns the types with values rounded up to multiples of scale.
RoundedTypes roundTypes(const Types& exactTypes, int64_t scale) {
    RoundedTypes rounded;
    Types& types = rounded.types;
    rounded.typeOf.resize(exactTypes.value.size());
    for (size_t t = 0; t < exactTypes.value.size(); ++t) {
        const int64_t r = ceilDiv(exactTypes.value[t], scale) * scale;
        if (types.value.empty() || types.value.back() != r) {
            types.value.push_back(r);
            types.count.push_back(0);
        }
        types.count.back() += exactTypes.count[t];
        rounded.typeOf[t] = types.value.size() - 1;
    }
    return rounded;
}

// Returns the seed bins (counts per exact type) as counts per rounded type.
std::vector<std::vector<int32_t>> roundSeeds(const RoundedTypes& rounded,
                                             const std::vector<std::vector<int32_t>>& exactSeeds) {
    std::vector<std::vector<int32_t>> seeds;
    for (const auto& exact : exactSeeds) {
        std::vector<int32_t> seed(rounded.types.value.size(), 0);
        for (size_t t = 0; t < exact.size(); ++t)
            seed[rounded.typeOf[t]] += exact[t];
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

// Adds factor times from to to, entry by entry (the two never overlap). The blocks have a fixed
// length so that the compiler does two entries at once; each entry is computed as one alone.
void addScaled(double* to, const double* from, double factor, size_t n) {
    constexpr size_t kBlock = 8;
    size_t j = 0;
    for (; j + kBlock <= n; j += kBlock) {
        double part[kBlock];
        for (size_t k = 0; k < kBlock; ++k)
            part[k] = factor * from[j + k];
        for (size_t k = 0; k < kBlock; ++k)
            to[j + k] += part[k];
    }
    for (; j < n; ++j)
        to[j] += factor * from[j];
}

// Description: the configuration linear program of the bins, max sum of x_p subject to
// sum_p a_tp x_p <= count_t over the bins p (a_tp items of type t), by the revised simplex
// method. It starts from the slacks, takes the seed bins first and then the cheapest bin of the
// pricing table; at every price that it prices, the total price over the cheapest bin's cost is
// a valid bound (Farley), so it may stop at any round.
// Usage: BoundSimplex lp(types, goal, scale, seeds); lp.solve(rounds, enough) is the bound.
// Time: per round O(m^2) for the basis and O(units * goal / scale) for the pricing table.
class BoundSimplex {
  public:
    BoundSimplex(const Types& types, int64_t goal, int64_t scale,
                 std::vector<std::vector<int32_t>> seeds)
        : types_(types),
          scale_(scale),
          m_(types.value.size()),
          seeds_(std::move(seeds)),
          binRow_(m_, 0),
          inverse_(m_ * m_, 0.0),
          solution_(m_),
          price_(m_),
          direction_(m_),
          table_(types, goal, scale) {
        for (size_t i = 0; i < m_; ++i) {
            inverse_[i * m_ + i] = 1.0;
            solution_[i] = types_.count[i];
        }
    }

    // Returns the least bound met within the rounds, or once it is down to enough; INT64_MAX
    // when none was met. The rounds stop early once the basis reaches known: every bound of
    // the prices is at or above the program's optimum, and so at or above any solution of it.
    int64_t solve(int64_t rounds, int64_t enough, int64_t known) {
        for (int64_t round = 0; round < rounds; ++round) {
            if (known < INT64_MAX &&
                solutionValue() >= static_cast<double>(known) + kSolutionTolerance)
                break;
            computePrices();
            std::vector<double> entering;
            bool enteringIsBin = false;
            if (!chooseEntering(entering, enteringIsBin, enough)) break;
            if (!pivot(entering, enteringIsBin)) break;
        }
        return best_;
    }

  private:
    // Sets the prices (the duals) from the basis: the sum of the inverse's rows of the bins,
    // added row after row so that each price sums its terms in the order of the rows.
    void computePrices() {
        std::fill(price_.begin(), price_.end(), 0.0);
        for (size_t i = 0; i < m_; ++i) {
            if (!binRow_[i]) continue;
            addScaled(price_.data(), &inverse_[i * m_], 1.0, m_);
        }
    }

    // Returns the number of bins of the basic solution: the value of the program there.
    double solutionValue() const {
        double value = 0;
        for (size_t i = 0; i < m_; ++i)
            if (binRow_[i]) value += solution_[i];
        return value;
    }

    // Returns the cost of the bin (counts per type) at the current prices.
    double costOf(const std::vector<int32_t>& bin) const {
        double c = 0;
        for (size_t j = 0; j < m_; ++j)
            c += price_[j] * bin[j];
        return c;
    }

    // Sets the entering column: a slack with a negative price, a seed bin that pays, or the
    // cheapest bin of the pricing table when it costs less than 1. Returns false when none
    // enters: the prices are optimal, or the bound is down to enough.
    bool chooseEntering(std::vector<double>& entering, bool& enteringIsBin, int64_t enough) {
        entering.assign(m_, 0.0);
        for (size_t j = 0; j < m_; ++j)
            if (price_[j] < -kEps) {
                entering[j] = 1.0;
                enteringIsBin = false;
                return true;
            }
        std::vector<int32_t> bin;
        while (nextSeed_ < seeds_.size() && bin.empty()) {
            const auto& seed = seeds_[nextSeed_++];
            if (costOf(seed) < 1 - kEps) bin = seed;
        }
        if (bin.empty() && !cheapestPayingBin(bin, enough)) return false;
        if (bin.empty()) return false;  // no bin pays at the plain prices: they are optimal
        for (size_t j = 0; j < m_; ++j)
            entering[j] = bin[j];
        enteringIsBin = true;
        return true;
    }

    // Prices the bins at the plain prices (negatives as 0) drawn toward the best so far, then at
    // the plain prices alone, recording the bound of each; sets bin to the first cheapest bin that
    // pays at the plain prices. Returns false when the bound is down to enough. The smoothing
    // (after Wentges) matters: the plain prices of a degenerate basis leave many types free, so
    // the cheapest bin costs nothing and no bound comes out of them.
    bool cheapestPayingBin(std::vector<int32_t>& bin, int64_t enough) {
        std::vector<double> clamped(m_);
        for (size_t j = 0; j < m_; ++j)
            clamped[j] = std::max(0.0, price_[j]);
        std::vector<double> probe(m_);
        for (int attempt = 0; attempt < 2 && bin.empty(); ++attempt) {
            const double keep = attempt == 0 && !center_.empty() ? kSmoothing : 0.0;
            for (size_t j = 0; j < m_; ++j)
                probe[j] = keep * (center_.empty() ? 0.0 : center_[j]) + (1 - keep) * clamped[j];
            auto [cheapest, cover] = priceCover(table_, types_, scale_, probe);
            if (cheapest > kEps && cheapest < kInfinity) {
                recordBound(probe, cheapest);
                if (best_ <= enough) return false;
            }
            if (costOf(cover) < 1 - kEps) bin = std::move(cover);
        }
        return true;
    }

    // Records the bound of the prices probe whose cheapest bin costs cheapest, and keeps them,
    // scaled so that bin costs 1, as the center when their bound is the least so far.
    void recordBound(const std::vector<double>& probe, double cheapest) {
        double totalPrice = 0;
        for (size_t j = 0; j < m_; ++j)
            totalPrice += probe[j] * types_.count[j];
        const double value = totalPrice / cheapest;
        if (center_.empty() || value < centerValue_) {
            centerValue_ = value;
            center_ = probe;
            for (double& y : center_)
                y /= cheapest;
        }
        const double bound = std::floor(value + kFloorTolerance);
        if (bound < kLargestBound) best_ = std::min(best_, static_cast<int64_t>(bound));
    }

    // Brings the entering column into the basis in place of the row of the ratio test; returns
    // false when no row limits it.
    bool pivot(const std::vector<double>& entering, bool enteringIsBin) {
        // The entering column holds few items: the zeros add nothing to the direction (the
        // inverse stays finite), so only its other entries are multiplied, in their order.
        std::vector<size_t> held;
        for (size_t j = 0; j < m_; ++j)
            if (entering[j] != 0) held.push_back(j);
        for (size_t i = 0; i < m_; ++i) {
            double d = 0;
            for (size_t j : held)
                d += inverse_[i * m_ + j] * entering[j];
            direction_[i] = d;
        }
        size_t leave = m_;
        double ratio = 0;
        for (size_t i = 0; i < m_; ++i) {
            if (direction_[i] <= kEps) continue;
            const double r = std::max(0.0, solution_[i]) / direction_[i];
            if (leave == m_ || r < ratio - kEps ||
                (r <= ratio + kEps && direction_[i] > direction_[leave])) {
                leave = i;
                ratio = r;
            }
        }
        if (leave == m_) return false;
        eliminate(leave, ratio);
        binRow_[leave] = enteringIsBin ? 1 : 0;
        return true;
    }

    // Divides the row leave of the inverse by its pivot and clears the direction from the others.
    void eliminate(size_t leave, double ratio) {
        const double pivotValue = direction_[leave];
        for (size_t j = 0; j < m_; ++j)
            inverse_[leave * m_ + j] /= pivotValue;
        solution_[leave] = ratio;
        for (size_t i = 0; i < m_; ++i) {
            if (i == leave || direction_[i] == 0) continue;
            const double f = direction_[i];
            addScaled(&inverse_[i * m_], &inverse_[leave * m_], -f, m_);
            solution_[i] -= f * ratio;
        }
    }

    const Types& types_;  // the rounded types
    int64_t scale_;
    size_t m_;  // the rows: one per type
    std::vector<std::vector<int32_t>> seeds_;
    size_t nextSeed_ = 0;
    std::vector<char> binRow_;      // per row: its basic variable is a bin, not a slack
    std::vector<double> inverse_;   // the basis inverse, m_ by m_, row by row
    std::vector<double> solution_;  // the values of the basic variables
    std::vector<double> price_;
    std::vector<double> direction_;  // the inverse times the entering column
    std::vector<double> center_;     // the prices of the least bound, the cheapest bin at 1
    double centerValue_ = 0;
    int64_t best_ = INT64_MAX;
    PricingTable table_;
};

}  // namespace

// Returns INT64_MAX when the pricing table would be too large.
int64_t linearBound(const Types& exactTypes, int64_t goal,
                    const std::vector<std::vector<int32_t>>& exactSeeds,
                    const LinearBoundLimits& limits) {
    const int64_t scale = boundScale(exactTypes, goal, limits.maxTypes);
    const RoundedTypes rounded = roundTypes(exactTypes, scale);
    const size_t m = rounded.types.value.size();
    int64_t units = 0;
    for (int32_t c : rounded.types.count)
        units += c;
    const int64_t target = ceilDiv(goal, scale);
    if (units * target > kMaxPricingCells || m == 0) return INT64_MAX;
    // A round costs about one cell per item and sum of the pricing table and one per pair of
    // types in the basis update; long lists get fewer rounds so that the bound stays cheap.
    const int64_t perRound = static_cast<int64_t>(m * m) + units * target;
    const int64_t rounds = std::min(limits.rounds, std::max<int64_t>(1, limits.maxWork / perRound));
    BoundSimplex lp(rounded.types, goal, scale, roundSeeds(rounded, exactSeeds));
    return lp.solve(rounds, limits.enough, limits.known);
}

}  // namespace covering
