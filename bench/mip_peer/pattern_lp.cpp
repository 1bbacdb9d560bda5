// The pattern model: reduction of the list, exact pricing by a bounded-knapsack table over the
// goal, a small primal simplex for the packing LP over the patterns, the column generation
// with its Lagrangian (Farley) bound, and the rounding that fixes what the LP values most.
#include "pattern_lp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace mip_peer {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Reduced costs and pivots below this count as zero.
constexpr double kTolerance = 1e-9;
// A bound within this of an integer above it is taken as that integer before the floor.
constexpr double kBoundSlack = 1e-6;
// The least rise of the LP's objective that counts as progress.
constexpr double kProgress = 1e-6;
// Each count is raised by a different tiny amount so that the degenerate pivots of a packing LP
// do not cycle.
constexpr double kPerturbation = 1e-7;
// Pivots per row that one solve may take before it stops where it is.
constexpr int64_t kPivotsPerRow = 50;
// Rounds of fixing and solving again before the rest is filled greedily.
constexpr int32_t kRoundingRounds = 200;

int64_t ceilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

// ---- The list and its patterns ----

ItemTypes reduceList(const std::vector<int64_t>& amounts, int64_t goal) {
    ItemTypes types;
    std::map<int64_t, int64_t, std::greater<>> counted;
    int64_t divisor = 0;
    for (int64_t amount : amounts) {
        if (amount <= 0 || amount >= goal) continue;
        ++counted[amount];
        divisor = std::gcd(divisor, amount);
    }
    types.divisor = std::max<int64_t>(divisor, 1);
    types.goal = ceilDiv(goal, types.divisor);
    for (const auto& [amount, count] : counted) {
        types.amounts.push_back(amount / types.divisor);
        types.counts.push_back(count);
    }
    return types;
}

int64_t patternSum(const ItemTypes& types, const Pattern& pattern) {
    int64_t sum = 0;
    for (const auto& [type, copies] : pattern)
        sum += types.amounts[static_cast<size_t>(type)] * copies;
    return sum;
}

bool isValidPlan(const ItemTypes& types, const std::vector<Pattern>& plan) {
    std::vector<int64_t> used(types.counts.size(), 0);
    for (const Pattern& pattern : plan) {
        if (patternSum(types, pattern) < types.goal) return false;
        for (const auto& [type, copies] : pattern)
            used[static_cast<size_t>(type)] += copies;
    }
    for (size_t t = 0; t < used.size(); ++t)
        if (used[t] > types.counts[t]) return false;
    return true;
}

// ---- Pricing ----

namespace {

// Copies of one type taken together in the 0/1 table (the counts split in powers of two).
struct Chunk {
    int32_t type;
    int64_t copies;
    int64_t weight;  // its sum, capped at the goal
    double price;
};

std::vector<Chunk> splitIntoChunks(const ItemTypes& types, const std::vector<double>& prices) {
    std::vector<Chunk> chunks;
    for (size_t t = 0; t < types.amounts.size(); ++t) {
        const int64_t amount = types.amounts[t];
        int64_t left = std::min(types.counts[t], ceilDiv(types.goal, amount));
        for (int64_t copies = 1; left > 0; copies *= 2) {
            const int64_t take = std::min(copies, left);
            chunks.push_back({static_cast<int32_t>(t), take, std::min(types.goal, take * amount),
                              static_cast<double>(take) * prices[t]});
            left -= take;
        }
    }
    return chunks;
}

// Drops receipts the pattern can do without; with prices at or above zero it costs no more.
Pattern trimToMinimal(const ItemTypes& types, const std::vector<double>& prices,
                      std::map<int32_t, int64_t> copies) {
    int64_t sum = 0;
    for (const auto& [type, n] : copies)
        sum += types.amounts[static_cast<size_t>(type)] * n;
    std::vector<int32_t> byPrice;
    for (const auto& entry : copies)
        byPrice.push_back(entry.first);
    std::sort(byPrice.begin(), byPrice.end(), [&](int32_t a, int32_t b) {
        return prices[static_cast<size_t>(a)] > prices[static_cast<size_t>(b)];
    });
    for (int32_t type : byPrice) {
        const int64_t amount = types.amounts[static_cast<size_t>(type)];
        while (copies[type] > 0 && sum - amount >= types.goal) {
            --copies[type];
            sum -= amount;
        }
    }
    Pattern pattern;
    for (const auto& [type, n] : copies)
        if (n > 0) pattern.emplace_back(type, n);
    return pattern;
}

}  // namespace

