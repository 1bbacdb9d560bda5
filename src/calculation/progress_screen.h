// The progress screen of a search: the opening message, the sorting message, and rows 1 to 4
// with the flag digits below them, drawn as the search tells its steps. It takes the times of
// day at which the search starts and ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_observer.h"

// The four texts in which the two methods' screens differ.
struct SearchTexts {
    std::string_view openingMessage;  // row 12, column 31, before any work
    std::string_view sortingMessage;  // row 1 while the candidates are sorted
    std::string_view progressTitle;   // row 1 of the progress screen
    std::string_view methodLabel;     // end of row 2, right behind the goal
};

extern const SearchTexts kAddTexts;
extern const SearchTexts kDelTexts;

// Returns the texts of the method.
const SearchTexts& textsOf(SearchMethod method);
// Writes rows 1 and 2 of the progress screen: the title, n, the goal and the method label.
void showSearchHeader(int32_t n, int64_t goal, const SearchTexts& texts);
// Writes row 3 of the progress screen: the start position.
void showStartPosition(int32_t startPosition);
// Writes row 4 (the best value) and, from row 5 on, the flag digits 2 to n.
void showTempMin(const std::vector<int32_t>& skipFlags, int64_t value, int32_t n);

// Draws a search's steps on the console and keeps its start and end times where the caller
// holds them.
struct ProgressScreen : SearchObserver {
    std::string& startTime;  // the time of day once the opening message is shown
    std::string& endTime;    // the time of day once the search is over

    ProgressScreen(std::string& start, std::string& end) : startTime(start), endTime(end) {}
    void opening(SearchMethod method) override;
    void sorting(SearchMethod method) override;
    void sorted(SearchMethod method) override;
    void header(SearchMethod method, int32_t n, int64_t workingGoal) override;
    void startPosition(int32_t start) override;
    void record(const std::vector<int32_t>& skipFlags, int64_t tempMin, int32_t n) override;
    void working() override;
    void finished() override;
};
