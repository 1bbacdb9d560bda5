// The fast search: finds, without visiting every pass, the pass whose signs the skip-flag
// enumeration would leave recorded, for both methods, refunds (negative amounts) included. It
// works on bitsets of reachable subset sums over the bits the walk can ask for, kept as
// checkpoints so that memory stays within a budget, or, for few candidates of any size, on
// sorted sums of two halves; where it cannot answer exactly, it declines and the enumeration
// runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/enumeration.h"
#include "search/memory_budget.h"

// The pass that the enumeration records last, as recordBest sees it.
struct RecordedPass {
    int32_t start = 0;         // its start position I
    std::vector<char> inPass;  // entries 1 to n: the candidate is taken (Add) or taken away (del)
    std::vector<char> skipFlags;    // entries 1 to n: the skip flags at the moment of the record
    int64_t value = 0;              // Add: the total; del: the room left
    bool exact = false;             // the enumeration ends at this pass
    int32_t lastStartShown = 0;     // the start position that row 3 shows when the search is over
    bool recorded = true;           // false: no pass beat the starting value, nothing was recorded
    bool sortedSums = false;        // answered from sorted sums, not from bitsets
    int32_t checkpointSpacing = 0;  // bitsets: every how many positions a bitset was kept
};

// Returns the recorded pass for the sorted amounts 1 to n, where target is the goal (Add) or the
// removal target (del) and startValue is what tempMin starts from (the candidate total);
// nullopt when the fast search cannot stand in for the enumeration: an Add amount not below the
// goal or a del amount not below the target, sums that would not fit the budget in bytes, or
// refunds of too many different amounts. A checkpointSpacing above 0 makes it hold bitsets
// with that many positions between checkpoints instead of choosing how to hold the sums;
// threads above 0 caps the threads of the sweep (0: as many as the machine offers, up to 4).
// The answer is the same whatever the spacing and the threads. Each step of the sweep, of the
// refund choices and of the walk back is a chance for observer (none when null) to redraw: one
// step can take a while on a large target.
std::optional<RecordedPass> findRecordedPass(const AmountArray& amounts, int32_t n,
                                             SearchMethod method, int64_t target,
                                             int64_t startValue = INT64_MAX,
                                             size_t budgetBytes = kMinSearchBudget,
                                             int32_t checkpointSpacing = 0, unsigned threads = 0,
                                             SearchObserver* observer = nullptr);

// Returns how many bytes findRecordedPass plans to take for its sums with this budget (0 when it
// would decline before that).
size_t fastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target,
                       size_t budgetBytes = kMinSearchBudget);

// Leaves the states, tempMin and the skip flags as the enumeration leaves them when its last
// record is this pass, and tells the frame's observer the last start position and that record.
void applyRecordedPass(const RecordedPass& pass, CandidateList& candidates,
                       ReceiptState& receiptState, int64_t chosenSum, SearchFrame& frame,
                       const PassRules& rules);

// A CombinationSearch: leaves the states and tempMin, and tells the observer the last start
// position and record, exactly as enumerateCombinations would, through the fast search where it
// can answer (within the memory budget of the machine), else through the enumeration itself.
// Returns the enumeration's pass count, or 0 when the fast search answered.
int64_t searchFastOrEnumerate(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules);