namespace {

// The bounded-knapsack table: the least price of each sum below the goal and of "at least the
// goal", with what is needed to read back the receipts of any of them.
class PricingTable {
public:
    PricingTable(const ItemTypes& types, const std::vector<double>& prices)
        : chunks_(splitIntoChunks(types, prices)),
          goal_(types.goal),
          width_(static_cast<size_t>(types.goal) + 1),
          least_(width_, kInfinity),
          taken_(chunks_.size() * width_, 0),
          goalFrom_(chunks_.size(), -1) {
        least_[0] = 0;
        for (size_t i = 0; i < chunks_.size(); ++i)
            addChunk(i);
    }

    double least(int64_t sum) const { return least_[static_cast<size_t>(sum)]; }

    // Returns the receipts of the cheapest set of exactly this sum (the goal: at least it).
    std::map<int32_t, int64_t> readBack(int64_t sum) const {
        std::map<int32_t, int64_t> copies;
        for (size_t i = chunks_.size(); i-- > 0;) {
            if (!taken_[i * width_ + static_cast<size_t>(sum)]) continue;
            copies[chunks_[i].type] += chunks_[i].copies;
            sum = sum == goal_ ? goalFrom_[i] : sum - chunks_[i].weight;
        }
        return copies;
    }

private:
    // The 0/1 step: sums run downwards so that each chunk is taken at most once.
    void addChunk(size_t i) {
        const Chunk& chunk = chunks_[i];
        uint8_t* row = &taken_[i * width_];
        for (int64_t s = goal_; s >= 0; --s) {
            const double before = least_[static_cast<size_t>(s)];
            if (before == kInfinity) continue;
            const int64_t next = std::min(goal_, s + chunk.weight);
            const double value = before + chunk.price;
            if (value < least_[static_cast<size_t>(next)]) {
                least_[static_cast<size_t>(next)] = value;
                row[next] = 1;
                if (next == goal_) goalFrom_[i] = s;
            }
        }
    }

    std::vector<Chunk> chunks_;
    int64_t goal_;
    size_t width_;
    std::vector<double> least_;      // per sum, the goal meaning "at least the goal"
    std::vector<uint8_t> taken_;     // taken_[i * width_ + s]: chunk i lowered the price of s
    std::vector<int64_t> goalFrom_;  // where chunk i's last lowering of the goal's price came from
};

double priceOf(const Pattern& pattern, const std::vector<double>& prices) {
    double cost = 0;
    for (const auto& [type, n] : pattern)
        cost += prices[static_cast<size_t>(type)] * static_cast<double>(n);
    return cost;
}

}  // namespace

std::vector<Pattern> pricePatterns(const ItemTypes& types, const std::vector<double>& prices,
                                   size_t most, double& cost) {
    const PricingTable table(types, prices);
    cost = table.least(types.goal);
    if (cost == kInfinity) return {};
    std::vector<Pattern> patterns{trimToMinimal(types, prices, table.readBack(types.goal))};
    cost = priceOf(patterns[0], prices);
    // The cheapest set of at least goal - a, beside each receipt a: cheap patterns that hold a.
    std::vector<int64_t> cheapestFrom(static_cast<size_t>(types.goal) + 1);
    cheapestFrom[static_cast<size_t>(types.goal)] = types.goal;
    for (int64_t s = types.goal; s-- > 0;)
        cheapestFrom[static_cast<size_t>(s)] =
            table.least(s) < table.least(cheapestFrom[static_cast<size_t>(s + 1)])
                ? s : cheapestFrom[static_cast<size_t>(s + 1)];
    std::vector<std::pair<double, size_t>> byCost;
    for (size_t t = 0; t < types.amounts.size(); ++t) {
        const int64_t from = cheapestFrom[static_cast<size_t>(types.goal - types.amounts[t])];
        byCost.emplace_back(table.least(from) + prices[t], t);
    }
    std::sort(byCost.begin(), byCost.end());
    for (const auto& [price, t] : byCost) {
        if (patterns.size() >= most || price >= 1.0 - kTolerance) break;
        auto copies = table.readBack(cheapestFrom[static_cast<size_t>(types.goal - types.amounts[t])]);
        if (++copies[static_cast<int32_t>(t)] > types.counts[t]) continue;
        Pattern pattern = trimToMinimal(types, prices, copies);
        if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
            patterns.push_back(std::move(pattern));
    }
    return patterns;
}

