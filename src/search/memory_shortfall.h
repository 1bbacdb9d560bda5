// The search within the memory it may take: the fast search where its sums fit the budget, else
// the enumeration for as long as a user would wait, and otherwise a MemoryShortfall that says
// how much the search needed and how much it had, in place of an enumeration that would not end
// in a lifetime or an allocation failure without a word of why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "search/enumeration.h"
#include "search/memory_budget.h"
#include "search/short_enumeration.h"

// Where the fast search's sums do not fit, the enumeration goes through at most about this many
// candidate steps (passes times candidates, some seconds of work) before it gives up. Many
// lists meet the goal exactly within the first passes; the others would take years.
constexpr int64_t kEnumerationStepLimit = int64_t{1} << 29;

// Thrown by searchWithinMemory when the search cannot run in the memory it has; what() is the
// line that tells the user so.
struct MemoryShortfall : std::runtime_error {
    size_t neededBytes;     // the least that the search would take
    size_t availableBytes;  // what it had: its budget, or what was free when an allocation failed
    MemoryShortfall(size_t needed, size_t available);
};

// Returns the line for a shortfall, for example "not enough memory: the search needs 612 MB and
// has 301 MB" (MB of 2^20 bytes, the need rounded up and what it had rounded down).
std::string memoryShortfallMessage(size_t neededBytes, size_t availableBytes);

// Returns the least budget in bytes within which the fast search answers, or 0 when it declines
// whatever the memory (an amount not below the target, say).
size_t leastFastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method,
                            int64_t target);

// A CombinationSearch that leaves what searchFastOrEnumerate leaves: first the fast search where
// paying sorted lists hold every position (SumListOptions::payingOnly), then a short try of the
// enumeration (tryShortEnumeration), then the fast search given the machine's budget now
// (searchMemoryBudget). Where the fast search's sums need more than
// that, the enumeration runs for up to kEnumerationStepLimit steps. Throws MemoryShortfall when
// that enumeration does not end within the limit, or when an allocation fails.
int64_t searchWithinMemory(CandidateList& candidates, ReceiptState& receiptState,
                           int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                           const PassRules& rules);
// What searchWithinBudget may take.
struct SearchLimits {
    size_t budgetBytes = kMinSearchBudget;             // for the fast search's sums
    int64_t enumerationSteps = kEnumerationStepLimit;  // where those do not fit
    int64_t trySteps = kShortEnumerationSteps;         // the short try before the fast search
};

// Returns what searchWithinMemory returns, within the given limits in place of the machine's
// budget, kEnumerationStepLimit and kShortEnumerationSteps.
int64_t searchWithinBudget(CandidateList& candidates, ReceiptState& receiptState,
                           int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                           const PassRules& rules, const SearchLimits& limits);
