// The enumeration by skip flags that both methods run on their sorted candidates, with the
// method's pass rules as a parameter. It is the reference search: any other search that stands
// in for it (CombinationSearch) must leave the same receipt states and the same tempMin.
#pragma once

#include <cstdint>

#include "search/receipt_state.h"
#include "search/search_frame.h"

// Where the pass being built stands; the rules read and change it.
struct Pass {
    const AmountArray& amounts;  // sorted candidate amounts, entries 1 to n
    PositionArray& receiptPos;   // their receipt positions; the sign marks in or out
    int32_t n;                   // number of candidates enumerated
    int64_t workingGoal;         // the goal of the calculation
    int64_t removalTarget;       // the candidate total minus the goal: the most that may go
    int64_t value = 0;           // Add: the running total; del: the room left
};

// How a scanned candidate ends up.
enum class ScanStep {
    GoOn,   // the pass goes on with the next position
    Exact,  // the pass ends on the goal exactly
    Over,   // the pass ends; the flags move on one position before this one
};

// What a method decides inside the enumeration.
struct PassRules {
    SearchMethod method;
    // Starts a pass at start position i: sets the signs of entries 1 to n and the pass value.
    void (*startPass)(Pass& pass, int32_t i);
    // Applies the method's rule to candidate j, whose flag is 0.
    ScanStep (*scanCandidate)(Pass& pass, int32_t j);
    // Returns whether the value of a finished pass is to be recorded as the new best.
    bool (*isBetter)(int64_t value, int64_t tempMin, int64_t workingGoal);
    // Returns whether the best recorded value ends the search at once.
    bool (*isExact)(int64_t tempMin, int64_t workingGoal);
};

// Add: build up from the smallest; the least total at or above the goal, an equal total
// replacing the earlier one.
extern const PassRules kAddPassRules;
// del: take away what fits into the room; the least room left, an equal room keeping the
// earlier one.
extern const PassRules kDelPassRules;

// A search over the sorted candidates 1 to candidateCount that starts from tempMin = chosenSum
// and records every better combination with recordBest. Returns the number of passes (or of
// whatever unit of work the search counts).
using CombinationSearch = int64_t (*)(CandidateList& candidates, ReceiptState& receiptState,
                                      int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                                      const PassRules& rules);

// Runs every start position and every skip-flag pattern that the rules leave, telling the frame's
// observer each start position and recording each better pass. Returns the number of passes.
int64_t enumerateCombinations(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules);
