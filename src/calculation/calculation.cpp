#include "calculation/calculation.h"

#include <string_view>

#include "calculation/progress_screen.h"
#include "console/console.h"
#include "console/number_field.h"
#include "console/prompts.h"
#include "search/search.h"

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

// Asks one goal question: the text with the goal in it, then the yes/no prompt.
bool askAboutGoal(std::string_view start, int64_t goal, std::string_view end,
                  std::string_view prompt) {
    printText(start, PrintEnding::None);
    printInt(goal, PrintEnding::None);
    printText(end, PrintEnding::Newline);
    return askYesNo(prompt, 0, 0) == 1;
}

}  // namespace

GoalAnswers prepareCandidates(const ReceiptList& receipts, CandidateList& candidates,
                              ReceiptState& receiptState, int64_t& workingGoal,
                              int64_t& chosenSum) {
    clearScreen();
    chosenSum = receiptTotal(receipts);
    printUsing(kReceiptTotalPattern, {chosenSum}, PrintEnding::Newline);

    GoalAnswers answers;
    answers.multiple =
        askAboutGoal(kMultipleQuestionStart, workingGoal, kMultipleQuestionEnd, kMultiplePrompt);
    if (answers.multiple) {
        answers.joinOverGoal =
            askAboutGoal(kJoinQuestionStart, workingGoal, kJoinQuestionEnd, kJoinPrompt);
    }
    selectCandidates(receipts, answers, candidates, receiptState, workingGoal, chosenSum);
    return answers;
}

void searchCombination(const ReceiptList& receipts, CandidateList& candidates,
                       ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum,
                       std::string& startTime, std::string& endTime, CombinationSearch search) {
    prepareCandidates(receipts, candidates, receiptState, workingGoal, chosenSum);
    ProgressScreen screen(startTime, endTime);
    if (!searchCandidates(receipts, candidates, receiptState, workingGoal, chosenSum, screen,
                          search)) {
        printText(kNothingToCalculate, PrintEnding::Newline);
    }
}
