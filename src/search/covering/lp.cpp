#include "search/covering/lp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace covering {

namespace {

constexpr double kEps = 1e-9;
constexpr double kInfinity = 1e300;
// How far the probing prices are drawn toward the best ones so far (smoothing): the plain
// prices of a degenerate basis leave many types free, and then no bound comes out of them.
constexpr double kSmoothing = 0.7;
// The floor of the bound allows this much for the rounding of the prices' arithmetic.
constexpr double kFloorSlack = 1e-7;

// =================================================================================================
// The cheapest bin under prices: a bounded knapsack over the sums up to the goal
// =================================================================================================

// One unit of the knapsack: a type taken `times` times at once (counts split in powers of two).
struct Unit {
    size_t type;
    int32_t times;
};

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

// How the knapsack sees the values: divided by a unit and rounded up (a bound: it admits every
// true bin and more) or rounded down (a heuristic: every bin it finds is a true one).
struct Rounding {
    int64_t unit = 1;
    bool up = true;
};

// The unit of the rounded knapsacks: the smallest power of two keeping them to this many sums.
constexpr int64_t kMaxRoundedSums = 1250;

int64_t roundedUnit(int64_t goal) {
    int64_t unit = 1;
    while (ceilDiv(goal, unit) > kMaxRoundedSums)
        unit *= 2;
    return unit;
}

// Returns the least total price of a bin reaching the goal with the values as rounded, and that
// bin as counts per type.
std::pair<double, std::vector<int32_t>> cheapestBin(const Types& types, int64_t goal,
                                                    const std::vector<Unit>& units,
                                                    const std::vector<double>& price,
                                                    Rounding rounding) {
    const auto weightOf = [&](const Unit& unit) {
        const int64_t v = types.value[unit.type];
        return (rounding.up ? ceilDiv(v, rounding.unit) : v / rounding.unit) * unit.times;
    };
    goal = ceilDiv(goal, rounding.unit);
    const size_t sums = static_cast<size_t>(goal) + 1;
    const size_t stride = (sums + 63) / 64;
    std::vector<double> cost(sums, kInfinity);
    // took: the unit lowered the cost of a sum below the goal; capFrom: the sum from which the
    // unit last lowered the cost of the goal itself, or -1.
    std::vector<uint64_t> took(units.size() * stride, 0);
    std::vector<int64_t> capFrom(units.size(), -1);
    cost[0] = 0;
    int64_t top = 0;
    for (size_t u = 0; u < units.size(); ++u) {
        const int64_t w = weightOf(units[u]);
        if (w == 0) continue;
        const double p = price[units[u].type] * units[u].times;
        for (int64_t s = std::min(top, goal - 1); s >= 0; --s) {
            const double c = cost[static_cast<size_t>(s)] + p;
            const int64_t to = std::min(goal, s + w);
            if (c >= cost[static_cast<size_t>(to)]) continue;
            cost[static_cast<size_t>(to)] = c;
            if (to == goal)
                capFrom[u] = s;
            else
                took[u * stride + static_cast<size_t>(to) / 64] |= uint64_t{1} << (to % 64);
        }
        top = std::min(goal, top + w);
    }
    std::vector<int32_t> bin(types.value.size(), 0);
    if (cost[static_cast<size_t>(goal)] >= kInfinity) return {kInfinity, bin};
    int64_t s = goal;
    for (size_t u = units.size(); u-- > 0 && s > 0;) {
        if (s == goal) {
            if (capFrom[u] < 0) continue;
            s = capFrom[u];
        } else {
            if (!((took[u * stride + static_cast<size_t>(s) / 64] >> (s % 64)) & 1)) continue;
            s -= weightOf(units[u]);
        }
        bin[units[u].type] += units[u].times;
    }
    return {cost[static_cast<size_t>(goal)], bin};
}

// Returns whether the bin's true values reach the goal.
bool reaches(const Types& types, int64_t goal, const std::vector<int32_t>& bin) {
    int64_t sum = 0;
    for (size_t t = 0; t < bin.size(); ++t)
        sum += types.value[t] * bin[t];
    return sum >= goal;
}

// Drops the smallest items of the bin while it still reaches the goal.
void makeMinimal(const Types& types, int64_t goal, std::vector<int32_t>& bin) {
    int64_t sum = 0;
    for (size_t t = 0; t < bin.size(); ++t)
        sum += types.value[t] * bin[t];
    for (size_t t = bin.size(); t-- > 0;)
        while (bin[t] > 0 && sum - types.value[t] >= goal) {
            --bin[t];
            sum -= types.value[t];
        }
}

// =================================================================================================
// The restricted program: the revised simplex method over the bins found so far
// =================================================================================================

// max sum x_p subject to sum_p a_tp x_p + slack_t = count_t, with an explicit basis inverse.
struct Master {
    size_t m = 0;
    std::vector<double> count;
    std::vector<std::vector<int32_t>> columns;
    std::vector<int64_t> basis;  // the variable of each row: -1 - t for a slack, else a column
    std::vector<double> inverse;
    std::vector<double> solution;
    int64_t steps = 0;

