#include "search/covering/lp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

#include "search/covering/column_pricing.h"
#include "search/covering/pricing_search.h"
#include "search/covering/short_bins.h"
#include "search/covering/simplex.h"

namespace covering {

namespace {

constexpr double kEps = 1e-9;
// How far the probing prices are drawn toward the best ones so far (smoothing): the plain
// prices of a degenerate basis leave many types free, and then no bound comes out of them.
constexpr double kSmoothing = 0.7;
// The floor of the bound allows this much for the rounding of the prices' arithmetic.
constexpr double kFloorSlack = 1e-7;

// =================================================================================================
// The restricted program: the revised simplex method over the bins found so far
// =================================================================================================

// The rows of the restricted program and how each type's items count in them: one row per type
// for the exact program; one row per knot where the prices follow the values (see
// solveKnotProgram), each type's items shared between the two knots around its value.
struct Rows {
    struct Share {
        size_t row;
        double weight;
    };
    size_t count = 0;
    std::vector<std::vector<Share>> of;  // per type
};

Rows exactRows(const Types& types) {
    Rows rows;
    rows.count = types.value.size();
    for (size_t t = 0; t < rows.count; ++t)
        rows.of.push_back({{t, 1.0}});
    return rows;
}

// Returns the values of the knots, largest first: those of every (types / knots)-th type, the
// largest and the smallest among them, and each one's complement to the goal within their
// range, since a bin of two items pairs a value with its complement.
std::vector<double> knotValues(const Types& types, int64_t goal, size_t knots) {
    const size_t m = types.value.size();
    const int64_t largest = types.value.front(), smallest = types.value.back();
    std::vector<int64_t> at;
    for (size_t k = 0; k < knots; ++k) {
        const int64_t v = types.value[k * (m - 1) / std::max<size_t>(1, knots - 1)];
        at.push_back(v);
        if (goal - v > smallest && goal - v < largest) at.push_back(goal - v);
    }
    std::sort(at.begin(), at.end(), std::greater<>());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return std::vector<double>(at.begin(), at.end());
}

// Returns one row per knot; each type is shared in proportion to its distance to the two knots
// around its value, so that its price is the interpolation of theirs.
Rows knotRows(const Types& types, int64_t goal, size_t knots) {
    const std::vector<double> at = knotValues(types, goal, knots);
    Rows rows;
    rows.count = at.size();
    rows.of.resize(types.value.size());
    size_t k = 0;
    for (size_t t = 0; t < types.value.size(); ++t) {
        const double v = static_cast<double>(types.value[t]);
        while (k + 1 < at.size() && at[k + 1] >= v)
            ++k;
        if (at[k] == v || k + 1 == at.size()) {
            rows.of[t] = {{k, 1.0}};
            continue;
        }
        const double toLow = (at[k] - v) / (at[k] - at[k + 1]);
        rows.of[t] = {{k, 1 - toLow}, {k + 1, toLow}};
    }
    return rows;
}

// Returns the bin (counts per type) as a column over the rows.
std::vector<double> columnOf(const Rows& rows, const std::vector<int32_t>& bin) {
    std::vector<double> column(rows.count, 0.0);
    for (size_t t = 0; t < bin.size(); ++t)
        if (bin[t] != 0)
            for (const Rows::Share& share : rows.of[t])
                column[share.row] += share.weight * bin[t];
    return column;
}

// Returns the price of each type from the prices of the rows.
std::vector<double> typePrices(const Rows& rows, const std::vector<double>& rowPrice) {
    std::vector<double> price(rows.of.size(), 0.0);
    for (size_t t = 0; t < rows.of.size(); ++t)
        for (const Rows::Share& share : rows.of[t])
            price[t] += share.weight * rowPrice[share.row];
    return price;
}

// The exchanges of the exact program: where its rows are the types, largest first, the master
// holds beside the bins an exchange per pair of neighbouring types, one item of the larger type
// taken in place of one of the smaller, worth nothing. A bin still reaches the goal with a
// larger item in place of a smaller, so the exchanges change no optimum; but they let the
// prices of the smaller types follow those of the larger, and without them most pivots on a
// thousand types of one or two items each are degenerate: about ten times the pivots, and far
// more rounds of generation. The solution's exchanges are folded into its bins at the end
// (see levelsOf).

// max sum x_p subject to sum_p a_rp x_p + slack_r = count_r, with an explicit basis inverse;
// the exchanges, if any, are its first columns.
struct Master {
    size_t m = 0;
    std::vector<double> count;
    std::vector<std::vector<double>> columns;
    std::vector<double> worth;   // per column: 1 for a bin, 0 for an exchange
    size_t exchanges = 0;        // the first columns; the bins follow
    std::vector<int64_t> basis;  // the variable of each row: -1 - r for a slack, else a column
    std::vector<double> inverse;
    std::vector<double> solution;
    int64_t steps = 0;
    int64_t pivots = 0;

