#include "search/search_frame.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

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

bool beginSearch(SearchFrame& frame, int32_t candidateCount, int64_t chosenSum, int64_t workingGoal,
                 std::string& startTime, const SearchTexts& texts) {
    frame.skipFlags.assign(static_cast<size_t>(std::max(candidateCount, 0)) + 1, 0);
    frame.tempMin = 0;
    clearScreen();
    locate(kOpeningRow, kOpeningColumn);
    printText(texts.openingMessage, PrintEnding::Newline);
    startTime = timeOfDay();
    return chosenSum > workingGoal;
}

void orderCandidates(CandidateList& candidates, const SearchTexts& texts) {
    locate(1, 1);
    printText(texts.sortingMessage, PrintEnding::Newline);
    sortCandidates(candidates.amounts, candidates.receiptPos, candidates.candidateCount);
    clearScreen();
}

void sortCandidates(AmountArray& amounts, PositionArray& positions, int32_t n) {
    // Not a stable sort on purpose: an exchange with a smaller amount further on may carry one
    // of two equal amounts past the other, and that order decides which of equal receipts a
    // search ends up choosing.
    n = std::min(n, kMaxReceipts);
    for (int32_t i = 1; i <= n - 1; ++i) {
        for (int32_t j = i + 1; j <= n; ++j) {
            if (amounts[i] > amounts[j]) {
                std::swap(amounts[i], amounts[j]);
                std::swap(positions[i], positions[j]);
            }
        }
    }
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

void recordBest(int64_t value, SearchFrame& frame, int32_t n, const PositionArray& receiptPos,
                ReceiptState& receiptState) {
    frame.tempMin = value;
    showTempMin(frame.skipFlags, frame.tempMin, n);
    n = std::min(n, kMaxReceipts);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t position = std::abs(receiptPos[k]);
        if (position < 1 || position > kMaxReceipts) continue;  // a candidate set aside
        const int32_t magnitude = std::abs(receiptState[position]);
        receiptState[position] = receiptPos[k] < 0 ? -magnitude : magnitude;
    }
}

void finishSearch(const ReceiptList& receipts, const ReceiptState& receiptState, int64_t& chosenSum,
                  std::string& endTime, SearchFrame& frame) {
    int64_t total = 0;
    const int32_t count = std::clamp(receipts.count, 0, kMaxReceipts);
    for (int32_t i = 1; i <= count; ++i) {
        if (isChosen(receiptState[i])) total += receipts.amounts[i];
    }
    chosenSum = total;
    endTime = timeOfDay();
    frame.skipFlags.clear();
    frame.skipFlags.shrink_to_fit();
}
