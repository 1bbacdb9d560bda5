// Candidate preparation and search dispatch: shows the receipt total, asks the two goal
// questions, picks the receipts that take part, may raise the goal to a multiple of itself, and
// runs the Add method or the del method on the candidates.
#pragma once

#include <cstdint>
#include <string>

#include "search/fast_search.h"
#include "search/receipt_state.h"

// One calculation's search. Leaves the result in the signs of receiptState and in chosenSum.
// The search after each method's preamble is the given one; by default the fast search, which
// leaves exactly what the skip-flag enumeration would.
void searchCombination(ReceiptList& receipts, CandidateList& candidates, ReceiptState& receiptState,
                       int64_t& workingGoal, int64_t& chosenSum, std::string& startTime,
                       std::string& endTime, CombinationSearch search = searchFastOrEnumerate);
// Moves the receipts that take part into the candidate list (numbered in list order), marks
// the others excluded, sets chosenSum to the candidate total and, when the goal is to be a
// multiple, raises workingGoal to the largest multiple of itself not above that total.
void prepareCandidates(ReceiptList& receipts, CandidateList& candidates, ReceiptState& receiptState,
                       int64_t& workingGoal, int64_t& chosenSum);
