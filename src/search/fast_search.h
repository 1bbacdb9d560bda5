// The fast search: finds, without visiting every pass, the pass whose signs the skip-flag
// enumeration would leave recorded, for both methods, refunds (negative amounts) included. It
// works on bitsets of reachable subset sums, kept as checkpoints so that memory stays within a
// budget; where it cannot answer exactly, it declines and the enumeration runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/enumeration.h"

// The bitsets may take at most this many bytes.
constexpr size_t kFastSearchBudget = size_t{256} << 20;

// The pass that the enumeration records last, as recordBest sees it.
struct RecordedPass {
    int32_t start = 0;         // its start position I
    std::vector<char> inPass;  // entries 1 to n: the candidate is taken (Add) or taken away (del)
    std::vector<char> skipFlags;  // entries 1 to n: the skip flags at the moment of the record
    int64_t value = 0;            // Add: the total; del: the room left
    bool exact = false;           // the enumeration ends at this pass
    int32_t lastStartShown = 0;   // the start position that row 3 shows when the search is over
    bool recorded = true;         // false: no pass beat the starting value, nothing was recorded
};

// Returns the recorded pass for the sorted amounts 1 to n, where target is the goal (Add) or the
// removal target (del) and startValue is what tempMin starts from (the candidate total);
// nullopt when the fast search cannot stand in for the enumeration: an Add amount not below the
// goal or a del amount not below the target, a bitset that would not fit the budget, or
// refunds of too many different amounts.
std::optional<RecordedPass> findRecordedPass(const AmountArray& amounts, int32_t n,
                                             SearchMethod method, int64_t target,
                                             int64_t startValue = INT64_MAX,
                                             size_t budgetBytes = kFastSearchBudget);

// Returns how many bytes the bitsets of findRecordedPass need for these inputs (0 when it would
// decline for another reason first).
size_t fastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target);

// A CombinationSearch: leaves the states, tempMin and the progress screen exactly as
// enumerateCombinations would, through the fast search where it can answer, else through the
// enumeration itself. Returns the enumeration's pass count, or 0 when the fast search answered.
int64_t searchFastOrEnumerate(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules);