    Master(const Types& types, const Rows& rows, bool withExchanges)
        : m(rows.count), count(m, 0.0), inverse(m * m, 0.0) {
        for (size_t t = 0; t < types.value.size(); ++t)
            for (const Rows::Share& share : rows.of[t])
                count[share.row] += share.weight * types.count[t];
        for (size_t r = 0; r < m; ++r) {
            basis.push_back(-1 - static_cast<int64_t>(r));
            inverse[r * m + r] = 1.0;
        }
        solution = count;
        for (size_t r = 0; withExchanges && r + 1 < m; ++r) {
            std::vector<double> exchange(m, 0.0);
            exchange[r] = 1.0;
            exchange[r + 1] = -1.0;
            columns.push_back(std::move(exchange));
            worth.push_back(0.0);
        }
        exchanges = columns.size();
    }

    void add(std::vector<double> column) {
        columns.push_back(std::move(column));
        worth.push_back(1.0);
    }

    // Adds the bin (counts per type) as a column over the rows.
    void addBin(const Rows& rows, const std::vector<int32_t>& bin) { add(columnOf(rows, bin)); }

    int64_t stepCount() const { return steps; }
    int64_t pivotCount() const { return pivots; }

    // Returns the prices of the rows: what one more item of each is worth to the objective.
    std::vector<double> prices() const {
        std::vector<double> y(m, 0.0);
        for (size_t i = 0; i < m; ++i)
            if (basis[i] >= 0)
                for (size_t j = 0; j < m; ++j)
                    y[j] += worth[static_cast<size_t>(basis[i])] * inverse[i * m + j];
        return y;
    }

    // Returns how much a column of the given worth gains at the prices of the rows.
    static double gain(const std::vector<double>& column, double worth,
                       const std::vector<double>& y) {
        double c = 0;
        for (size_t r = 0; r < column.size(); ++r)
            c += y[r] * column[r];
        return worth - c;
    }

    // Brings the variable with the given column into the basis; false when it is unbounded.
    bool enter(int64_t variable, const std::vector<double>& column) {
        std::vector<double> direction(m, 0.0);
        for (size_t i = 0; i < m; ++i)
            for (size_t j = 0; j < m; ++j)
                if (column[j] != 0) direction[i] += inverse[i * m + j] * column[j];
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
        steps += static_cast<int64_t>(2 * m * m);
        if (leave == m) return false;
        pivot(leave, direction, ratio);
        ++pivots;
        basis[leave] = variable;
        return true;
    }

    void pivot(size_t leave, const std::vector<double>& direction, double ratio) {
        const double p = direction[leave];
        for (size_t j = 0; j < m; ++j)
            inverse[leave * m + j] /= p;
        solution[leave] = ratio;
        for (size_t i = 0; i < m; ++i) {
            if (i == leave || direction[i] == 0) continue;
            const double f = direction[i];
            for (size_t j = 0; j < m; ++j)
                inverse[i * m + j] -= f * inverse[leave * m + j];
            solution[i] -= f * ratio;
        }
    }

    // Takes one improving step over the slacks and the columns so far; false when none pays.
    bool improve() {
        const std::vector<double> y = prices();
        steps += static_cast<int64_t>(m * m);
        for (size_t r = 0; r < m; ++r)
            if (y[r] < -kEps) {
                std::vector<double> unit(m, 0.0);
                unit[r] = 1.0;
                return enter(-1 - static_cast<int64_t>(r), unit);
            }
        size_t best = columns.size();
        double bestGain = kEps;
        for (size_t c = 0; c < columns.size(); ++c) {
            const double g = gain(columns[c], worth[c], y);
            if (g > bestGain) {
                bestGain = g;
                best = c;
            }
        }
        steps += static_cast<int64_t>(columns.size() * m);
        if (best == columns.size()) return false;
        return enter(static_cast<int64_t>(best), columns[best]);
    }

