#include "main/program.h"

#include <string>

#include "calculation/calculation.h"
#include "console/console.h"
#include "console/exit_status.h"
#include "console/prompts.h"
#include "receipts/receipt_file.h"
#include "receipts/review.h"
#include "report/report.h"
#include "search/rest.h"

namespace {

constexpr std::string_view kGoalPrompt = "Input Minimum Goal Line (=ref)";
constexpr std::string_view kPausePrompt = "I will calclulate the rest. Please type Enter key";
constexpr std::string_view kContinuePrompt = "Will you continue (Y..Yes/N..No)?";

// The values that one run lends to the screens, by reference.
struct RunState {
    ReceiptList receipts;
    CandidateList candidates;
    ReceiptState receiptState{};
    int32_t goal = 0;         // as typed; fixed until the next goal
    int64_t workingGoal = 0;  // the goal a calculation uses; may be raised to a multiple
    int64_t chosenSum = 0;    // shared by preparation, search and report
    int64_t restSum = 0;      // what the last report left
    std::string startTime;    // time of day when the last search started
    std::string endTime;      // and when it ended
    Strategy strategy = Strategy::LeastExcess;  // how each calculation chooses its bundle
};

// Asks for the goal until it is at least 1: the calculation divides by it, and the loop over
// calculations ends only when the rest falls below it.
int32_t askGoal() {
    int32_t goal = 0;
    while (goal < 1) {
        clearScreen();
        inputLine(kGoalPrompt, true);
        goal = readInt();
    }
    return goal;
}

void calculateUntilBelowGoal(RunState& run) {
    run.restSum = run.goal;
    while (run.restSum >= run.goal) {
        reviewReceipts(run.receipts);
        if (run.strategy == Strategy::MostBundles) {
            planCombination(run.receipts, run.candidates, run.receiptState, run.workingGoal,
                            run.chosenSum, run.startTime, run.endTime);
        } else {
            searchCombination(run.receipts, run.candidates, run.receiptState, run.workingGoal,
                              run.chosenSum, run.startTime, run.endTime);
        }
        run.restSum = reportResult(run.receipts, run.receiptState, run.workingGoal, run.chosenSum,
                                   run.startTime, run.endTime);
        // A calculation without a bundle would make none again on the same rest: receipts kept
        // out of the search can hold the rest above the goal for ever.
        if (!makesBundle(run.chosenSum, run.workingGoal)) return;
        if (run.restSum >= run.goal) {
            inputLine(kPausePrompt, false);
            readInt();
        }
    }
}

}  // namespace

int runProgram(Strategy strategy, const ReadOptions& files) {
    try {
        setScreenSize(kScreenColumns, kScreenRows);
        RunState run;
        run.strategy = strategy;
        do {
            run.goal = askGoal();
            run.workingGoal = run.goal;
            loadReceiptFile(run.receipts, files);
            calculateUntilBelowGoal(run);
        } while (askYesNo(kContinuePrompt, 0, 0) == 1);
        return kExitUserEnded;
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}
