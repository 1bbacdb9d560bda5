// The integer program over the generated patterns, handed to an external MIP solver (COIN-OR
// CBC, run as a program): writes the model and a starting plan, runs the solver with a time
// limit, and reads back its plan. Nothing of the product depends on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pattern_lp.h"

namespace mip_peer {

struct SolverOptions {
    std::string program = "cbc";  // the solver's executable
    double seconds = 60;          // its time limit
    std::string directory;        // where the model, the start and the solution are written
};

struct SolverResult {
    std::vector<Pattern> plan;  // the best plan the solver reported (empty if none)
    std::string status;         // the first word of its solution file, or why there is none
};

// Returns the solver's best plan of the integer program max the bundles over the patterns,
// started from the given plan.
SolverResult solveIntegerProgram(const ItemTypes& types, const std::vector<Pattern>& patterns,
                                 const std::vector<Pattern>& start, const SolverOptions& options);

}  // namespace mip_peer
