// The screens of one calculation: the total of the receipts and the two goal questions, then
// the search with its progress screen. What the report needs is left in the receipt states,
// chosenSum and the two times.
#pragma once

#include <cstdint>
#include <string>

#include "search/bundle.h"
#include "search/fast_search.h"
#include "search/memory_shortfall.h"
#include "search/receipt_state.h"

// Shows the receipt total, asks the goal questions and selects the candidates by the answers
// (raising workingGoal when a multiple is asked for); returns the answers. chosenSum holds the
// candidate total.
GoalAnswers prepareCandidates(const ReceiptList& receipts, CandidateList& candidates,
                              ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum);
// One calculation by the most-bundles plan: asks as searchCombination does, then plans on the
// candidates and leaves the plan's first bundle chosen, with the opening message and the times
// of a search around the planning. Where no bundle can be made, searches as searchCombination
// does, so the report and the end of the loop are the same.
void planCombination(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum,
                     std::string& startTime, std::string& endTime);
// One calculation's search: asks, then searches with the progress screen, or says that nothing
// takes part. Leaves the result in the signs of receiptState, in chosenSum and in the two times
// (kept from the last search when none runs).
void searchCombination(const ReceiptList& receipts, CandidateList& candidates,
                       ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum,
                       std::string& startTime, std::string& endTime,
                       CombinationSearch search = searchWithinMemory);
