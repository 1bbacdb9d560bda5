// The frame that both searches run in: the skip flags and the best value so far, the opening
// and closing steps, the ordering of the candidates by amount, the progress screen and the
// recording of a better combination into the receipt states.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/receipt_state.h"

// The four texts in which the two methods' screens differ.
struct SearchTexts {
    std::string_view openingMessage;  // row 12, column 31, before any work
    std::string_view sortingMessage;  // row 1 while the candidates are sorted
    std::string_view progressTitle;   // row 1 of the progress screen
    std::string_view methodLabel;     // end of row 2, right behind the goal
};

extern const SearchTexts kAddTexts;
extern const SearchTexts kDelTexts;

// The working state of one running search.
struct SearchFrame {
    std::vector<int32_t> skipFlags;  // entry j (1 to the first candidate count): 1 skips j
    int64_t tempMin = 0;             // value of the best combination recorded so far
};

// Creates the skip flags, shows the opening message and takes startTime. Returns whether
// chosenSum exceeds workingGoal, that is whether there is anything to search.
bool beginSearch(SearchFrame& frame, int32_t candidateCount, int64_t chosenSum, int64_t workingGoal,
                 std::string& startTime, const SearchTexts& texts);
// Moves the candidates into ascending order of amount behind the sorting message, then clears
// the screen.
void orderCandidates(CandidateList& candidates, const SearchTexts& texts);
// Moves entries 1 to n into ascending order of amount, each position travelling with its
// amount, by the exchange order that decides which of equal amounts comes first.
void sortCandidates(AmountArray& amounts, PositionArray& positions, int32_t n);
// Writes rows 1 and 2 of the progress screen: the title, n, the goal and the method label.
void showSearchHeader(int32_t n, int64_t goal, const SearchTexts& texts);
// Writes row 3 of the progress screen: the start position.
void showStartPosition(int32_t startPosition);
// Writes row 4 (the best value) and, from row 5 on, the flag digits 2 to n.
void showTempMin(const std::vector<int32_t>& skipFlags, int64_t value, int32_t n);
// Makes value the new tempMin, shows it, and copies the signs of receiptPos 1 to n into the
// states of their receipts (a state of 0 stays 0).
void recordBest(int64_t value, SearchFrame& frame, int32_t n, const PositionArray& receiptPos,
                ReceiptState& receiptState);
// Sets chosenSum to the total of the chosen receipts, takes endTime and releases the flags.
void finishSearch(const ReceiptList& receipts, const ReceiptState& receiptState, int64_t& chosenSum,
                  std::string& endTime, SearchFrame& frame);
