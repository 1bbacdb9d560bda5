// The rounding of the most-bundles planner's linear program (a dive): the bins that the exact
// program values most are fixed, the program is solved again on the items left, and so on while
// it still values a bin. The exact search then looks for the bins still missing among the items
// that the rounding left, and the plan goes on to the repairs.
#pragma once

#include <cstdint>
#include <vector>

#include "search/covering/items.h"
#include "search/covering/lp.h"

namespace covering {

// What a dive fixes after a solve on the rest that ran out of its steps before the optimum: the
// whole parts of that solution, as after any other; only the pattern it values most; or every
// pattern it values at least a half, at least one copy each. The whole parts of a solution short
// of the optimum can cost a bin that the program's bound still held; fixing one pattern at a time
// keeps more of it open, at a solve per pattern. Fixing the halves as well rounds where a
// solution short of the optimum splits a bin between patterns, at a solve per many patterns.
enum class AfterUnfinished { FixWholeParts, FixOnePattern, FixHalves };

// Returns bins as the types of their items (as planFromTypes takes them), each reaching the
// goal and together within the types' counts, rounded from the program's solution and the
// solutions on what is left; spends about stepLimit steps in all.
std::vector<std::vector<int32_t>> diveFromProgram(const Types& types, int64_t goal,
                                                  const LinearProgram& program,
                                                  AfterUnfinished afterUnfinished,
                                                  int64_t stepLimit);

// Returns the bins (as types) with bins from the items they leave out added by the exact search
// until there are want in all, or the bins unchanged when the search finds none within
// stepLimit nodes or too many are missing.
std::vector<std::vector<int32_t>> completedByExactSearch(const Types& types, int64_t goal,
                                                         std::vector<std::vector<int32_t>> bins,
                                                         int64_t want, int64_t stepLimit);

}  // namespace covering
