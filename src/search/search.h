// One calculation without any screen: the selection of the receipts that take part in the
// search by the two goal answers (the kept-out rule and the raise to a multiple of the goal), and
// the choice between the Add method and the del method.
#pragma once

#include <cstdint>

#include "search/bundle.h"
#include "search/fast_search.h"
#include "search/memory_shortfall.h"
#include "search/receipt_state.h"
#include "search/search_observer.h"

// Returns the total of every receipt in the list.
int64_t receiptTotal(const ReceiptList& receipts);
// Moves the receipts that take part into the candidate list (numbered in list order), marks
// the others excluded, sets chosenSum to the candidate total and, when the goal is to be a
// multiple, raises workingGoal to the largest multiple of itself not above that total.
void selectCandidates(const ReceiptList& receipts, GoalAnswers answers, CandidateList& candidates,
                      ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum);
// Returns the method for the goal and the candidate total: Add while the goal is below what the
// del method would have to take away.
inline SearchMethod methodFor(int64_t workingGoal, int64_t chosenSum) {
    return workingGoal < chosenSum - workingGoal ? SearchMethod::Add : SearchMethod::Del;
}
// Runs the method that the goal and the candidate total call for, leaving the choice in the
// signs of receiptState and its sum in chosenSum. Returns false, searching nothing, when no
// receipt takes part. The search after each method's preamble is the given one; by default the
// fast search, which leaves exactly what the skip-flag enumeration would, within the memory it
// may take (MemoryShortfall when it cannot run in it).
bool searchCandidates(const ReceiptList& receipts, CandidateList& candidates,
                      ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                      SearchObserver& observer, CombinationSearch search = searchWithinMemory);
