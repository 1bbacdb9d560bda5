// The two searches: the Add method, which builds combinations up from the smallest candidates,
// and the del method, which settles the easy removals and then chooses what to take away from
// the candidates. Both leave their choice in the signs of the receipt states and in chosenSum.
#pragma once

#include <cstdint>
#include <string>

#include "search/enumeration.h"
#include "search/receipt_state.h"

// Moves the receipt states to the Add method's choice, sets chosenSum to its total and takes
// both times. The search after the preamble is the given one.
void searchAddMethod(ReceiptList& receipts, CandidateList& candidates, ReceiptState& receiptState,
                     int64_t& workingGoal, int64_t& chosenSum, std::string& startTime,
                     std::string& endTime, CombinationSearch search = enumerateCombinations);
// Moves the receipt states to the del method's choice, shortening the candidate list to the
// removable ones when it gets that far, sets chosenSum and takes both times. The search after
// the preamble is the given one.
void searchDelMethod(ReceiptList& receipts, CandidateList& candidates, ReceiptState& receiptState,
                     int64_t& workingGoal, int64_t& chosenSum, std::string& startTime,
                     std::string& endTime, CombinationSearch search = enumerateCombinations);
