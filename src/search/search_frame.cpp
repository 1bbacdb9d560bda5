#include "search/search_frame.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

SearchObserver& nullSearchObserver() {
    static SearchObserver none;
    return none;
}

bool beginSearch(SearchFrame& frame, int32_t candidateCount, int64_t chosenSum, int64_t workingGoal,
                 SearchMethod method) {
    frame.skipFlags.assign(static_cast<size_t>(std::max(candidateCount, 0)) + 1, 0);
    frame.tempMin = 0;
    frame.observer->opening(method);
    return chosenSum > workingGoal;
}

void orderCandidates(CandidateList& candidates, SearchFrame& frame, SearchMethod method) {
    frame.observer->sorting(method);
    sortCandidates(candidates.amounts, candidates.receiptPos, candidates.candidateCount);
    frame.observer->sorted(method);
}

namespace {

// Sorts entries 1 to n by amount when no two are equal, where every sort gives the one order
// of the exchanges below, in n log n steps in place of n^2 / 2 (some 500,000 for 1001
// candidates, in each of hundreds of calculations). Returns false, changing nothing, where two
// amounts are equal.
bool sortDistinctAmounts(AmountArray& amounts, PositionArray& positions, int32_t n) {
    std::vector<std::pair<int32_t, int32_t>> entries;
    entries.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 1; i <= n; ++i)
        entries.emplace_back(amounts[i], positions[i]);
    std::sort(entries.begin(), entries.end());
    for (size_t k = 1; k < entries.size(); ++k)
        if (entries[k - 1].first == entries[k].first) return false;
    for (int32_t i = 1; i <= n; ++i)
        std::tie(amounts[i], positions[i]) = entries[static_cast<size_t>(i - 1)];
    return true;
}

}  // namespace

void sortCandidates(AmountArray& amounts, PositionArray& positions, int32_t n) {
    // Not a stable sort on purpose: an exchange with a smaller amount further on may carry one
    // of two equal amounts past the other, and that order decides which of equal receipts a
    // search ends up choosing.
    n = std::min(n, kMaxReceipts);
    if (sortDistinctAmounts(amounts, positions, n)) return;
    for (int32_t i = 1; i <= n - 1; ++i) {
        for (int32_t j = i + 1; j <= n; ++j) {
            if (amounts[i] > amounts[j]) {
                std::swap(amounts[i], amounts[j]);
                std::swap(positions[i], positions[j]);
            }
        }
    }
}

void recordBest(int64_t value, SearchFrame& frame, int32_t n, const PositionArray& receiptPos,
                ReceiptState& receiptState) {
    frame.tempMin = value;
    frame.observer->record(frame.skipFlags, frame.tempMin, n);
    n = std::min(n, kMaxReceipts);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t position = std::abs(receiptPos[k]);
        if (position < 1 || position > kMaxReceipts) continue;  // a candidate set aside
        const int32_t magnitude = std::abs(receiptState[position]);
        receiptState[position] = receiptPos[k] < 0 ? -magnitude : magnitude;
    }
}

void finishSearch(const ReceiptList& receipts, const ReceiptState& receiptState, int64_t& chosenSum,
                  SearchFrame& frame) {
    int64_t total = 0;
    const int32_t count = std::clamp(receipts.count, 0, kMaxReceipts);
    for (int32_t i = 1; i <= count; ++i) {
        if (isChosen(receiptState[i])) total += receipts.amounts[i];
    }
    chosenSum = total;
    frame.skipFlags.clear();
    frame.skipFlags.shrink_to_fit();
    frame.observer->finished();
}
