// The short try of the enumeration; see "Exact hits before the sweep" in doc/algorithms.md.
#include "search/short_enumeration.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How many passes the enumeration makes between two calls of its observer's working().
constexpr int64_t kPassesPerWorkingCall = 1024;

// Thrown from working() when the try has used its steps.
struct TryOver {};

// Keeps what the try would have shown, passes on only working(), and ends the try once its
// steps are used. The intermediate records are not drawn: a try that gives up must leave the
// screen as it was, and one that answers shows only what the fast search would show.
struct TryObserver : SearchObserver {
    SearchObserver& shown;                      // the observer of the search; not owned
    int64_t callsLeft;                          // calls of working() before the try gives up
    int32_t lastStart = 0;                      // the last start position the try reached
    std::optional<std::vector<int32_t>> flags;  // the skip flags of the last record, if any
    int64_t tempMin = 0;                        // the value of the last record
    int32_t n = 0;                              // the candidate count of the last record

    TryObserver(SearchObserver& to, int32_t count, int64_t steps)
        : shown(to), callsLeft(steps / (kPassesPerWorkingCall * std::max(count, 1))) {}
    void startPosition(int32_t start) override { lastStart = start; }
    void record(const std::vector<int32_t>& skipFlags, int64_t value, int32_t count) override {
        flags = skipFlags;
        tempMin = value;
        n = count;
    }
    void working() override {
        if (--callsLeft < 0) throw TryOver{};
        shown.working();
    }
    // Tells the search's observer what the whole enumeration leaves on the screen.
    void showResult() const {
        shown.startPosition(lastStart);
        if (flags) shown.record(*flags, tempMin, n);
    }
};

// The signs the passes of the try have changed, for the rules it runs. A start sets the sign of
// every candidate, but a pass of 1001 candidates changes only the few dozen from its start to
// where it reaches the goal: starting each pass over all of them took more than the passes.
struct ChangedSigns {
    const PassRules* rules = nullptr;  // the method's own rules, which these stand in for
    int32_t reach = 0;  // entries above this have the sign that a start gives them
};

thread_local ChangedSigns* changedSigns = nullptr;

// Starts a pass as the method's rules do, setting only the signs up to the highest entry that
// can differ from what a start gives it.
void startChangedOnly(Pass& pass, int32_t i) {
    ChangedSigns& changed = *changedSigns;
    const int32_t n = pass.n;
    pass.n = std::min(n, changed.reach);
    changed.rules->startPass(pass, i);
    pass.n = n;
    changed.reach = i;
}

ScanStep scanNotingReach(Pass& pass, int32_t j) {
    ChangedSigns& changed = *changedSigns;
    changed.reach = std::max(changed.reach, j);
    return changed.rules->scanCandidate(pass, j);
}

// The passes of a try reach a few positions past where the first pass ends: in 1024 passes the
// skip flags count up through the last ten or so positions it reached.
constexpr int32_t kReachPastTheFirstPass = 16;

// Starting only the signs changed pays where the passes reach less than this part of the
// candidates: noting the reach costs a call on every candidate a pass takes.
constexpr int32_t kShortPassDivisor = 4;

// Returns how many of the sorted candidates the first pass of start position 1 takes: the
// smallest ones, up to the first whose sum reaches the goal (Add) or passes the room (del).
int32_t firstPassLength(const CandidateList& candidates, int64_t workingGoal, int64_t chosenSum,
                        const PassRules& rules) {
    const int32_t n = std::clamp(candidates.candidateCount, 0, kMaxReceipts);
    const int64_t bound = rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    int64_t sum = 0;
    int32_t k = 0;
    while (k < n && sum < bound)
        sum += candidates.amounts[++k];
    return k;
}

