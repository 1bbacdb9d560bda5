#include "search/search_methods.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

#include "search/fast_search.h"
#include "search/memory_budget.h"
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

// ---- Refunds among the candidates: the least total, earliest candidates first ----

// Returns whether a candidate is below 0.
bool holdsRefund(const CandidateList& candidates) {
    const int32_t n = listedCount(candidates);
    for (int32_t k = 1; k <= n; ++k) {
        if (candidates.amounts[k] < 0) return true;
    }
    return false;
}

// The sorted candidates seen in list order.
struct ListOrder {
    AmountArray amounts{};          // entry k: the amount of candidate k
    std::vector<int32_t> sortedAt;  // entry k: where candidate k stands in the sorted list
};

// Candidates are numbered in the order of their receipt positions.
ListOrder listOrderOf(const CandidateList& candidates) {
    const int32_t n = listedCount(candidates);
    ListOrder order;
    order.sortedAt.resize(n);
    std::iota(order.sortedAt.begin(), order.sortedAt.end(), 1);
    std::sort(order.sortedAt.begin(), order.sortedAt.end(), [&](int32_t i, int32_t j) {
        return std::abs(candidates.receiptPos[i]) < std::abs(candidates.receiptPos[j]);
    });
    order.sortedAt.insert(order.sortedAt.begin(), 0);
    for (int32_t k = 1; k <= n; ++k)
        order.amounts[k] = candidates.amounts[order.sortedAt[k]];
    return order;
}

// Shows the chosen combination as the one record of a search on the sorted list and gives the
// states: recorded is what the method records (Add: the combination; del: what it takes away),
// marked at sorted positions; an empty one records nothing and leaves every state as it is.
void showChoice(const std::vector<char>& recorded, int64_t value, CandidateList& candidates,
                ReceiptState& receiptState, SearchFrame& frame, SearchMethod method) {
    const int32_t n = listedCount(candidates);
    int32_t first = 0, last = 0;
    for (int32_t j = 1; j <= n; ++j) {
        if (!recorded[j]) continue;
        if (first == 0) first = j;
        last = j;
    }
    if (first == 0) {
        frame.observer->startPosition(n);
        return;
    }
    for (int32_t j = 2; j <= n; ++j)
        frame.skipFlags[j] = j > first && j <= last && !recorded[j] ? 1 : 0;
    for (int32_t j = 1; j <= n; ++j) {
        const bool chosen = method == SearchMethod::Add ? recorded[j] : !recorded[j];
        const int32_t position = std::abs(candidates.receiptPos[j]);
        candidates.receiptPos[j] = chosen ? position : -position;
    }
    frame.observer->startPosition(first);
    recordBest(value, frame, n, candidates.receiptPos, receiptState);
}

// The search with refunds among the candidates, in place of the method's own steps: every
// candidate takes part, and the choice is the combination of least total that reaches the goal.
void searchWithRefunds(CandidateList& candidates, ReceiptState& receiptState, int64_t workingGoal,
                       SearchFrame& frame, SearchMethod method) {
    orderCandidates(candidates, frame, method);
    const int32_t n = listedCount(candidates);
    frame.observer->header(method, n, workingGoal);
    const ListOrder order = listOrderOf(candidates);
    SumSearchOptions options;
    options.budgetBytes = searchMemoryBudget();
    options.observer = frame.observer;
    const std::optional<LeastTotal> least = findLeastTotal(order.amounts, n, workingGoal, options);
    // The candidates together exceed the goal, so some combination always reaches it.
    if (!least) return;
    std::vector<char> recorded(n + 1, 0);
    for (int32_t k = 1; k <= n; ++k) {
        const bool inCombination = least->taken[k] != 0;
        recorded[order.sortedAt[k]] = method == SearchMethod::Add ? inCombination : !inCombination;
    }
    const int64_t value = method == SearchMethod::Add ? least->total : least->total - workingGoal;
    showChoice(recorded, value, candidates, receiptState, frame, method);
}

}  // namespace

void searchAddMethod(const ReceiptList& receipts, CandidateList& candidates,
                     ReceiptState& receiptState, int64_t workingGoal, int64_t& chosenSum,
                     SearchObserver& observer, CombinationSearch search) {
    SearchFrame frame;
    frame.observer = &observer;
    if (beginSearch(frame, candidates.candidateCount, chosenSum, workingGoal, SearchMethod::Add)) {
        if (holdsRefund(candidates)) {
            searchWithRefunds(candidates, receiptState, workingGoal, frame, SearchMethod::Add);
        } else if (const int32_t single = firstCandidateOf(candidates, chosenSum); single != 0) {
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
        if (holdsRefund(candidates)) {
            searchWithRefunds(candidates, receiptState, workingGoal, frame, SearchMethod::Del);
        } else if (settleRemovals(candidates, receiptState, removalTarget)) {
            orderCandidates(candidates, frame, SearchMethod::Del);
            observer.header(SearchMethod::Del, candidates.candidateCount, workingGoal);
            search(candidates, receiptState, workingGoal, chosenSum, frame, kDelPassRules);
        }
    }
    finishSearch(receipts, receiptState, chosenSum, frame);
}