    // Returns each column's value in the current solution, the exchanges first.
    std::vector<double> columnLevels() const {
        std::vector<double> level(columns.size(), 0.0);
        for (size_t i = 0; i < m; ++i)
            if (basis[i] >= 0) level[static_cast<size_t>(basis[i])] = std::max(0.0, solution[i]);
        return level;
    }
};

// The same program on the sparse simplex, for many rows: the columns kept by their nonzeros.
struct SparseMaster {
    SparseSimplex simplex;
    size_t exchanges = 0;  // the first columns of the simplex; the bins follow

    SparseMaster(const Types& types, const Rows& rows, bool withExchanges)
        : simplex(rowCounts(types, rows)) {
        for (uint32_t r = 0; withExchanges && r + 1 < rows.count; ++r)
            simplex.add(SparseColumn{{r, r + 1}, {1.0, -1.0}, 0.0});
        exchanges = simplex.columnCount();
    }

    static std::vector<double> rowCounts(const Types& types, const Rows& rows) {
        std::vector<double> count(rows.count, 0.0);
        for (size_t t = 0; t < types.value.size(); ++t)
            for (const Rows::Share& share : rows.of[t])
                count[share.row] += share.weight * types.count[t];
        return count;
    }

    // Adds the bin (counts per type) as a column over the rows, its entries those of columnOf:
    // each row's shares summed in the order of the types, the rows ascending, no zeros. A bin
    // holds a few of a thousand types, so the dense column is never built.
    void addBin(const Rows& rows, const std::vector<int32_t>& bin) {
        std::vector<std::pair<uint32_t, double>> entries;
        for (size_t t = 0; t < bin.size(); ++t) {
            if (bin[t] == 0) continue;
            for (const Rows::Share& share : rows.of[t]) {
                const auto row = static_cast<uint32_t>(share.row);
                auto at = std::find_if(entries.begin(), entries.end(),
                                       [&](const auto& entry) { return entry.first == row; });
                if (at == entries.end()) at = entries.insert(entries.end(), {row, 0.0});
                at->second += share.weight * bin[t];
            }
        }
        std::sort(entries.begin(), entries.end());
        SparseColumn sparse;
        for (const auto& [row, value] : entries)
            if (value != 0) {
                sparse.row.push_back(row);
                sparse.value.push_back(value);
            }
        simplex.add(std::move(sparse));
    }

    bool improve() { return simplex.improve(); }
    std::vector<double> prices() const { return simplex.prices(); }
    int64_t stepCount() const { return simplex.steps(); }
    int64_t pivotCount() const { return simplex.pivots(); }
    std::vector<double> columnLevels() const { return simplex.levels(); }
};

// A level this small counts as none where the exchanges are folded into the bins.
constexpr double kLevelEps = 1e-12;

// Returns a hash of a bin (counts per type) for the lookups of a solution's bins.
struct BinHash {
    size_t operator()(const std::vector<int32_t>& bin) const {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a over the counts
        for (const int32_t c : bin)
            hash = (hash ^ static_cast<uint32_t>(c)) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};

// The bins of a solution with their levels, where each bin stands among them, and per type the
// bins that hold it, in the order of the bins: on a thousand types a bin holds two to four, and
// an exchange looks only at the bins of its type.
struct Solution {
    std::vector<std::vector<int32_t>>& patterns;
    std::vector<double>& level;
    std::unordered_map<std::vector<int32_t>, size_t, BinHash> where;
    std::vector<std::vector<size_t>> holding;

    Solution(std::vector<std::vector<int32_t>>& bins, std::vector<double>& levels, size_t types)
        : patterns(bins), level(levels), holding(types) {
        for (size_t p = 0; p < patterns.size(); ++p) {
            where.try_emplace(patterns[p], p);
            noteHolders(p);
        }
    }

    void noteHolders(size_t p) {
        for (size_t t = 0; t < patterns[p].size(); ++t)
            if (patterns[p][t] != 0) holding[t].push_back(p);
    }

