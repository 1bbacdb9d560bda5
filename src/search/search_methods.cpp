#include "search/search_methods.h"

#include <algorithm>
#include <cstdlib>

#include "search/search_frame.h"

namespace {

int32_t listedCount(const CandidateList& candidates) {
    return std::clamp(candidates.candidateCount, 0, kMaxReceipts);
}

// Returns the first candidate (in list order) whose amount equals the value, or 0.
int32_t firstCandidateOf(const CandidateList& candidates, int64_t value) {
    const int32_t n = listedCount(candidates);
    for (int32_t k = 1; k <= n; ++k) {
        if (candidates.amounts[k] == value) return k;
    }
    return 0;
}

// Sets candidate k aside as not chosen.
void setAside(CandidateList& candidates, ReceiptState& receiptState, int32_t k) {
    receiptState[std::abs(candidates.receiptPos[k])] = 0;
    candidates.receiptPos[k] = 0;
}

// The del method's work before the enumeration. Returns whether the enumeration is still
// needed; when it is, the list holds only the removable candidates.
bool settleRemovals(CandidateList& candidates, ReceiptState& receiptState, int64_t removalTarget) {
    const int32_t single = firstCandidateOf(candidates, removalTarget);
    if (single != 0) {
        setAside(candidates, receiptState, single);
        return false;
    }

    const int32_t n = listedCount(candidates);
    int32_t removables = 0;
    int32_t lastRemovable = 0;
    for (int32_t k = 1; k <= n; ++k) {
        if (candidates.amounts[k] < removalTarget) {
            candidates.receiptPos[k] = -candidates.receiptPos[k];
            ++removables;
            lastRemovable = k;
        }
    }
    if (removables == 0) return false;
    if (removables == 1) {
        receiptState[std::abs(candidates.receiptPos[lastRemovable])] = 0;
        return false;
    }

    // Candidates above the target could never be taken away: they leave the list and keep
    // their chosen states.
    int32_t m = 0;
    int64_t removableTotal = 0;
    for (int32_t k = 1; k <= n; ++k) {
        if (candidates.receiptPos[k] >= 0) continue;
        ++m;
        candidates.amounts[m] = candidates.amounts[k];
        candidates.receiptPos[m] = -candidates.receiptPos[k];
        removableTotal += candidates.amounts[m];
    }
    candidates.candidateCount = m;

    // Everything removable fits: take it all away now. The enumeration still runs and ends
    // with the same choice, since recordBest leaves a state of 0 at 0.
    if (removableTotal <= removalTarget) {
        for (int32_t k = 1; k <= m; ++k)
            receiptState[candidates.receiptPos[k]] = 0;
    }
    return true;
}

}  // namespace

void searchAddMethod(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                     SearchObserver& observer, CombinationSearch search) {
    SearchFrame frame;
    frame.observer = &observer;
    if (beginSearch(frame, candidates.candidateCount, chosenSum, workingGoal, SearchMethod::Add)) {
        const int32_t single = firstCandidateOf(candidates, chosenSum);
        if (single != 0) {
            const int32_t n = listedCount(candidates);
            for (int32_t k = 1; k <= n; ++k) {
                if (k != single) setAside(candidates, receiptState, k);
            }
        } else {
            orderCandidates(candidates, frame, SearchMethod::Add);
            observer.header(SearchMethod::Add, candidates.candidateCount, workingGoal);
            search(candidates, receiptState, workingGoal, chosenSum, frame, kAddPassRules);
        }
    }
    finishSearch(receipts, receiptState, chosenSum, frame);
}

void searchDelMethod(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                     SearchObserver& observer, CombinationSearch search) {
    SearchFrame frame;
    frame.observer = &observer;
    if (beginSearch(frame, candidates.candidateCount, chosenSum, workingGoal, SearchMethod::Del)) {
        const int64_t removalTarget = chosenSum - workingGoal;
        if (settleRemovals(candidates, receiptState, removalTarget)) {
            orderCandidates(candidates, frame, SearchMethod::Del);
            observer.header(SearchMethod::Del, candidates.candidateCount, workingGoal);
            search(candidates, receiptState, workingGoal, chosenSum, frame, kDelPassRules);
        }
    }
    finishSearch(receipts, receiptState, chosenSum, frame);
}
