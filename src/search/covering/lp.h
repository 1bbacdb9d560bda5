// The configuration linear program of the most-bundles planner over the exact values: as many
// bins as possible (max sum x_p) where each type is used at most as often as it occurs (sum_p
// a_tp x_p <= count_t), over every way p of reaching the goal. Columns come from a bounded
// knapsack over the sums up to the goal (column generation); every set of prices yields a bound
// (Farley) whether or not the generation finishes. Work is a count of steps, never a time.
#pragma once

#include <cstdint>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// The exact program runs on at most this many types, and only where its full knapsack table
// holds at most this many cells and a share of its steps: its basis is dense, so many types
// make every round slow, and a table of many cells makes every exact pricing slow.
constexpr size_t kMaxProgramTypes = 200;
constexpr int64_t kMaxProgramTable = 50'000'000;
constexpr int64_t kProgramRoundsAtLeast = 8;

// Returns whether the exact program over the types fits the steps (see kMaxProgramTypes).
bool linearProgramFits(const Types& types, int64_t goal, int64_t stepLimit);

// What the exact linear program found: a bound and the bins it valued.
struct LinearProgram {
    int64_t bound = INT64_MAX;                     // no plan has more bins; INT64_MAX if none found
    bool finished = false;                         // the generation reached the optimum
    std::vector<std::vector<int32_t>> patterns;    // bins as counts per type, minimal
    std::vector<double> level;                     // each pattern's value in the last solution
    int64_t steps = 0;                             // the steps it spent
};

// Returns the bound of the configuration program over the types (largest first) for the goal,
// starting from the seed bins (counts per type), within about stepLimit steps (cells of the
// knapsack tables and of the basis updates); stops once the bound is down to enough. Returns
// no bound when one knapsack table would cost more than the steps.
LinearProgram solveLinearProgram(const Types& types, int64_t goal,
                                 const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                                 int64_t stepLimit);

}  // namespace covering