Pattern cheapestPattern(const ItemTypes& types, const std::vector<double>& prices, double& cost) {
    std::vector<Pattern> patterns = pricePatterns(types, prices, 1, cost);
    return patterns.empty() ? Pattern{} : patterns[0];
}

std::vector<Pattern> fillGreedily(const ItemTypes& types, std::vector<int64_t>& counts) {
    std::vector<Pattern> plan;
    int64_t total = 0;
    for (size_t t = 0; t < counts.size(); ++t)
        total += counts[t] * types.amounts[t];
    while (total >= types.goal) {
        std::map<int32_t, int64_t> copies;
        int64_t sum = 0;
        while (sum < types.goal) {
            // Types run from the largest amount down: the last that still completes the
            // bundle is the smallest that does.
            int64_t completing = -1, largest = -1;
            for (size_t t = 0; t < counts.size(); ++t) {
                if (counts[t] == 0) continue;
                if (largest < 0) largest = static_cast<int64_t>(t);
                if (sum > 0 && sum + types.amounts[t] >= types.goal)
                    completing = static_cast<int64_t>(t);
            }
            const int64_t chosen = completing >= 0 ? completing : largest;
            --counts[static_cast<size_t>(chosen)];
            ++copies[static_cast<int32_t>(chosen)];
            sum += types.amounts[static_cast<size_t>(chosen)];
            total -= types.amounts[static_cast<size_t>(chosen)];
        }
        plan.emplace_back(copies.begin(), copies.end());
    }
    return plan;
}

// ---- The packing LP ----

namespace {

// max the sum of x over the columns, A x <= rhs, x >= 0, by the primal simplex from the slack
// basis (always feasible for a packing LP), with the basis inverse kept dense.
class PackingLp {
public:
    explicit PackingLp(std::vector<double> rhs)
        : rows_(rhs.size()), inverse_(rows_ * rows_, 0.0), basic_(rhs), slackBasic_(rows_, true) {
        for (size_t r = 0; r < rows_; ++r) {
            inverse_[r * rows_ + r] = 1.0;
            basis_.push_back(-static_cast<int64_t>(r) - 1);
        }
    }

    void addColumn(const Pattern& pattern) {
        columns_.push_back(pattern);
        columnBasic_.push_back(false);
    }

    // Pivots until no column improves the objective or the pivots run out.
    void solve() {
        const auto limit = kPivotsPerRow * static_cast<int64_t>(rows_ + 1);
        std::vector<double> y = duals();
        for (int64_t pivots = 0; pivots < limit; ++pivots) {
            // The prices move with each pivot; now and then they are taken afresh from the
            // inverse so that rounding errors do not add up.
            if (pivots % kFreshPrices == kFreshPrices - 1) y = duals();
            double gain = 0;
            const int64_t entering = chooseEntering(y, gain);
            if (entering == kNone) return;
            const std::vector<double> w = direction(entering);
            const int64_t row = chooseLeaving(w);
            if (row == kNone) return;  // unbounded cannot happen with positive counts
            pivot(static_cast<size_t>(row), w, entering);
            const double* newRow = &inverse_[static_cast<size_t>(row) * rows_];
            for (size_t i = 0; i < rows_; ++i)
                y[i] += gain * newRow[i];
        }
    }

    // Returns the row prices: the objective's coefficients of the basis times its inverse.
    std::vector<double> duals() const {
        std::vector<double> y(rows_, 0.0);
        for (size_t k = 0; k < rows_; ++k) {
            if (basis_[k] < 0) continue;
            const double* row = &inverse_[k * rows_];
            for (size_t i = 0; i < rows_; ++i)
                y[i] += row[i];
        }
        return y;
    }

