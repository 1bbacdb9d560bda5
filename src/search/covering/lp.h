// The configuration linear program of the most-bundles planner over the exact values: as many
// bins as possible (max sum x_p) where each type is used at most as often as it occurs (sum_p
// a_tp x_p <= count_t), over every way p of reaching the goal. Columns come from a bounded
// knapsack over the sums up to the goal, or on goals too large for its table from a branch and
// bound, in column generation (see column_pricing.h); every set of prices yields a bound
// (Farley) whether or not the generation finishes. Where the types are too many for its dense
// basis, the same program with prices that follow the values still gives a bound. The exact
// program also holds exchanges of an item for one of the next larger value, which change no
// optimum and keep its degenerate simplex from stalling; they are folded back into the bins
// before their levels are returned. Work is a count of steps, never a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// The exact program runs on at most this many types, and only where its full knapsack table
// holds at most this many cells and a share of its steps: its basis is dense, so many types
// make every round slow, and a table of many cells makes every exact pricing slow. Where the
// table would hold more cells (goals of millions), a branch and bound prices instead.
constexpr size_t kMaxProgramTypes = 200;
constexpr int64_t kMaxProgramTable = 50'000'000;
constexpr int64_t kProgramRoundsAtLeast = 8;

// Returns whether the exact program over the types fits the steps (see kMaxProgramTypes).
bool linearProgramFits(const Types& types, int64_t goal, int64_t stepLimit);

// Beyond kMaxProgramTypes the exact program runs on a sparse basis (see simplex.h), whose
// rounds cost what the bins' nonzeros do; up to this many types, a thousand amounts of nearly
// all distinct values.
constexpr size_t kMaxLargeProgramTypes = 1200;

// Returns whether the exact program on the sparse basis fits the steps.
bool largeProgramFits(const Types& types, int64_t goal, int64_t stepLimit);

// The basis of the exact program's simplex: by the count of types (dense up to
// kMaxProgramTypes, sparse beyond), or either one.
enum class ProgramBasis { BySize, Dense, Sparse };

// How the exact program starts.
struct ProgramOptions {
    ProgramBasis basis = ProgramBasis::BySize;
    // Prices per type under which no bin costs less than 1 (as LinearProgram::prices), whose
    // bound the program starts from and draws its prices toward; empty for prices that follow
    // the values.
    std::vector<double> prices;
};

// What the exact linear program found: a bound and the bins it valued.
struct LinearProgram {
    int64_t bound = INT64_MAX;                     // no plan has more bins; INT64_MAX if none found
    bool finished = false;                         // the generation reached the optimum
    std::vector<std::vector<int32_t>> patterns;    // bins as counts per type, minimal
    std::vector<double> level;                     // each pattern's value in the last solution
    std::vector<double> prices;  // per type, of the least bound met by an exact pricing, the
                                 // cheapest bin costing 1; empty if none
    int64_t steps = 0;                             // the steps it spent
    int64_t pivots = 0;                            // the simplex's pivots among them
};

// Returns the bound of the configuration program over the types (largest first) for the goal,
// starting from the seed bins (counts per type), within about stepLimit steps (cells of the
// knapsack tables and of the basis updates); stops once the bound is down to enough. Returns
// no bound when one knapsack table would cost more than the steps.
LinearProgram solveLinearProgram(const Types& types, int64_t goal,
                                 const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                                 int64_t stepLimit, const ProgramOptions& options = {});

// Returns whether the program whose prices follow the values fits the steps: its full knapsack
// table, as for the exact program, and any number of types.
bool knotProgramFits(const Types& types, int64_t goal, int64_t stepLimit);

// Returns a bound of the same program where its types are too many for the dense basis: the
// prices of the types are restricted to a piecewise-linear function of the value, its knots at
// the values of `knots` evenly spaced types and at their complements to the goal, so that the
// restricted program has a row per knot while the pricing stays exact over the types. Every
// price it tries yields a valid bound (Farley) on the exact program, never below the exact
// program's value, and closer to it the more knots. The patterns are true bins, minimal; their
// levels are those of the restricted program.
LinearProgram solveKnotProgram(const Types& types, int64_t goal,
                               const std::vector<std::vector<int32_t>>& seeds, int64_t enough,
                               int64_t stepLimit, size_t knots);

}  // namespace covering
