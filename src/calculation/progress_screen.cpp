#include "calculation/progress_screen.h"

#include <algorithm>

#include "console/console.h"
#include "console/number_field.h"

const SearchTexts kAddTexts{
    "Calculating is in progress. Wait a moment",
    "Sorting is in progress.",
    "Calculating is in progress.",
    "yen (Add method)",
};

const SearchTexts kDelTexts{
    "Calculating is in progress. Wait a moment.",
    "Sorting is in progress",
    "Calculating is in progress",
    "yen (del method)",
};

namespace {

constexpr int kOpeningRow = 12;
constexpr int kOpeningColumn = 31;
constexpr int kStartPositionRow = 3;
constexpr int kTempMinRow = 4;
constexpr int kTempMinTrailingBlanks = 10;  // cover the digits of a longer earlier value
constexpr std::string_view kTargetLabel = "Target =";
constexpr std::string_view kGoalLabel = " / Goal = ";
constexpr std::string_view kStartPositionLabel = "I =";
constexpr std::string_view kTempMinLabel = "Temp Min.:";
constexpr std::string_view kFlagPattern = "#";

}  // namespace

const SearchTexts& textsOf(SearchMethod method) {
    return method == SearchMethod::Add ? kAddTexts : kDelTexts;
}

void showSearchHeader(int32_t n, int64_t goal, const SearchTexts& texts) {
    locate(1, 1);
    printText(texts.progressTitle, PrintEnding::Newline);
    printText(kTargetLabel, PrintEnding::None);
    printInt(n, PrintEnding::None);
    printText(kGoalLabel, PrintEnding::None);
    printInt(goal, PrintEnding::None);
    printText(texts.methodLabel, PrintEnding::Newline);
}

void showStartPosition(int32_t startPosition) {
    locate(kStartPositionRow, 1);
    printText(kStartPositionLabel, PrintEnding::None);
    printInt(startPosition, PrintEnding::Newline);
}

void showTempMin(const std::vector<int32_t>& skipFlags, int64_t value, int32_t n) {
    locate(kTempMinRow, 1);
    printText(kTempMinLabel, PrintEnding::None);
    printInt(value, PrintEnding::None);
    printText(spaces(kTempMinTrailingBlanks), PrintEnding::Newline);
    const int32_t last = std::min<int32_t>(n, static_cast<int32_t>(skipFlags.size()) - 1);
    for (int32_t j = 2; j <= last; ++j)
        printUsing(kFlagPattern, {skipFlags[j]}, PrintEnding::None);
    skipColumns(82 - n);
}

void ProgressScreen::opening(SearchMethod method) {
    clearScreen();
    locate(kOpeningRow, kOpeningColumn);
    printText(textsOf(method).openingMessage, PrintEnding::Newline);
    startTime = timeOfDay();
}

void ProgressScreen::sorting(SearchMethod method) {
    locate(1, 1);
    printText(textsOf(method).sortingMessage, PrintEnding::Newline);
}

void ProgressScreen::sorted(SearchMethod) {
    clearScreen();
}

void ProgressScreen::header(SearchMethod method, int32_t n, int64_t workingGoal) {
    showSearchHeader(n, workingGoal, textsOf(method));
}

void ProgressScreen::startPosition(int32_t start) {
    showStartPosition(start);
}

void ProgressScreen::record(const std::vector<int32_t>& skipFlags, int64_t tempMin, int32_t n) {
    showTempMin(skipFlags, tempMin, n);
}

void ProgressScreen::working() {
    keepScreenShown();
}

void ProgressScreen::finished() {
    endTime = timeOfDay();
}