    // Returns each column's value in the basic solution.
    std::vector<double> values() const {
        std::vector<double> x(columns_.size(), 0.0);
        for (size_t k = 0; k < rows_; ++k)
            if (basis_[k] >= 0) x[static_cast<size_t>(basis_[k])] = std::max(0.0, basic_[k]);
        return x;
    }

    double objective() const {
        double sum = 0;
        for (size_t k = 0; k < rows_; ++k)
            if (basis_[k] >= 0) sum += std::max(0.0, basic_[k]);
        return sum;
    }

private:
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kFreshPrices = 100;

    // Columns are 0.. and the slack of row r is -(r + 1).
    int64_t chooseEntering(const std::vector<double>& y, double& bestGain) const {
        int64_t best = kNone;
        bestGain = kTolerance;
        for (size_t j = 0; j < columns_.size(); ++j) {
            if (columnBasic_[j]) continue;
            double gain = 1.0;
            for (const auto& [type, copies] : columns_[j])
                gain -= y[static_cast<size_t>(type)] * static_cast<double>(copies);
            if (gain > bestGain) bestGain = gain, best = static_cast<int64_t>(j);
        }
        for (size_t r = 0; r < rows_; ++r)
            if (!slackBasic_[r] && -y[r] > bestGain)
                bestGain = -y[r], best = -static_cast<int64_t>(r) - 1;
        return best;
    }

    // Returns the basis inverse times the entering column.
    std::vector<double> direction(int64_t entering) const {
        std::vector<double> w(rows_, 0.0);
        for (size_t k = 0; k < rows_; ++k) {
            const double* row = &inverse_[k * rows_];
            if (entering < 0) {
                w[k] = row[static_cast<size_t>(-entering - 1)];
                continue;
            }
            for (const auto& [type, copies] : columns_[static_cast<size_t>(entering)])
                w[k] += row[static_cast<size_t>(type)] * static_cast<double>(copies);
        }
        return w;
    }

    // The ratio test; among ties the largest pivot, for stability.
    int64_t chooseLeaving(const std::vector<double>& w) const {
        int64_t best = kNone;
        double bestRatio = kInfinity, bestPivot = 0;
        for (size_t k = 0; k < rows_; ++k) {
            if (w[k] <= kTolerance) continue;
            const double ratio = std::max(0.0, basic_[k]) / w[k];
            if (ratio < bestRatio - 1e-12 || (ratio <= bestRatio + 1e-12 && w[k] > bestPivot)) {
                bestRatio = ratio, bestPivot = w[k], best = static_cast<int64_t>(k);
            }
        }
        return best;
    }

    void pivot(size_t row, const std::vector<double>& w, int64_t entering) {
        double* pivotRow = &inverse_[row * rows_];
        const double scale = 1.0 / w[row];
        for (size_t i = 0; i < rows_; ++i)
            pivotRow[i] *= scale;
        basic_[row] *= scale;
        for (size_t k = 0; k < rows_; ++k) {
            if (k == row || w[k] == 0.0) continue;
            double* other = &inverse_[k * rows_];
            const double factor = w[k];
            for (size_t i = 0; i < rows_; ++i)
                other[i] -= factor * pivotRow[i];
            basic_[k] -= factor * basic_[row];
        }
        markBasic(basis_[row], false);
        markBasic(entering, true);
        basis_[row] = entering;
    }

    void markBasic(int64_t variable, bool basic) {
        if (variable >= 0)
            columnBasic_[static_cast<size_t>(variable)] = basic;
        else
            slackBasic_[static_cast<size_t>(-variable - 1)] = basic;
    }

