// The pricing of the exact linear program's column generation: the cheapest bin reaching the
// goal at prices per type, by bounded knapsack tables over the sums up to the goal (rounded
// first, then in full), or by the branch and bound of pricing_search.h on goals too large for
// the full table. It promises a floor that no true bin's price is below, true bins only, and
// the bin at that floor when it says so. Work is a count of table cells, never a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// The cost of the cheapest bin where no bin reaches the goal.
constexpr double kNoBinCost = 1e300;

// One unit of the knapsack: a type taken `times` times at once (counts split in powers of two).
struct Unit {
    size_t type;
    int32_t times;
};

// Returns the knapsack's units of the types: each count split in powers of two.
std::vector<Unit> unitsOf(const Types& types);

// Returns the unit of the rounded knapsacks for the goal: the smallest power of two keeping
// them to a small table.
int64_t roundedUnit(int64_t goal);

// Returns whether the bin's true values reach the goal.
bool reaches(const Types& types, int64_t goal, const std::vector<int32_t>& bin);

// Drops the smallest items of the bin while it still reaches the goal.
void makeMinimal(const Types& types, int64_t goal, std::vector<int32_t>& bin);

// Returns how much a bin (counts per type) gains at the prices of the types (above 0: it pays
// to enter).
double gainOf(const std::vector<int32_t>& bin, const std::vector<double>& y);

// What one pricing found: a floor under the cost of every true bin, and true bins to enter.
struct Priced {
    double cheapest = 0;        // no true bin costs less at the prices
    std::vector<int32_t> bin;   // a true bin, the cheapest when exact; empty when out of steps
    bool exact = false;         // bin costs cheapest
    std::vector<std::vector<int32_t>> more;  // other true bins, dearer
};

// The knapsacks of one pricing, cheapest first: rounded up, whose bin is the cheapest true one
// whenever it is a true one; rounded down, whose bin is a true one and often pays; and only
// when neither settles it, the full table over every sum up to the goal.
struct Pricer {
    const Types& types;
    int64_t goal;
    std::vector<Unit> units;
    int64_t unit;  // of the rounded knapsacks

    // Returns the steps of one knapsack table with the values divided by `by`.
    int64_t cost(int64_t by) const;

    // Returns the cheapest bin at the probing prices, within stepsLeft steps (added to steps);
    // a rounded-down bin counts as found only where it gains at the simplex's prices y.
    Priced price(const std::vector<double>& probe, const std::vector<double>& y,
                 int64_t stepsLeft, int64_t& steps) const;

  private:
    Priced bySearch(const std::vector<double>& probe, Priced out, int64_t stepsLeft,
                    int64_t& steps) const;
};

}  // namespace covering
