#include "search/search.h"

#include <algorithm>

#include "search/search_methods.h"

namespace {

// Returns whether the amount is a whole multiple of the goal; only 0 is a multiple of 0.
bool isMultipleOf(int64_t amount, int64_t goal) {
    return goal == 0 ? amount == 0 : amount % goal == 0;
}

// Returns whether receipt amount takes part in the search.
bool takesPart(int64_t amount, int64_t goal, bool joinOverGoal) {
    if (!joinOverGoal) return amount < goal;
    return !(amount >= goal && isMultipleOf(amount, goal));
}

}  // namespace

int64_t receiptTotal(const ReceiptList& receipts) {
    const int32_t count = std::clamp(receipts.count, 0, kMaxReceipts);
    int64_t total = 0;
    for (int32_t i = 1; i <= count; ++i)
        total += receipts.amounts[i];
    return total;
}

void selectCandidates(const ReceiptList& receipts, GoalAnswers answers, CandidateList& candidates,
                      ReceiptState& receiptState, int64_t& workingGoal, int64_t& chosenSum) {
    const int32_t count = std::clamp(receipts.count, 0, kMaxReceipts);
    // Joining receipts over the goal is asked only after a yes to the multiple.
    const bool joinOverGoal = answers.multiple && answers.joinOverGoal;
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
    if (answers.multiple && workingGoal != 0 && workingGoal < chosenSum) {
        workingGoal = chosenSum / workingGoal * workingGoal;
    }
}

bool searchCandidates(const ReceiptList& receipts, CandidateList& candidates,
                      ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                      SearchObserver& observer, CombinationSearch search) {
    if (candidates.candidateCount < 1) return false;
    if (methodFor(workingGoal, chosenSum) == SearchMethod::Add) {
        searchAddMethod(receipts, candidates, receiptState, workingGoal, chosenSum, observer,
                        search);
    } else {
        searchDelMethod(receipts, candidates, receiptState, workingGoal, chosenSum, observer,
                        search);
    }
    return true;
}