    size_t rows_;
    std::vector<double> inverse_;        // the basis inverse, row by row
    std::vector<double> basic_;          // the basic variables' values, per row
    std::vector<int64_t> basis_;         // the basic variable of each row
    std::vector<bool> slackBasic_;       // whether each row's slack is basic
    std::vector<Pattern> columns_;
    std::vector<bool> columnBasic_;
};

std::vector<double> perturbed(const std::vector<int64_t>& counts) {
    std::vector<double> rhs;
    for (size_t t = 0; t < counts.size(); ++t)
        rhs.push_back(static_cast<double>(counts[t]) +
                      kPerturbation * static_cast<double>(1 + t % 13));
    return rhs;
}

bool fits(const Pattern& pattern, const std::vector<int64_t>& counts, int64_t times) {
    for (const auto& [type, copies] : pattern)
        if (copies * times > counts[static_cast<size_t>(type)]) return false;
    return true;
}

void take(const Pattern& pattern, std::vector<int64_t>& counts, int64_t times) {
    for (const auto& [type, copies] : pattern)
        counts[static_cast<size_t>(type)] -= copies * times;
}

// Fixes as many copies of the pattern as fit, up to times; returns whether it fixed any.
bool fixCopies(const Pattern& pattern, int64_t times, std::vector<int64_t>& left,
               std::vector<Pattern>& plan) {
    while (times > 0 && !fits(pattern, left, times))
        --times;
    if (times <= 0) return false;
    take(pattern, left, times);
    plan.insert(plan.end(), static_cast<size_t>(times), pattern);
    return true;
}

// The receipts left during the rounding, as types of their own: only those with receipts left.
struct Rest {
    ItemTypes types;
    std::vector<int32_t> original;  // each rest type's index among all types
    std::vector<int32_t> index;     // each type's index among the rest, or -1
};

Rest restOf(const ItemTypes& types, const std::vector<int64_t>& left) {
    Rest rest;
    rest.types.goal = types.goal;
    rest.types.divisor = types.divisor;
    rest.index.assign(left.size(), -1);
    for (size_t t = 0; t < left.size(); ++t) {
        if (left[t] == 0) continue;
        rest.index[t] = static_cast<int32_t>(rest.original.size());
        rest.original.push_back(static_cast<int32_t>(t));
        rest.types.amounts.push_back(types.amounts[t]);
        rest.types.counts.push_back(left[t]);
    }
    return rest;
}

Pattern renumbered(const Pattern& pattern, const std::vector<int32_t>& to) {
    Pattern result;
    for (const auto& [type, copies] : pattern)
        result.emplace_back(to[static_cast<size_t>(type)], copies);
    return result;
}

}  // namespace

// ---- Column generation ----

namespace {

// One pricing at the given prices: the patterns found and the Lagrangian bound they give.
struct Pricing {
    std::vector<Pattern> patterns;
    double cost = 0;                                         // the cheapest pattern's price
    double bound = std::numeric_limits<double>::infinity();  // the prices' Lagrangian bound
};

Pricing priceAt(const ItemTypes& types, const std::vector<double>& prices, size_t most) {
    Pricing pricing;
    pricing.patterns = pricePatterns(types, prices, most, pricing.cost);
    double weighted = 0;
    for (size_t t = 0; t < prices.size(); ++t)
        weighted += prices[t] * static_cast<double>(types.counts[t]);
    // The prices over the cheapest pattern's price are a feasible dual: the Lagrangian bound.
    if (pricing.cost > kTolerance) pricing.bound = weighted / pricing.cost;
    return pricing;
}

bool improves(const Pattern& pattern, const std::vector<double>& prices) {
    double cost = 0;
    for (const auto& [type, copies] : pattern)
        cost += prices[static_cast<size_t>(type)] * static_cast<double>(copies);
    return cost < 1.0 - kTolerance;
}

}  // namespace

