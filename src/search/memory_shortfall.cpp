#include "search/memory_shortfall.h"

#include <algorithm>
#include <new>
#include <optional>

#include "search/fast_search.h"

namespace {

constexpr size_t kMegabyte = size_t{1} << 20;
// How many passes the enumeration makes between two calls of its observer's working().
constexpr int64_t kPassesPerWorkingCall = 1024;

// Returns the target that the fast search is given: the goal (Add) or what is to go (del).
int64_t targetFor(const PassRules& rules, int64_t workingGoal, int64_t chosenSum) {
    return rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
}

// Returns what is free now for an allocation: the free physical memory, within the free address
// space.
size_t freeNow() {
    return std::min(freePhysicalMemory(), freeAddressSpace());
}

// Passes every step on to the observer it wraps, and throws the shortfall once the enumeration
// has called working() more often than its limit allows.
struct LimitedEnumeration : SearchObserver {
    SearchObserver& shown;      // the observer of the search; not owned
    int64_t callsLeft;          // calls of working() before the enumeration is given up
    MemoryShortfall shortfall;  // what is thrown then

    LimitedEnumeration(SearchObserver& to, int32_t n, int64_t steps, MemoryShortfall why)
        : shown(to),
          callsLeft(steps / (kPassesPerWorkingCall * std::max(n, 1))),
          shortfall(std::move(why)) {}
    void startPosition(int32_t start) override { shown.startPosition(start); }
    void record(const std::vector<int32_t>& skipFlags, int64_t tempMin, int32_t n) override {
        shown.record(skipFlags, tempMin, n);
    }
    void working() override {
        if (--callsLeft < 0) throw shortfall;
        shown.working();
    }
};

// Runs the enumeration under the limit; the frame keeps its own observer afterwards.
int64_t enumerateWithinLimit(CandidateList& candidates, ReceiptState& receiptState,
                             int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                             const PassRules& rules, int64_t steps,
                             const MemoryShortfall& shortfall) {
    SearchObserver* const shown = frame.observer;
    LimitedEnumeration limited(*shown, candidates.candidateCount, steps, shortfall);
    frame.observer = &limited;
    struct Restore {
        SearchFrame& frame;
        SearchObserver* observer;
        ~Restore() { frame.observer = observer; }
    } restore{frame, shown};
    return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame, rules);
}

}  // namespace

MemoryShortfall::MemoryShortfall(size_t needed, size_t available)
    : std::runtime_error(memoryShortfallMessage(needed, available)),
      neededBytes(needed),
      availableBytes(available) {}

std::string memoryShortfallMessage(size_t neededBytes, size_t availableBytes) {
    const size_t needed = neededBytes / kMegabyte + (neededBytes % kMegabyte != 0 ? 1 : 0);
    return "not enough memory: the search needs " + std::to_string(needed) + " MB and has " +
           std::to_string(availableBytes / kMegabyte) + " MB";
}

size_t leastFastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method,
                            int64_t target) {
    const size_t unbounded = fastSearchBytes(amounts, n, method, target, {.budgetBytes = SIZE_MAX});
    if (unbounded == 0) return 0;
    // The search fits a budget exactly when its least costly way of holding the sums does, and
    // what it takes without a bound fits: each step counts the sums (sum_lists.h) again.
    size_t fits = unbounded;
    size_t tooSmall = 0;
    while (fits - tooSmall > 1) {
        const size_t middle = tooSmall + (fits - tooSmall) / 2;
        if (fastSearchBytes(amounts, n, method, target, {.budgetBytes = middle}) != 0)
            fits = middle;
        else
            tooSmall = middle;
    }
    return fits;
}

int64_t searchWithinBudget(CandidateList& candidates, ReceiptState& receiptState,
                           int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                           const PassRules& rules, const SearchLimits& limits) {
    const size_t budgetBytes = limits.budgetBytes;
    const int32_t n = candidates.candidateCount;
    const int64_t target = targetFor(rules, workingGoal, chosenSum);
    std::optional<RecordedPass> pass;
    try {
        // Where the sums are few, the fast search costs less than the short try.
        pass = findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum,
                                {.budgetBytes = budgetBytes,
                                 .observer = frame.observer,
                                 .lists = {.payingOnly = true}});
    } catch (const std::bad_alloc&) {
        // The lists only stand in for what follows, which reports a shortfall of its own.
    }
    if (pass) {
        applyRecordedPass(*pass, candidates, receiptState, chosenSum, frame, rules);
        return 0;
    }
    // With an exact hit early in the enumeration's order, its own answer costs far less than
    // the fast search's sweep.
    if (tryShortEnumeration(candidates, receiptState, workingGoal, chosenSum, frame, rules,
                            limits.trySteps))
        return 0;
    try {
        pass = findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum,
                                {.budgetBytes = budgetBytes, .observer = frame.observer});
    } catch (const std::bad_alloc&) {
        throw MemoryShortfall(
            fastSearchBytes(candidates.amounts, n, rules.method, target, {.budgetBytes = budgetBytes}),
            freeNow());
    }
    if (pass) {
        // Only after a sweep over bitsets: where lists or sorted sums held the sums (few huge
        // amounts), a try on fewer of them often runs to the end for less than they cost.
        if (!pass->exact && pass->checkpointSpacing > 0)
            noteNoExactPass(candidates, workingGoal, chosenSum);
        applyRecordedPass(*pass, candidates, receiptState, chosenSum, frame, rules);
        return 0;
    }
    const size_t needed = leastFastSearchBytes(candidates.amounts, n, rules.method, target);
    if (needed > budgetBytes) {
        return enumerateWithinLimit(candidates, receiptState, workingGoal, chosenSum, frame, rules,
                                    limits.enumerationSteps, MemoryShortfall(needed, budgetBytes));
    }
    // Declined for another reason than memory (refunds of too many amounts): as it always was.
    return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame, rules);
}

int64_t searchWithinMemory(CandidateList& candidates, ReceiptState& receiptState,
                           int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                           const PassRules& rules) {
    return searchWithinBudget(candidates, receiptState, workingGoal, chosenSum, frame, rules,
                              {searchMemoryBudget(), kEnumerationStepLimit});
}