    explicit Master(const Types& types) : m(types.value.size()), inverse(m * m, 0.0) {
        for (size_t t = 0; t < m; ++t) {
            count.push_back(types.count[t]);
            basis.push_back(-1 - static_cast<int64_t>(t));
            inverse[t * m + t] = 1.0;
            solution.push_back(types.count[t]);
        }
    }

    // Returns the prices of the types: what one more item of each is worth to the objective.
    std::vector<double> prices() const {
        std::vector<double> y(m, 0.0);
        for (size_t i = 0; i < m; ++i)
            if (basis[i] >= 0)
                for (size_t j = 0; j < m; ++j)
                    y[j] += inverse[i * m + j];
        return y;
    }

    // Returns how much a column gains at the prices (above 0: it pays to enter).
    static double gain(const std::vector<int32_t>& column, const std::vector<double>& y) {
        double c = 0;
        for (size_t t = 0; t < column.size(); ++t)
            c += y[t] * column[t];
        return 1 - c;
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
        for (size_t t = 0; t < m; ++t)
            if (y[t] < -kEps) {
                std::vector<double> unit(m, 0.0);
                unit[t] = 1.0;
                return enter(-1 - static_cast<int64_t>(t), unit);
            }
        size_t best = columns.size();
        double bestGain = kEps;
        for (size_t c = 0; c < columns.size(); ++c) {
            const double g = gain(columns[c], y);
            if (g > bestGain) {
                bestGain = g;
                best = c;
            }
        }
        steps += static_cast<int64_t>(columns.size() * m);
        if (best == columns.size()) return false;
        return enter(static_cast<int64_t>(best), asColumn(columns[best]));
    }

    std::vector<double> asColumn(const std::vector<int32_t>& bin) const {
        return std::vector<double>(bin.begin(), bin.end());
    }

    // Returns each column's value in the current solution.
    std::vector<double> levels() const {
        std::vector<double> level(columns.size(), 0.0);
        for (size_t i = 0; i < m; ++i)
            if (basis[i] >= 0) level[static_cast<size_t>(basis[i])] = std::max(0.0, solution[i]);
        return level;
    }
};

// Returns the bound that the prices give (Farley): with every bin costing at least cheapest,
// no plan has more bins than the total price over cheapest.
double farleyValue(const Types& types, const std::vector<double>& price, double cheapest) {
    double total = 0;
    for (size_t t = 0; t < price.size(); ++t)
        total += price[t] * types.count[t];
    return total / cheapest;
}

// What one pricing found: a floor under the cost of every true bin, and a true bin to enter.
struct Priced {
    double cheapest = 0;        // no true bin costs less at the prices
    std::vector<int32_t> bin;   // a true bin, the cheapest when exact; empty when out of steps
    bool exact = false;         // bin costs cheapest
};

// The knapsacks of one pricing, cheapest first: rounded up, whose bin is the cheapest true one
// whenever it is a true one; rounded down, whose bin is a true one and often pays; and only
// when neither settles it, the full table over every sum up to the goal.
struct Pricer {
    const Types& types;
    int64_t goal;
    std::vector<Unit> units;
    int64_t unit;  // of the rounded knapsacks