LpResult solveConfigurationLp(const ItemTypes& types, std::vector<Pattern> start,
                              const ColumnGenerationOptions& options) {
    LpResult result;
    int64_t total = 0;
    for (size_t t = 0; t < types.counts.size(); ++t)
        total += types.counts[t] * types.amounts[t];
    result.bound = total / types.goal;
    if (types.counts.empty()) return result;
    PackingLp lp(perturbed(types.counts));
    std::set<Pattern> known;
    for (Pattern& pattern : start)
        if (known.insert(pattern).second) {
            lp.addColumn(pattern);
            result.patterns.push_back(std::move(pattern));
        }
    // The prices of the best bound so far, first those of the total (each amount over the goal).
    // Pricing between them and the LP's own prices keeps a degenerate LP's zero prices from
    // generating patterns that do not move it.
    std::vector<double> center;
    for (int64_t amount : types.amounts)
        center.push_back(static_cast<double>(amount) / static_cast<double>(types.goal));
    double bestBound = static_cast<double>(total) / static_cast<double>(types.goal);
    double best = -1;
    int64_t lastProgress = 0;
    for (; result.rounds < options.maxRounds; ++result.rounds) {
        lp.solve();
        result.objective = lp.objective();
        if (result.objective > best + kProgress) best = result.objective, lastProgress = result.rounds;
        std::vector<double> y = lp.duals();
        for (double& price : y)
            price = std::max(0.0, price);
        Pricing pricing = priceAt(types, y, options.patternsPerRound);
        if (pricing.patterns.empty()) break;  // no pattern reaches the goal
        if (pricing.cost >= 1.0 - kTolerance) result.complete = true;
        if (pricing.bound < bestBound) bestBound = pricing.bound, center = y;
        if (!result.complete && pricing.cost < options.degenerateCost) {
            // Prices near zero come from a degenerate basis, and their patterns hardly move the
            // LP: price between them and those of the best bound instead.
            std::vector<double> smoothed(y.size());
            for (size_t t = 0; t < y.size(); ++t)
                smoothed[t] = options.smoothing * center[t] + (1 - options.smoothing) * y[t];
            Pricing between = priceAt(types, smoothed, options.patternsPerRound);
            if (between.bound < bestBound) bestBound = between.bound, center = smoothed;
            std::erase_if(between.patterns, [&](const Pattern& p) { return !improves(p, y); });
            if (!between.patterns.empty()) pricing.patterns = std::move(between.patterns);
        }
        result.bound = std::min(result.bound,
                                static_cast<int64_t>(std::floor(bestBound + kBoundSlack)));
        if (result.complete) break;
        const auto reached = static_cast<int64_t>(std::floor(result.objective + kBoundSlack));
        if (result.bound <= reached && result.rounds - lastProgress >= options.stallRounds) break;
        if (std::chrono::steady_clock::now() > options.deadline) break;
        bool added = false;
        for (Pattern& pattern : pricing.patterns)
            if (improves(pattern, y) && known.insert(pattern).second) {
                lp.addColumn(pattern);
                result.patterns.push_back(std::move(pattern));
                added = true;
            }
        if (!added) break;  // the prices no longer move: numerical stall
    }
    result.values = lp.values();
    return result;
}

// ---- Rounding ----

Rounding roundFromLp(const ItemTypes& types, const LpResult& lp,
                     const ColumnGenerationOptions& options) {
    Rounding rounding;
    std::vector<int64_t> left = types.counts;
    std::vector<Pattern> patterns = lp.patterns;
    std::vector<double> values = lp.values;
    for (int32_t round = 0; round < kRoundingRounds; ++round) {
        std::vector<size_t> order(patterns.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return values[a] > values[b];
        });
        bool fixed = false;
        for (size_t j : order) {
            const auto whole = static_cast<int64_t>(std::floor(values[j] + kBoundSlack));
            fixed |= fixCopies(patterns[j], whole, left, rounding.plan);
        }
        // Nothing reaches one: fix the one valued most.
        for (size_t k = 0; !fixed && k < order.size(); ++k)
            if (values[order[k]] > kBoundSlack)
                fixed = fixCopies(patterns[order[k]], 1, left, rounding.plan);
        if (!fixed) break;
        // The LP again on what is left, with patterns generated for it.
        const Rest rest = restOf(types, left);
        std::vector<Pattern> start;
        for (const Pattern& pattern : patterns)
            if (fits(pattern, left, 1)) start.push_back(renumbered(pattern, rest.index));
        const LpResult again = solveConfigurationLp(rest.types, std::move(start), options);
        if (again.objective < 1.0 - kTolerance) break;
        patterns.clear();
        for (const Pattern& pattern : again.patterns) {
            patterns.push_back(renumbered(pattern, rest.original));
            rounding.patterns.push_back(patterns.back());
        }
        values = again.values;
    }
    std::vector<Pattern> filled = fillGreedily(types, left);
    rounding.plan.insert(rounding.plan.end(), filled.begin(), filled.end());
    rounding.patterns.insert(rounding.patterns.end(), filled.begin(), filled.end());
    return rounding;
}

}  // namespace mip_peer
