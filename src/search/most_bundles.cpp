#include "search/most_bundles.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "search/bundling.h"
#include "search/covering/bin_covering.h"
#include "search/memory_budget.h"
#include "search/search.h"

namespace {

// =================================================================================================
// The least-excess loop beside the plan
// =================================================================================================

// Thrown from the loop's observer once its result is no longer wanted.
struct LoopNotWanted {};

// Ends the loop at its next chance to redraw once asked to.
class CancellableObserver : public SearchObserver {
  public:
    void working() override {
        if (cancelled_.load(std::memory_order_relaxed)) throw LoopNotWanted{};
    }
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }

  private:
    std::atomic<bool> cancelled_{false};
};

// The least-excess loop on a thread of its own while the planner plans: where the plan stays
// below its bound the loop must run, and on a thousand receipts at goals of millions it takes
// as long as the plan. Where the plan reaches its bound, the loop is ended and nothing of it is
// used, its failures included, so the answer is the one the loop after the plan would give.
// It runs beside the plan only where the address space has no limit (the two would share what
// the loop's budget counts on) and a second thread starts; else it runs after the plan.
class LoopBeside {
  public:
    LoopBeside(const std::vector<int32_t>& amounts, int32_t goal, GoalAnswers answers)
        : amounts_(amounts), goal_(goal), answers_(answers) {
        if (freeAddressSpace() != SIZE_MAX || std::thread::hardware_concurrency() < 2) return;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
        }
    }
    LoopBeside(const LoopBeside&) = delete;
    LoopBeside& operator=(const LoopBeside&) = delete;

    // Ends the loop, if it runs, and drops what it made.
    ~LoopBeside() {
        observer_.cancel();
        if (thread_.joinable()) thread_.join();
    }

    // Returns the loop's result, waiting for it, or running the loop here where no thread
    // took it; throws what the loop threw.
    BundlingResult result() {
        if (!thread_.joinable()) return bundleLeastExcess(amounts_, goal_, answers_);
        thread_.join();
        if (failure_) std::rethrow_exception(failure_);
        return std::move(*result_);
    }

  private:
    void run() {
        try {
            result_ = bundleLeastExcess(amounts_, goal_, answers_, &observer_);
        } catch (const LoopNotWanted&) {
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    const std::vector<int32_t>& amounts_;
    int32_t goal_;
    GoalAnswers answers_;
    CancellableObserver observer_;
    std::optional<BundlingResult> result_;  // the loop's bundles, once it has ended
    std::exception_ptr failure_;            // what the loop threw, if it failed
    std::thread thread_;                    // last, so that it starts after the rest is set
};

// =================================================================================================
// The plan and the loop's result
// =================================================================================================

// The selection of one calculation over the whole list, and the goal it leaves.
struct Selection {
    std::vector<int64_t> amounts;    // the candidates' amounts, in list order
    std::vector<int32_t> positions;  // their 1-based positions in the list
    std::vector<int32_t> keptOut;    // positions of the receipts kept out, ascending
    int64_t workingGoal = 0;         // the goal, raised when a multiple is asked for
};

// Returns the candidates of the first calculation on amounts.
Selection selectFromList(const std::vector<int32_t>& amounts, int32_t goal, GoalAnswers answers) {
    ReceiptList receipts;
    for (const int32_t amount : amounts)
        receipts.amounts[++receipts.count] = amount;
    CandidateList candidates;
    ReceiptState receiptState{};
    Selection selection;
    selection.workingGoal = goal;
    int64_t candidateTotal = 0;
    selectCandidates(receipts, answers, candidates, receiptState, selection.workingGoal,
                     candidateTotal);
    for (int32_t k = 1; k <= candidates.candidateCount; ++k) {
        selection.amounts.push_back(candidates.amounts[k]);
        selection.positions.push_back(candidates.receiptPos[k]);
    }
    for (int32_t i = 1; i <= receipts.count; ++i)
        if (isExcluded(receiptState[i])) selection.keptOut.push_back(i);
    return selection;
}

// Returns whether every bundle of the least-excess loop is one that the planner could have
// made: its goal is the planner's and its receipts are candidates. With a raised goal the
// later calculations of that loop select again and may take receipts the first one kept out.
bool withinPlannersReach(const BundlingResult& greedy, const Selection& selection) {
    for (const Bundle& bundle : greedy.bundles) {
        if (bundle.goal != selection.workingGoal) return false;
        for (const int32_t position : bundle.positions)
            if (!std::binary_search(selection.positions.begin(), selection.positions.end(),
                                    position))
                return false;
    }
    return true;
}

// Returns the number of bundles of the goal that the positive amounts could make at most.
int64_t totalBound(const std::vector<int32_t>& amounts, int64_t goal) {
    int64_t positive = 0;
    for (const int32_t amount : amounts)
        if (amount > 0) positive += amount;
    return positive / goal;
}

// Returns the least-excess loop's result in the place of a plan with fewer bundles, with a
// bound that holds for its bundles too.
BundlingResult greedyInstead(BundlingResult greedy, const Selection& selection,
                             const std::vector<int32_t>& amounts, int64_t planBound) {
    int64_t bound = planBound;
    // The loop's bundles then answer a larger question than the plan's bound.
    if (!withinPlannersReach(greedy, selection))
        bound = std::max(planBound, totalBound(amounts, selection.workingGoal));
    // Least excess first, like the plan's own bundles, whatever goal each was made for.
    std::stable_sort(greedy.bundles.begin(), greedy.bundles.end(),
                     [](const Bundle& a, const Bundle& b) { return excessOf(a) < excessOf(b); });
    const auto count = static_cast<int64_t>(greedy.bundles.size());
    greedy.strategy = Strategy::MostBundles;
    greedy.upperBound = std::max(bound, count);
    greedy.provenOptimal = count >= bound;
    return greedy;
}

// Returns the plan's bins as bundles of the amounts at the working goal, and the rest.
BundlingResult resultOfPlan(const covering::CoveringPlan& plan, const Selection& selection,
                            const std::vector<int32_t>& amounts, int32_t goal) {
    BundlingResult result;
    result.strategy = Strategy::MostBundles;
    result.goal = goal;
    for (const int32_t amount : amounts)
        result.total += amount;
    result.upperBound = plan.upperBound;
    result.provenOptimal = plan.provenOptimal;
    result.keptOut = selection.keptOut;
    std::vector<bool> taken(amounts.size() + 1, false);
    for (const std::vector<int32_t>& bin : plan.bins) {
        Bundle bundle;
        bundle.goal = selection.workingGoal;
        for (const int32_t index : bin) {
            const int32_t position = selection.positions[static_cast<size_t>(index)];
            bundle.positions.push_back(position);
            bundle.amounts.push_back(amounts[static_cast<size_t>(position - 1)]);
            bundle.sum += amounts[static_cast<size_t>(position - 1)];
            taken[static_cast<size_t>(position)] = true;
        }
        result.bundles.push_back(std::move(bundle));
    }
    for (int32_t position = 1; position <= static_cast<int32_t>(amounts.size()); ++position) {
        if (taken[static_cast<size_t>(position)]) continue;
        result.restPositions.push_back(position);
        result.restAmounts.push_back(amounts[static_cast<size_t>(position - 1)]);
        result.restSum += amounts[static_cast<size_t>(position - 1)];
    }
    return result;
}

// Returns whether the least-excess loop cannot make more bundles than the plan. Without a
// raised goal every calculation of the loop keeps the first one's goal and selects among the
// first one's candidates, so each of its bundles is one the plan's bound counts; a plan at that
// bound leaves the loop nothing to win.
bool loopCannotWin(const covering::CoveringPlan& plan, const Selection& selection,
                   int32_t goal) {
    return selection.workingGoal == goal &&
           static_cast<int64_t>(plan.bins.size()) >= plan.upperBound;
}

}  // namespace

BundlingResult bundleMostBundles(const std::vector<int32_t>& amounts, int32_t goal,
                                 GoalAnswers answers) {
    // A list or a goal that the loop refuses is refused with the loop's own error.
    if (amounts.size() > static_cast<size_t>(kMaxReceipts) || goal < 1)
        return bundleLeastExcess(amounts, goal, answers);
    const Selection selection = selectFromList(amounts, goal, answers);
    LoopBeside loop(amounts, goal, answers);
    const covering::CoveringPlan plan =
        covering::planMostBundles(selection.amounts, selection.workingGoal);
    // The loop is the plan's floor only where it could still make more bundles.
    if (loopCannotWin(plan, selection, goal)) return resultOfPlan(plan, selection, amounts, goal);
    BundlingResult greedy = loop.result();
    if (greedy.bundles.size() > plan.bins.size())
        return greedyInstead(std::move(greedy), selection, amounts, plan.upperBound);
    return resultOfPlan(plan, selection, amounts, goal);
}
