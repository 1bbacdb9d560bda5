// The two searches: the Add method, which builds combinations up from the smallest candidates,
// and the del method, which settles the easy removals and then chooses what to take away from
// the candidates. With a refund (an amount below 0) among the candidates, either method instead
// chooses the combination of least total that reaches the goal, among equal totals the one
// holding the earliest candidates, and shows it as its one record. Both leave their choice in
// the signs of the receipt states and in chosenSum, and tell every step to the observer.
#pragma once

#include <cstdint>

#include "search/enumeration.h"
#include "search/receipt_state.h"
#include "search/search_observer.h"

// Moves the receipt states to the Add method's choice and sets chosenSum to its total. The
// search after the preamble is the given one; it does not run with refunds among the candidates.
void searchAddMethod(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                     SearchObserver& observer, CombinationSearch search = enumerateCombinations);
// Moves the receipt states to the del method's choice, shortening the candidate list to the
// removable ones when it gets that far, and sets chosenSum. The search after the preamble is the
// given one; it does not run with refunds among the candidates.
void searchDelMethod(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                     SearchObserver& observer, CombinationSearch search = enumerateCombinations);