// Runs the enumeration; where its passes are short beside the candidates, with rules that
// start each pass over the signs changed since the last start alone. The signs, values and
// records are the same as with the rules themselves.
void enumerateChangedOnly(CandidateList& candidates, ReceiptState& receiptState,
                          int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                          const PassRules& rules) {
    const int32_t reach =
        firstPassLength(candidates, workingGoal, chosenSum, rules) + kReachPastTheFirstPass;
    if (kShortPassDivisor * static_cast<int64_t>(reach) >= candidates.candidateCount) {
        enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame, rules);
        return;
    }
    // The signs the try starts from are whatever the caller left: the first start sets them all.
    ChangedSigns changed{&rules, candidates.candidateCount};
    ChangedSigns* const outer = std::exchange(changedSigns, &changed);
    struct Restore {
        ChangedSigns* outer;
        ~Restore() { changedSigns = outer; }
    } restore{outer};
    const PassRules cheaper{rules.method, startChangedOnly, scanNotingReach, rules.isBetter,
                            rules.isExact};
    enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame, cheaper);
}

// What the enumeration changes, taken before the try so that a try that gives up undoes it.
struct Snapshot {
    PositionArray receiptPos;
    ReceiptState receiptState;
    std::vector<int32_t> skipFlags;
    int64_t tempMin;
};

// Candidates of which no subset sums to the goal, as the last noteNoExactPass on this thread
// said.
struct WithoutExactPass {
    int64_t workingGoal = 0;
    std::vector<int32_t> amounts;  // ascending
};

WithoutExactPass& withoutExactPass() {
    thread_local WithoutExactPass noted;
    return noted;
}

// Returns the amounts of candidates 1 to candidateCount, ascending.
std::vector<int32_t> sortedAmounts(const CandidateList& candidates) {
    const int32_t n = std::clamp(candidates.candidateCount, 0, kMaxReceipts);
    std::vector<int32_t> amounts(candidates.amounts.begin() + 1,
                                 candidates.amounts.begin() + 1 + n);
    std::sort(amounts.begin(), amounts.end());
    return amounts;
}

// Returns the total of amounts, ascending.
int64_t totalOf(const std::vector<int32_t>& amounts) {
    int64_t total = 0;
    for (const int32_t amount : amounts)
        total += amount;
    return total;
}

// Returns whether no search of the candidates from chosenSum can end at an exact pass: they are
// among the candidates noted for workingGoal, and chosenSum is their total, so that an exact
// pass of either method leaves a subset of them that meets the goal. A try on them would only
// end within its steps where the whole enumeration does, and then with the answer that the fast
// search gives as well.
bool noExactPass(const CandidateList& candidates, int64_t workingGoal, int64_t chosenSum) {
    const WithoutExactPass& noted = withoutExactPass();
    if (noted.amounts.empty() || noted.workingGoal != workingGoal) return false;
    const std::vector<int32_t> amounts = sortedAmounts(candidates);
    return totalOf(amounts) == chosenSum &&
           std::includes(noted.amounts.begin(), noted.amounts.end(), amounts.begin(),
                         amounts.end());
}

}  // namespace

void noteNoExactPass(const CandidateList& candidates, int64_t workingGoal, int64_t chosenSum) {
    std::vector<int32_t> amounts = sortedAmounts(candidates);
    if (totalOf(amounts) != chosenSum) return;
    WithoutExactPass& noted = withoutExactPass();
    noted.workingGoal = workingGoal;
    noted.amounts = std::move(amounts);
}

bool tryShortEnumeration(CandidateList& candidates, ReceiptState& receiptState, int64_t workingGoal,
                         int64_t chosenSum, SearchFrame& frame, const PassRules& rules,
                         int64_t steps) {
    if (noExactPass(candidates, workingGoal, chosenSum)) return false;
    const Snapshot before{candidates.receiptPos, receiptState, frame.skipFlags, frame.tempMin};
    SearchObserver* const shown = frame.observer;
    TryObserver tried(*shown, candidates.candidateCount, steps);
    frame.observer = &tried;
    try {
        enumerateChangedOnly(candidates, receiptState, workingGoal, chosenSum, frame, rules);
    } catch (const TryOver&) {
        frame.observer = shown;
        candidates.receiptPos = before.receiptPos;
        receiptState = before.receiptState;
        frame.skipFlags = before.skipFlags;
        frame.tempMin = before.tempMin;
        return false;
    } catch (...) {
        frame.observer = shown;
        throw;
    }
    frame.observer = shown;
    tried.showResult();
    return true;
}
