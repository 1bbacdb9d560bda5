#include "search/bundling.h"

#include "search/receipt_state.h"
#include "search/rest.h"
#include "search/search.h"

namespace {

// Returns the positions that origins gives for the receipts whose state passes the test.
template <typename Belongs>
std::vector<int32_t> positionsWhere(const ReceiptList& receipts, const ReceiptState& receiptState,
                                    const PositionArray& origins, Belongs belongs) {
    std::vector<int32_t> positions;
    for (int32_t i = 1; i <= receipts.count; ++i) {
        if (belongs(receiptState[i])) positions.push_back(origins[i]);
    }
    return positions;
}

}  // namespace

BundlingResult bundleLeastExcess(const std::vector<int32_t>& amounts, int32_t goal,
                                 GoalAnswers answers, SearchObserver* observer) {
    if (amounts.size() > static_cast<size_t>(kMaxReceipts)) throw TooManyReceipts();
    if (goal < 1) throw std::invalid_argument("the goal must be 1 or more");
    SearchObserver& told = observer ? *observer : nullSearchObserver();

    ReceiptList receipts;
    PositionArray origins{};  // entry i: where receipt i stood in amounts, through compactions
    for (const int32_t amount : amounts) {
        ++receipts.count;
        receipts.amounts[receipts.count] = amount;
        origins[receipts.count] = receipts.count;
    }
    BundlingResult result;
    result.strategy = Strategy::LeastExcess;
    result.goal = goal;
    result.total = receiptTotal(receipts);

    CandidateList candidates;
    ReceiptState receiptState{};
    int64_t workingGoal = goal;  // raised in place, and kept for the later calculations
    int64_t restSum = goal;      // so that the first calculation always runs
    while (restSum >= goal) {
        int64_t chosenSum = 0;
        selectCandidates(receipts, answers, candidates, receiptState, workingGoal, chosenSum);
        searchCandidates(receipts, candidates, receiptState, workingGoal, chosenSum, told);
        const bool bundled = makesBundle(chosenSum, workingGoal);
        result.keptOut = positionsWhere(receipts, receiptState, origins, isExcluded);
        if (bundled) {
            Bundle bundle;
            bundle.goal = workingGoal;
            bundle.sum = chosenSum;
            for (int32_t i = 1; i <= receipts.count; ++i) {
                if (!isChosen(receiptState[i])) continue;
                bundle.positions.push_back(origins[i]);
                bundle.amounts.push_back(receipts.amounts[i]);
            }
            result.bundles.push_back(std::move(bundle));
        }
        restSum = compactToRest(receipts, receiptState, bundled, &origins);
        // A calculation without a bundle would make none again on the same rest.
        if (!bundled) break;
    }

    for (int32_t i = 1; i <= receipts.count; ++i) {
        result.restPositions.push_back(origins[i]);
        result.restAmounts.push_back(receipts.amounts[i]);
    }
    result.restSum = restSum;
    return result;
}