    int64_t cost(int64_t by) const {
        return static_cast<int64_t>(units.size()) * (ceilDiv(goal, by) + 1);
    }

    Priced price(const std::vector<double>& probe, const std::vector<double>& y,
                 int64_t stepsLeft, int64_t& steps) const {
        Priced out;
        if (cost(unit) > stepsLeft) return out;
        auto [low, upBin] = cheapestBin(types, goal, units, probe, {unit, true});
        steps += cost(unit);
        out.cheapest = low;
        if (low >= kInfinity) return out;
        if (unit == 1 || reaches(types, goal, upBin)) {
            out.bin = std::move(upBin);
            out.exact = true;
            return out;
        }
        if (cost(unit) <= stepsLeft - cost(unit)) {
            auto [high, downBin] = cheapestBin(types, goal, units, probe, {unit, false});
            steps += cost(unit);
            if (high < kInfinity && Master::gain(downBin, y) > kEps) {
                out.bin = std::move(downBin);
                return out;
            }
        }
        if (cost(1) > stepsLeft - 2 * cost(unit)) return out;
        auto [exactCost, exactBin] = cheapestBin(types, goal, units, probe, {1, true});
        steps += cost(1);
        out.cheapest = exactCost;
        out.bin = std::move(exactBin);
        out.exact = true;
        return out;
    }
};

}  // namespace

bool linearProgramFits(const Types& types, int64_t goal, int64_t stepLimit) {
    if (types.value.size() > kMaxProgramTypes) return false;
    const auto units = static_cast<int64_t>(unitsOf(types).size());
    const int64_t table = units * (goal + 1);
    return table <= kMaxProgramTable && table <= stepLimit / kProgramRoundsAtLeast;
}

LinearProgram solveLinearProgram(const Types& types, int64_t goal,
                                 const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                                 int64_t stepLimit) {
    LinearProgram lp;
    if (types.value.empty() || goal < 1) return lp;
    const Pricer pricer{types, goal, unitsOf(types), roundedUnit(goal)};
    Master master(types);
    for (std::vector<int32_t> seed : seeds) {
        makeMinimal(types, goal, seed);
        master.columns.push_back(std::move(seed));
    }
    // The first center: prices in proportion to the values, under which every bin costs at
    // least 1 and the bound is the total over the goal.
    std::vector<double> center;
    for (const int64_t v : types.value)
        center.push_back(static_cast<double>(v) / static_cast<double>(goal));
    double centerValue = farleyValue(types, center, 1.0);
    lp.bound = static_cast<int64_t>(std::floor(centerValue + kFloorSlack));
    int64_t steps = 0;
    const auto stepsLeft = [&] { return stepLimit - steps - master.steps; };
    while (stepsLeft() > 0 && lp.bound > enough) {
        while (stepsLeft() > 0 && master.improve()) {
        }
        const std::vector<double> y = master.prices();
        std::vector<int32_t> entering;
        bool outOfSteps = false;
        for (int attempt = 0; attempt < 2 && entering.empty() && !outOfSteps; ++attempt) {
            const double keep = attempt == 0 ? kSmoothing : 0.0;
            std::vector<double> probe(y.size());
            for (size_t t = 0; t < y.size(); ++t)
                probe[t] = keep * center[t] + (1 - keep) * std::max(0.0, y[t]);
            Priced priced = pricer.price(probe, y, stepsLeft(), steps);
            if (priced.cheapest > kEps && priced.cheapest < kInfinity) {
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
            if (Master::gain(priced.bin, y) > kEps)
                entering = std::move(priced.bin);
            else if (attempt == 1 && priced.exact)
                lp.finished = true;
        }
        if (entering.empty()) break;
        master.columns.push_back(std::move(entering));
    }
    lp.patterns = master.columns;
    lp.level = master.levels();
    lp.steps = steps + master.steps;
    return lp;
}

}  // namespace covering
