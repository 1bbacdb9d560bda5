// The frame that both searches run in: the skip flags and the best value so far, the opening
// and closing steps, the ordering of the candidates by amount, and the recording of a better
// combination into the receipt states. Every step is told to the frame's observer.
#pragma once

#include <cstdint>
#include <vector>

#include "search/receipt_state.h"
#include "search/search_observer.h"

// The working state of one running search.
struct SearchFrame {
    std::vector<int32_t> skipFlags;  // entry j (1 to the first candidate count): 1 skips j
    int64_t tempMin = 0;             // value of the best combination recorded so far
    SearchObserver* observer = &nullSearchObserver();  // not owned; told every step
};

// Creates the skip flags and tells the observer the search opens. Returns whether chosenSum
// exceeds workingGoal, that is whether there is anything to search.
bool beginSearch(SearchFrame& frame, int32_t candidateCount, int64_t chosenSum, int64_t workingGoal,
                 SearchMethod method);
// Moves the candidates into ascending order of amount, telling the observer before and after.
void orderCandidates(CandidateList& candidates, SearchFrame& frame, SearchMethod method);
// Moves entries 1 to n into ascending order of amount, each position travelling with its
// amount, by the exchange order that decides which of equal amounts comes first.
void sortCandidates(AmountArray& amounts, PositionArray& positions, int32_t n);
// Makes value the new tempMin, tells the observer, and copies the signs of receiptPos 1 to n
// into the states of their receipts (a state of 0 stays 0).
void recordBest(int64_t value, SearchFrame& frame, int32_t n, const PositionArray& receiptPos,
                ReceiptState& receiptState);
// Sets chosenSum to the total of the chosen receipts, releases the flags and tells the observer
// the search is over.
void finishSearch(const ReceiptList& receipts, const ReceiptState& receiptState, int64_t& chosenSum,
                  SearchFrame& frame);