    // Adds the level to the bin's, a new bin where it is not among them yet.
    void add(std::vector<int32_t> bin, double share) {
        const auto [at, isNew] = where.try_emplace(bin, patterns.size());
        if (!isNew) {
            level[at->second] += share;
            return;
        }
        patterns.push_back(std::move(bin));
        level.push_back(share);
        noteHolders(patterns.size() - 1);
    }
};

// Folds the level `moved` of the exchange from type t to t + 1 into the bins: as much of the
// bins holding an item of type t + 1 takes an item of type t in its place, as a bin of its own,
// made minimal again. The items of each type in use then stay within its count; the total
// level, the program's value, does not change.
void foldExchange(const Types& types, int64_t goal, size_t t, double moved, Solution& solution) {
    std::vector<std::vector<int32_t>>& patterns = solution.patterns;
    std::vector<double>& level = solution.level;
    // The bins holding type t + 1, in their order; an exchanged bin that still holds it joins
    // them at the end, as it joins the bins.
    const std::vector<size_t>& holders = solution.holding[t + 1];
    // A bin of several items of type t + 1 gives one per unit of level moved, and the exchanged
    // bin may be one already passed: the passes go on while the exchange moves anything.
    for (bool moving = true; moving && moved > kLevelEps;) {
        moving = false;
        for (size_t i = 0; i < holders.size() && moved > kLevelEps; ++i) {
            const size_t p = holders[i];
            if (level[p] <= kLevelEps) continue;
            const double share = std::min(level[p], moved);
            std::vector<int32_t> exchanged = patterns[p];
            --exchanged[t + 1];
            ++exchanged[t];
            makeMinimal(types, goal, exchanged);
            level[p] -= share;
            moved -= share;
            solution.add(std::move(exchanged), share);
            moving = true;
        }
    }
}

// Returns the levels of the bins (the patterns) from those of the master's columns, its
// exchanges first, each exchange folded into the bins.
template <typename Master>
std::vector<double> levelsOf(const Master& master, const Types& types, int64_t goal,
                             std::vector<std::vector<int32_t>>& patterns) {
    const std::vector<double> all = master.columnLevels();
    const size_t exchanges = master.exchanges;
    std::vector<double> level(all.begin() + static_cast<std::ptrdiff_t>(exchanges), all.end());
    Solution solution(patterns, level, types.value.size());
    // From the smallest types up: the exchange into type t + 1 may rest on the one out of it.
    for (size_t t = exchanges; t-- > 0;)
        if (all[t] > kLevelEps) foldExchange(types, goal, t, all[t], solution);
    return level;
}

// Returns the bound that the prices give (Farley): with every bin costing at least cheapest,
// no plan has more bins than the total price over cheapest.
double farleyValue(const Types& types, const std::vector<double>& price, double cheapest) {
    double total = 0;
    for (size_t t = 0; t < price.size(); ++t)
        total += price[t] * types.count[t];
    return total / cheapest;
}


}  // namespace

bool knotProgramFits(const Types& types, int64_t goal, int64_t stepLimit) {
    const auto units = static_cast<int64_t>(unitsOf(types).size());
    const int64_t table = units * (goal + 1);
    return table <= kMaxProgramTable && table <= stepLimit / kProgramRoundsAtLeast;
}

bool linearProgramFits(const Types& types, int64_t goal, int64_t stepLimit) {
    if (types.value.size() > kMaxProgramTypes) return false;
    // Where the full table is too large, the branch and bound prices with a small one.
    const auto units = static_cast<int64_t>(unitsOf(types).size());
    if (units * (goal + 1) <= kMaxProgramTable) return knotProgramFits(types, goal, stepLimit);
    return searchTableSteps(types, goal) <= stepLimit / kProgramRoundsAtLeast;
}

bool largeProgramFits(const Types& types, int64_t goal, int64_t stepLimit) {
    return types.value.size() <= kMaxLargeProgramTypes && knotProgramFits(types, goal, stepLimit);
}

namespace {

// The bins of two or three items that one round of the cheap pricing enters at most.
constexpr size_t kShortBinsPerRound = 64;

// Returns the program over the rows (see solveLinearProgram); the bins found are true bins
// whatever the rows, and every bound comes from the prices of the types, so it is valid for the
// exact program too. With exchanges, the rows must be the types.
template <typename Master>
LinearProgram solveOverRows(const Types& types, int64_t goal, const Rows& rows,
                            const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                            int64_t stepLimit, const std::vector<double>& startPrices = {},
                            int64_t pricingUnit = 0, bool shortBinsFirst = false,
                            bool exchanges = false) {
    LinearProgram lp;
    if (types.value.empty() || goal < 1) return lp;
    const Pricer pricer{types, goal, unitsOf(types),
                        pricingUnit > 0 ? pricingUnit : roundedUnit(goal)};
    Master master(types, rows, exchanges);
    for (std::vector<int32_t> seed : seeds) {
        makeMinimal(types, goal, seed);
        master.addBin(rows, seed);
        lp.patterns.push_back(std::move(seed));
    }
    // The first center: prices in proportion to the values, under which every bin costs at
    // least 1 and the bound is the total over the goal.
    std::vector<double> center;
    for (const int64_t v : types.value)
        center.push_back(static_cast<double>(v) / static_cast<double>(goal));
    double centerValue = farleyValue(types, center, 1.0);
    if (startPrices.size() == types.value.size() &&
        farleyValue(types, startPrices, 1.0) < centerValue) {
        center = startPrices;
        centerValue = farleyValue(types, center, 1.0);
    }
    lp.bound = static_cast<int64_t>(std::floor(centerValue + kFloorSlack));
    int64_t steps = 0;
    const auto stepsLeft = [&] { return stepLimit - steps - master.stepCount(); };
    while (stepsLeft() > 0 && lp.bound > enough) {
        while (stepsLeft() > 0 && master.improve()) {
        }
        const std::vector<double> y = typePrices(rows, master.prices());
        if (shortBinsFirst) {
            std::vector<std::vector<int32_t>> bins =
                payingShortBins(types, goal, y, kShortBinsPerRound, steps);
            for (std::vector<int32_t>& bin : bins) {
                master.addBin(rows, bin);
                lp.patterns.push_back(std::move(bin));
            }
            if (!bins.empty()) continue;
        }
        std::vector<int32_t> entering;
        std::vector<std::vector<int32_t>> alsoEntering;
        bool outOfSteps = false;
        for (int attempt = 0; attempt < 2 && entering.empty() && !outOfSteps; ++attempt) {
            const double keep = attempt == 0 ? kSmoothing : 0.0;
            std::vector<double> probe(y.size());
            for (size_t t = 0; t < y.size(); ++t)
                probe[t] = keep * center[t] + (1 - keep) * std::max(0.0, y[t]);
            Priced priced = pricer.price(probe, y, stepsLeft(), steps);
            if (priced.cheapest > kEps && priced.cheapest < kNoBinCost) {
                const double value = farleyValue(types, probe, priced.cheapest);
                if (value < centerValue) {
                    centerValue = value;
                    center = probe;
                    for (double& c : center)
                        c /= priced.cheapest;
                }
                lp.bound = std::min(lp.bound, static_cast<int64_t>(std::floor(value + kFloorSlack)));
            }
            outOfSteps = priced.bin.empty();
            if (outOfSteps) break;
            makeMinimal(types, goal, priced.bin);
            if (gainOf(priced.bin, y) > kEps) {
                entering = std::move(priced.bin);
                for (std::vector<int32_t>& bin : priced.more) {
                    makeMinimal(types, goal, bin);
                    if (gainOf(bin, y) > kEps) alsoEntering.push_back(std::move(bin));
                }
            }
            else if (attempt == 1 && priced.exact)
                lp.finished = true;
        }
        if (entering.empty()) break;
        alsoEntering.push_back(std::move(entering));
        for (std::vector<int32_t>& bin : alsoEntering) {
            master.addBin(rows, bin);
            lp.patterns.push_back(std::move(bin));
        }
    }
    lp.level = levelsOf(master, types, goal, lp.patterns);
    lp.prices = std::move(center);
    lp.steps = steps + master.stepCount();
    lp.pivots = master.pivotCount();
    return lp;
}

}  // namespace

LinearProgram solveLinearProgram(const Types& types, int64_t goal,
                                 const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                                 int64_t stepLimit, const ProgramOptions& options) {
    const bool sparse =
        options.basis == ProgramBasis::Sparse ||
        (options.basis == ProgramBasis::BySize && types.value.size() > kMaxProgramTypes);
    // On the sparse basis the program has many rows, and its bound needs the cheapest bin at
    // the true values within a share of a bin in a thousand: the pricing is the full table.
    if (sparse)
        return solveOverRows<SparseMaster>(types, goal, exactRows(types), seeds, enough,
                                           stepLimit, options.prices, 1, true, true);
    return solveOverRows<Master>(types, goal, exactRows(types), seeds, enough, stepLimit,
                                 options.prices, 0, false, true);
}

LinearProgram solveKnotProgram(const Types& types, int64_t goal,
                               const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                               int64_t stepLimit, size_t knots) {
    return solveOverRows<Master>(types, goal, knotRows(types, goal, knots), seeds, enough,
                                 stepLimit);
}

}  // namespace covering
