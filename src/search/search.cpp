#include "search/search.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/number_field.h"
#include "main/prompts.h"
#include "search/search_methods.h"

namespace {

constexpr std::string_view kReceiptTotalPattern = "Sum of input receipt value is  +######### yen.";
constexpr std::string_view kMultipleQuestionStart =
    "Do you set calculation goal to multiple of goal value (";
constexpr std::string_view kMultipleQuestionEnd = " yen)?";
constexpr std::string_view kMultiplePrompt = "Y..Yes / N..No";
constexpr std::string_view kJoinQuestionStart =
    "Do you need to join a receipt that value is more than equal goal value (";
constexpr std::string_view kJoinQuestionEnd = " yen) itself ?";
constexpr std::string_view kJoinPrompt = "Y..Yes / No..";
constexpr std::string_view kNothingToCalculate = "Amount of data is out of calculating.";

// Returns whether the amount is a whole multiple of the goal; only 0 is a multiple of 0.
bool isMultipleOf(int64_t amount, int64_t goal) {
    return goal == 0 ? amount == 0 : amount % goal == 0;
}

// Returns whether receipt amount takes part in the search.
bool takesPart(int64_t amount, int64_t goal, bool joinOverGoal) {
    if (!joinOverGoal) return amount < goal;
    return !(amount >= goal && isMultipleOf(amount, goal));
}

// Asks one goal question: the text with the goal in it, then the yes/no prompt.
bool askAboutGoal(std::string_view start, int64_t goal, std::string_view end,
                  std::string_view prompt) {
    printText(start, PrintEnding::None);
    printInt(goal, PrintEnding::None);
    printText(end, PrintEnding::Newline);
    return askYesNo(prompt, 0, 0) == 1;
}

}  // namespace

void prepareCandidates(ReceiptList& receipts, CandidateList& candidates, ReceiptState& receiptState,
                       int64_t& workingGoal, int64_t& chosenSum) {
    const int32_t count = std::clamp(receipts.count, 0, kMaxReceipts);
    clearScreen();
    chosenSum = 0;
    for (int32_t i = 1; i <= count; ++i)
        chosenSum += receipts.amounts[i];
    printUsing(kReceiptTotalPattern, {chosenSum}, PrintEnding::Newline);

    const bool goalMultiple =
        askAboutGoal(kMultipleQuestionStart, workingGoal, kMultipleQuestionEnd, kMultiplePrompt);
    const bool joinOverGoal = goalMultiple && askAboutGoal(kJoinQuestionStart, workingGoal,
                                                           kJoinQuestionEnd, kJoinPrompt);

    candidates.candidateCount = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t amount = receipts.amounts[i];
        if (!takesPart(amount, workingGoal, joinOverGoal)) {
            receiptState[i] = kExcludedMarker;
            continue;
        }
        const int32_t k = ++candidates.candidateCount;
        receiptState[i] = k;
        candidates.receiptPos[k] = i;
        candidates.amounts[k] = amount;
    }

    chosenSum = 0;
    for (int32_t k = 1; k <= candidates.candidateCount; ++k)
        chosenSum += candidates.amounts[k];

    // The largest multiple of 0 is 0 itself, so a goal of 0 stays as it is.
    if (goalMultiple && workingGoal != 0 && workingGoal < chosenSum) {
        workingGoal = chosenSum / workingGoal * workingGoal;
    }
}

void searchCombination(ReceiptList& receipts, CandidateList& candidates, ReceiptState& receiptState,
                       int64_t& workingGoal, int64_t& chosenSum, std::string& startTime,
                       std::string& endTime, CombinationSearch search) {
    prepareCandidates(receipts, candidates, receiptState, workingGoal, chosenSum);
    if (candidates.candidateCount < 1) {
        printText(kNothingToCalculate, PrintEnding::Newline);
        return;
    }
    if (workingGoal < chosenSum - workingGoal) {
        searchAddMethod(receipts, candidates, receiptState, workingGoal, chosenSum, startTime,
                        endTime, search);
    } else {
        searchDelMethod(receipts, candidates, receiptState, workingGoal, chosenSum, startTime,
                        endTime, search);
    }
}
