// A short try of the enumeration before the fast search's sweep: many lists meet the goal exactly
// within the first passes, where the enumeration ends at once and its answer is the reference
// that the fast search would only reproduce. The try either answers, leaving the states, tempMin
// and the final screen as the whole enumeration does, or gives up and leaves everything as it
// found it.
#pragma once

#include <cstdint>

#include "search/enumeration.h"

// How many candidate steps (passes times candidates) the try may take before it gives up. The
// enumeration can give up only every 1024 passes, so a list of n candidates gets at least
// 1024 n. Measured on whole bundlings: 2^22 let no further calculation end early, 2^16 let the
// 60 huge amounts take twice as long, and each step more costs lists without an early exact pass.
constexpr int64_t kShortEnumerationSteps = int64_t{1} << 18;

// Runs the enumeration for up to about steps candidate steps (none where noteNoExactPass says
// it cannot end at an exact pass). Returns whether it ended within them; then the states and
// tempMin are the enumeration's, and the frame's observer has been told the last start position
// and the last record only (as the fast search tells them). Otherwise
// the candidates' signs, the receipt states, the skip flags and tempMin are as they were, and the
// observer has been told nothing but working().
bool tryShortEnumeration(CandidateList& candidates, ReceiptState& receiptState, int64_t workingGoal,
                         int64_t chosenSum, SearchFrame& frame, const PassRules& rules,
                         int64_t steps);

// Notes that no subset of candidates 1 to candidateCount sums to workingGoal, as a search of
// them from chosenSum, their total, that found no exact pass shows (nothing is noted where
// chosenSum is not their total). A later try on candidates among these (as a multiset) with the
// same goal, from their own total, cannot end at an exact pass either, and gives up at once:
// after such a calculation the rest of a bundling is these less the bundle, and a try on it
// only costs.
void noteNoExactPass(const CandidateList& candidates, int64_t workingGoal, int64_t chosenSum);
