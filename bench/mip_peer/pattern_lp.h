// The peer's pattern model of most-bundles, apart from the MIP solver it hands the integer
// program to: the list reduced to distinct amounts, the exact pricing of one bundle, the
// configuration LP solved by column generation with its Lagrangian bound, and an LP-guided
// rounding. It shares no code with the product's planner, so that it checks it independently.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mip_peer {

// The receipts that can take part, as the model sees them: distinct amounts below the goal,
// all divided by their greatest common divisor.
struct ItemTypes {
    int64_t goal = 0;              // the goal after the division, rounded up
    int64_t divisor = 1;           // the greatest common divisor of the amounts
    std::vector<int64_t> amounts;  // distinct, descending, each below the goal
    std::vector<int64_t> counts;   // receipts of each amount
};

// One bundle as a multiset of item types: (type, how many), types ascending.
using Pattern = std::vector<std::pair<int32_t, int64_t>>;

// Returns the types of the receipts below the goal (those at or above it are kept out).
ItemTypes reduceList(const std::vector<int64_t>& amounts, int64_t goal);

// Returns the sum of the pattern's amounts.
int64_t patternSum(const ItemTypes& types, const Pattern& pattern);

// Returns the pattern of least total price whose sum reaches the goal, taking at most the count
// of each type, and stores that price in cost; an empty pattern when no pattern reaches the goal.
Pattern cheapestPattern(const ItemTypes& types, const std::vector<double>& prices, double& cost);

// Returns up to most patterns whose price is below one, the cheapest first (its price in cost),
// then the cheapest found beside each type; empty when no pattern reaches the goal.
std::vector<Pattern> pricePatterns(const ItemTypes& types, const std::vector<double>& prices,
                                   size_t most, double& cost);

// Returns a plan made by filling one bundle at a time: the largest receipt left, then the
// smallest that completes the bundle, else the largest left. Takes from counts.
std::vector<Pattern> fillGreedily(const ItemTypes& types, std::vector<int64_t>& counts);

struct ColumnGenerationOptions {
    int64_t maxRounds = 20000;     // pricing rounds before the generation stops early
    size_t patternsPerRound = 30;  // patterns a pricing round may add
    // Once the bound's floor is the LP's, the rounds without progress of the LP before the
    // generation stops (degenerate LPs can otherwise add patterns for long without moving).
    int64_t stallRounds = 10;
    // Where the cheapest pattern costs less than this at the LP's prices, a round prices instead
    // at a mix: this share of the best bound's prices, the rest the LP's.
    double degenerateCost = 0.05;
    double smoothing = 0.7;
    // When the generation stops early, the bound still valid (a measuring tool's limit: the
    // product's own limits are counts of steps).
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct LpResult {
    std::vector<Pattern> patterns;  // every pattern generated, the starting ones included
    std::vector<double> values;     // the last restricted LP's value of each pattern
    double objective = 0;           // that LP's objective, a lower estimate of the LP optimum
    int64_t bound = 0;              // the floor of the best Lagrangian bound: no plan makes more
    int64_t rounds = 0;             // pricing rounds run
    bool complete = false;          // pricing found no improving pattern
};

// Returns the configuration LP (max the bundles, each type used at most its count) over the
// patterns generated from the starting ones.
LpResult solveConfigurationLp(const ItemTypes& types, std::vector<Pattern> start,
                              const ColumnGenerationOptions& options);

struct Rounding {
    std::vector<Pattern> plan;      // the bundles, valid for the counts
    std::vector<Pattern> patterns;  // the patterns generated on the way, for the integer program
};

// Returns a plan rounded from the LP (a dive): fixes the whole copies the LP values, or else the
// pattern it values most, generates and solves the LP again on what is left, and so on; the last
// rest is filled greedily.
Rounding roundFromLp(const ItemTypes& types, const LpResult& lp,
                     const ColumnGenerationOptions& options);

// Returns whether the plan takes no type beyond its count and every bundle reaches the goal.
bool isValidPlan(const ItemTypes& types, const std::vector<Pattern>& plan);

}  // namespace mip_peer
