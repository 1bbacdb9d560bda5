#include "calculation/calculation.h"

#include <limits>
#include <string_view>
#include <vector>

#include "calculation/progress_screen.h"
#include "console/console.h"
#include "console/number_field.h"
#include "console/prompts.h"
#include "search/most_bundles.h"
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

void planCombination(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum,
                     std::string& startTime, std::string& endTime) {
    // The plan selects and raises again from the goal as it stood before the questions.
    const int64_t askedGoal = workingGoal;
    const GoalAnswers answers =
        prepareCandidates(receipts, candidates, receiptState, workingGoal, chosenSum);
    ProgressScreen screen(startTime, endTime);
    if (candidates.candidateCount < 1) {
        printText(kNothingToCalculate, PrintEnding::Newline);
        return;
    }
    BundlingResult plan;
    if (askedGoal <= std::numeric_limits<int32_t>::max()) {
        screen.opening(methodFor(workingGoal, chosenSum));
        const std::vector<int32_t> amounts(receipts.amounts.begin() + 1,
                                           receipts.amounts.begin() + 1 + receipts.count);
        plan = bundleMostBundles(amounts, static_cast<int32_t>(askedGoal), answers);
    }
    if (plan.bundles.empty()) {
        searchCandidates(receipts, candidates, receiptState, workingGoal, chosenSum, screen);
        return;
    }
    const Bundle& first = plan.bundles.front();
    ReceiptState marked = receiptState;
    size_t next = 0;  // the next of first's ascending positions
    for (int32_t k = 1; k <= candidates.candidateCount; ++k) {
        const int32_t position = candidates.receiptPos[k];
        const bool chosen = next < first.positions.size() && first.positions[next] == position;
        if (chosen) ++next;
        marked[position] = chosen ? k : -k;
    }
    // A bundle with a receipt that this calculation keeps out is no choice of its candidates.
    if (next != first.positions.size()) {
        searchCandidates(receipts, candidates, receiptState, workingGoal, chosenSum, screen);
        return;
    }
    receiptState = marked;
    chosenSum = first.sum;
    screen.finished();
}
