// The result report: the four lists, the sum lines and the search times; then the list is
// reduced to the receipts that were not chosen.
#pragma once

#include <cstdint>
#include <string>

#include "search/receipt_state.h"

// Reports the calculation, compacts receipts to the rest and the excluded receipts, sets the
// states of the old positions to 0, and returns the total of what is left.
int64_t reportResult(ReceiptList& receipts, ReceiptState& receiptState, const int64_t& workingGoal,
                     const int64_t& chosenSum, const std::string& startTime,
                     const std::string& endTime);
// Prints the rule of 77 "-" that closes each list of the report.
void printRule();
