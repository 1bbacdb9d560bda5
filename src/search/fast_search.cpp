// The walks of the two fast searches: how each turns what a store of subset sums answers
// (sum_store.h) into the pass or combination it returns, without visiting the combinations.
// The stores are in sum_bitsets, sum_lists and sum_sets, the choice between them here and in
// sum_bitsets.
//
// The recorded pass (amounts of 0 or more). Between passes the skip flags are exactly the skips
// of the current path, so the enumeration is a depth-first search over take (first) and skip
// (second) at each position after the start, with three cuts: a pass ends at the first
// candidate that reaches the goal (Add) or does not fit the room (del), and then that
// candidate has no skip branch; once a pass has skipped a position and then runs through the
// end, nothing below its last skip is tried any more. Over amounts of 0 or more none of the
// cuts removes the best value, so the best value of a subtree is the plain subset-sum optimum,
// and "does this subtree hold a visited pass of the best value" is one membership test on the
// subset sums of the candidates from here to the end. The recorded pass is the first exact pass
// (Add), the last visited pass of the least total (Add without an exact pass: an equal total
// replaces the earlier one), or the first visited pass of the least room (del: only a strictly
// smaller room replaces).
//
// The least total (refunds among the candidates). The candidates stay in list order. A subset
// sum of b[k..n] is x exactly when the sum of the magnitudes of its positive members and of
// the refunds it leaves out is x minus the refunds' total of b[k..n]; so the store holds the
// subset sums of the magnitudes, which are never below 0, and one membership test again says
// whether the candidates after k can complete what is left of the least total.
//
// All amounts are divided by their greatest common divisor: the comparisons with the goal and
// the room keep their outcome when the goal is rounded up (Add, least total) and the target
// rounded down (del), and a remainder only rules out an exact end.

#include "search/fast_search.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>

#include "search/exact_witness.h"
#include "search/memory_budget.h"
#include "search/sum_bitsets.h"
#include "search/sum_lists.h"
#include "search/sum_sets.h"

namespace {

constexpr int64_t kNone = INT64_MAX;

// ---- The recorded pass in units of the amounts' greatest common divisor ----

// Returns the greatest common divisor of amounts 1 to n, at least 1.
int64_t commonUnit(const AmountArray& amounts, int32_t n) {
    int64_t unit = 0;
    for (int32_t j = 1; j <= n; ++j)
        unit = std::gcd(unit, int64_t{amounts[j]});
    return unit == 0 ? 1 : unit;
}

// The instance of the recorded pass in units of the amounts' greatest common divisor.
struct Scaled : StoreAmounts {
    SearchMethod method = SearchMethod::Add;
    int64_t unit = 1;       // the greatest common divisor
    int64_t target = 0;     // Add: the goal rounded up; del: the removal target rounded down
    int64_t remainder = 0;  // what the division left of the goal or target
    int64_t bound = 0;      // the value of start 1's first pass: the best is no worse
};

// Returns the value of the first pass of start position 1, which the enumeration always makes.
int64_t firstPassValue(const Scaled& s) {
    if (s.method == SearchMethod::Add) {
        int64_t total = s.a[1];
        for (int32_t j = 2; j <= s.n && total < s.target; ++j)
            total += s.a[j];
        return total;
    }
    int64_t room = s.target - s.a[1];
    for (int32_t j = 2; j <= s.n; ++j) {
        if (s.a[j] > room) break;
        if (s.remainder == 0 && s.a[j] == room) return 0;
        room -= s.a[j];
    }
    return room;
}

Scaled scale(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target) {
    Scaled s;
    s.method = method;
    s.n = n;
    s.unit = commonUnit(amounts, n);
    s.a.assign(n + 2, 0);
    for (int32_t j = 1; j <= n; ++j)
        s.a[j] = amounts[j] / s.unit;
    s.sum();
    s.remainder = target % s.unit;
    s.target = target / s.unit + (method == SearchMethod::Add && s.remainder != 0 ? 1 : 0);
    s.bound = firstPassValue(s);
    return s;
}

// The windows of the recorded pass: not below what the candidates before j can take off the
// target, and not above the sum of a[j..n] or the largest value asked for, which is what the
// bound (Add) or the target (del) leaves after the smallest start.
Windows passWindows(const Scaled& s) {
    const bool add = s.method == SearchMethod::Add;
    // Add asks for totals up to the bound; del for room up to the target. Every question is
    // asked after a start, and the smallest start is a[1].
    const int64_t top = (add ? s.bound : s.target) - s.a[1];
    const int64_t base = add ? s.target : s.target - s.bound;
    return windowsBetween(s, base, top);
}

bool applicable(const AmountArray& amounts, int32_t n, int64_t target) {
    if (n < 1 || n > kMaxReceipts || target < 1) return false;
    for (int32_t j = 1; j <= n; ++j) {
        if (amounts[j] < 0 || amounts[j] >= target) return false;
        if (j > 1 && amounts[j] < amounts[j - 1]) return false;
    }
    return true;
}

// Returns the best value of a pass over {start} and a subset of a[j..n], the non-negative
// rest, given v after the start (Add: the total; del: the room); kNone when no such pass
// reaches the goal or when it would be worse than the bound.
int64_t restValue(const Scaled& s, RestSums& rest, int32_t j, int64_t v) {
    if (s.method == SearchMethod::Add) {
        const int64_t sum = rest.leastAtLeast(j, s.target - v, s.bound - v);
        return sum >= 0 ? v + sum : kNone;
    }
    if (s.suffix[j] <= v) return v - s.suffix[j];
    const int64_t sum = rest.greatestAtMost(j, v, v - s.bound);
    return sum >= 0 ? v - sum : kNone;
}

// ---- The walk to the recorded pass ----

// Takes or skips each candidate after an Add pass's start, one membership test each: with an
// exact pass, it is taken when the rest can still end at the goal; else it is skipped when the
// rest can still reach the best total without it (the last such pass is recorded).
void walkAdd(const Scaled& s, RestSums& rest, int64_t best, SearchObserver& told,
             RecordedPass& pass) {
    const int64_t excess = best - s.target;
    int64_t shortfall = s.target - s.a[pass.start];
    for (int32_t j = pass.start + 1; j <= s.n; ++j) {
        told.working();
        if (s.a[j] >= shortfall) {
            pass.inPass[j] = 1;
            return;
        }
        rest.prepare(j + 1, shortfall - s.a[j], shortfall + excess);
        const bool take = pass.exact ? rest.contains(j + 1, shortfall - s.a[j])
                                     : !rest.contains(j + 1, shortfall + excess);
        if (take) {
            pass.inPass[j] = 1;
            shortfall -= s.a[j];
        } else {
            pass.skipFlags[j] = 1;
        }
    }
}

// Takes away or skips each candidate after a del pass's start: it is taken away when the rest
// can still leave the best room with it gone (the first such pass is recorded).
void walkDel(const Scaled& s, RestSums& rest, int64_t best, SearchObserver& told,
             RecordedPass& pass) {
    int64_t room = s.target - s.a[pass.start];
    for (int32_t j = pass.start + 1; j <= s.n; ++j) {
        told.working();
        if (s.a[j] > room) return;
        if (s.remainder == 0 && s.a[j] == room) {
            pass.inPass[j] = 1;
            return;
        }
        rest.prepare(j + 1, room - s.a[j] - best, room - best);
        if (rest.contains(j + 1, room - s.a[j] - best)) {
            pass.inPass[j] = 1;
            room -= s.a[j];
        } else {
            pass.skipFlags[j] = 1;
        }
    }
}

// Returns the pass from `start` whose value is best, the one the enumeration records.
RecordedPass walk(const Scaled& s, RestSums& rest, int32_t start, int64_t best, bool exact,
                  SearchObserver& told) {
    RecordedPass pass;
    pass.inPass.assign(s.n + 1, 0);
    pass.skipFlags.assign(s.n + 1, 0);
    pass.start = start;
    pass.exact = exact;
    pass.lastStartShown = exact ? start : s.n;
    pass.inPass[start] = 1;
    if (s.method == SearchMethod::Add)
        walkAdd(s, rest, best, told, pass);
    else
        walkDel(s, rest, best, told, pass);
    return pass;
}

// ---- The best value of each start, and the start the enumeration records ----

// Returns the store that the plan describes; bitsets keep their own copy of the windows.
std::unique_ptr<RestSums> makeStore(const StoreAmounts& s, const Windows& w, const StorePlan& plan,
                                    unsigned threads) {
    if (plan.bitsets) return makeBitsetSums(s, w, plan.spacing, threads);
    if (plan.lists) return makeSumLists(s, w, {plan.bytes, plan.firstList, plan.listedSums});
    return makeSortedSums(s);
}

// Returns how a search holds its sums: as the options ask, or the cheapest way within the
// budget; bytes SIZE_MAX when that does not fit or when the options ask for no sums at all.
StorePlan storePlan(const StoreAmounts& s, const Windows& w, const SumSearchOptions& options) {
    if (options.way == SumsWay::DepthFirst) return {};
    const bool listsAlone = options.way == SumsWay::SumLists;
    if (listsAlone && options.lists.payingOnly) return {false, 1, options.budgetBytes};
    if (options.way == SumsWay::SortedSums) {
        if (s.n > kMaxSumSetCount || SuffixSumSets::bytesFor(s.n) > options.budgetBytes) return {};
        return {false, 1, SuffixSumSets::bytesFor(s.n)};
    }
    if (listsAlone) {
        const SumListPlan lists = sumListBytes(s, w, options.budgetBytes);
        const int32_t leftOut = std::min({options.lists.positionsLeftOut, s.n, kMaxListsLeftOut});
        return {false,
                1,
                lists.bytes,
                lists.bytes != SIZE_MAX,
                std::max(lists.firstList, 1 + leftOut),
                lists.sums};
    }
    if (options.checkpointSpacing > 0) {
        const size_t bytes = bitsetCost(s, w, options.checkpointSpacing).bytes;
        if (bytes > options.budgetBytes) return {};
        return {true, options.checkpointSpacing, bytes};
    }
    return cheapestPlan(s, w, options.budgetBytes, options.way != SumsWay::Bitsets);
}

// Returns the store for the plan. Where the options leave the way open and the plan is bitsets,
// the sums are held as sorted lists from the last position down as far as the lists pay, and
// as the plan's bitsets below them; where the options ask for paying lists alone, as those or
// not at all. Null where what is asked for does not fit. Sets payingAlone to whether paying
// lists alone hold the sums.
std::unique_ptr<RestSums> storeFor(const StoreAmounts& s, const Windows& w, const StorePlan& plan,
                                   const SumSearchOptions& options, bool& payingAlone) {
    payingAlone = false;
    const bool open = !options.way && options.checkpointSpacing == 0 && plan.bitsets;
    const bool payingOnly =
        options.lists.payingOnly && (!options.way || options.way == SumsWay::SumLists);
    if (payingOnly) {
        if (!options.way && !open) return nullptr;
        std::unique_ptr<RestSums> lists =
            makePayingSumLists(s, w, {options.budgetBytes, options.lists.sumsPerList});
        payingAlone = lists != nullptr;
        return lists;
    }
    if (!open) return makeStore(s, w, plan, options.threads);
    int32_t lowestListed = 0;
    std::unique_ptr<RestSums> store = makeSumListsAboveBitsets(
        s, w,
        {.lists = {options.budgetBytes - plan.bytes, options.lists.sumsPerList},
         .spacing = plan.spacing,
         .threads = options.threads},
        lowestListed);
    payingAlone = lowestListed == w.first;
    return store;
}

// The sums of the rest after each start, swept, and what they say of each start.
struct StartValues {
    StorePlan plan;                  // how the sums are held
    bool payingAlone = false;        // held as paying lists alone in place of the plan
    std::unique_ptr<RestSums> rest;  // the sums; null when no way of holding them fits
    std::vector<int64_t> best;       // entry start: the best value of its subtree; kNone: none
};

// Returns the store chosen by the options, swept, with the best value of every start
// position's subtree; a null store when the sums do not fit.
StartValues startValues(const Scaled& s, const SumSearchOptions& options, SearchObserver& told) {
    const Windows windows = passWindows(s);
    StartValues values;
    values.plan = storePlan(s, windows, options);
    if (values.plan.bytes == SIZE_MAX) return values;
    values.rest = storeFor(s, windows, values.plan, options, values.payingAlone);
    if (!values.rest) return values;
    values.best.assign(s.n + 1, kNone);
    const bool add = s.method == SearchMethod::Add;
    values.rest->sweep([&](int32_t start) {
        told.working();
        values.best[start] =
            restValue(s, *values.rest, start + 1, add ? s.a[start] : s.target - s.a[start]);
    });
    return values;
}

// The best value over every start, and where it is met first and last.
struct BestStarts {
    int64_t best = kNone;
    int32_t first = 0;  // the first start position of the best value
    int32_t last = 0;   // the last start position of the best value
};

BestStarts bestStarts(const std::vector<int64_t>& startBest, int32_t n) {
    BestStarts found;
    for (int32_t start = n; start >= 1; --start) {
        if (startBest[start] < found.best) {
            found.best = startBest[start];
            found.last = start;
        }
        if (startBest[start] == found.best) found.first = start;
    }
    return found;
}

// Returns the pass of a search that records nothing: every start position was shown.
RecordedPass nothingRecorded(int32_t n) {
    RecordedPass nothing;
    nothing.inPass.assign(n + 1, 0);
    nothing.skipFlags.assign(n + 1, 0);
    nothing.lastStartShown = n;
    nothing.recorded = false;
    return nothing;
}

// Returns the recorded pass: the start the enumeration records from, among those of the best
// value, walked to its pass; nothing recorded when no pass beats startValue.
RecordedPass pickAndWalk(const Scaled& s, StartValues& values, int64_t startValue,
                         SearchObserver& told) {
    const bool add = s.method == SearchMethod::Add;
    const BestStarts starts = bestStarts(values.best, s.n);
    if (starts.best == kNone) return nothingRecorded(s.n);
    const bool exact = s.remainder == 0 && starts.best == (add ? s.target : 0);
    const int64_t value = add ? starts.best * s.unit : s.remainder + starts.best * s.unit;
    // The enumeration records a pass only when it beats the value tempMin starts from.
    if (add ? value > startValue : value >= startValue) return nothingRecorded(s.n);
    const int32_t start = add && !exact ? starts.last : starts.first;
    RecordedPass pass = walk(s, *values.rest, start, starts.best, exact, told);
    pass.value = value;
    const bool alone = values.payingAlone;
    pass.sumLists = alone || values.plan.lists;
    pass.sortedSums = !alone && !values.plan.bitsets && !values.plan.lists;
    pass.checkpointSpacing = !alone && values.plan.bitsets ? values.plan.spacing : 0;
    // Drawing only this record leaves the progress line as every record would have: a record
    // covers the digits of an earlier one with ten blanks, and no earlier value is more than ten
    // digits longer, every value being a 32-bit sum of 0 or more.
    return pass;
}

// Returns the recorded pass where it is an exact one that the witnesses find without the
// sums: only where the options leave the way to hold them open, the amounts meet the goal in
// whole units and an exact pass would be recorded; nullopt where the sums must answer.
std::optional<RecordedPass> witnessedPass(const Scaled& s, int64_t startValue,
                                          const SumSearchOptions& options, SearchObserver& told) {
    const bool open = !options.way && options.checkpointSpacing == 0 && !options.lists.payingOnly;
    if (!open || !options.exactWitnesses || s.method != SearchMethod::Add || s.remainder != 0)
        return std::nullopt;
    const int64_t value = s.target * s.unit;
    if (value > startValue) return std::nullopt;
    std::optional<ExactPass> exact = firstExactPass(s.a, s.n, s.target, [&] { told.working(); });
    if (!exact) return std::nullopt;
    RecordedPass pass;
    pass.start = exact->start;
    pass.inPass = std::move(exact->inPass);
    pass.skipFlags = std::move(exact->skipFlags);
    pass.value = value;
    pass.exact = true;
    pass.lastStartShown = pass.start;
    pass.witnessed = true;
    return pass;
}

// ---- The least total, candidates in list order ----

// Returns a divided by a unit above 0, rounded up.
int64_t dividedUp(int64_t a, int64_t unit) {
    return a / unit + (a % unit > 0 ? 1 : 0);
}

// The instance of the least total in units of the amounts' greatest common divisor. The store
// holds the subset sums of the magnitudes a[k] = |b[k]|: a subset of b[k..n] sums to x exactly
// when x - refundsFrom[k] is a subset sum of a[k..n].
struct Magnitudes : StoreAmounts {
    std::vector<int64_t> b;                // entries 1 to n: the amounts with their signs
    std::vector<int64_t> refundsFrom;      // entry k: the refunds' total of b[k..n]; n + 1: 0
    std::vector<int64_t> positivesBefore;  // entry k: the positive total of b[1..k - 1]
    int64_t unit = 1;                      // the greatest common divisor
    int64_t goal = 0;                      // rounded up to a whole unit
    int64_t bound = kNone;                 // the total of one combination that reaches the goal
};

// Returns the total of one combination that reaches the goal, close above it: every refund,
// then the positive amounts from the largest down while they stay below the goal, then the
// smallest of the rest; kNone when no combination reaches the goal.
int64_t feasibleTotal(const Magnitudes& s) {
    std::vector<int64_t> positives;
    int64_t positiveTotal = 0;
    for (int32_t k = 1; k <= s.n; ++k) {
        if (s.b[k] <= 0) continue;
        positives.push_back(s.b[k]);
        positiveTotal += s.b[k];
    }
    std::sort(positives.begin(), positives.end(), std::greater<>());
    int64_t total = s.refundsFrom[1];
    int64_t smallestLeft = kNone;
    for (const int64_t amount : positives) {
        if (total + amount < s.goal)
            total += amount;
        else
            smallestLeft = amount;
    }
    if (total >= s.goal) return total;
    if (smallestLeft != kNone) return total + smallestLeft;
    // Even every positive with every refund falls short: leave the refunds out.
    return positiveTotal >= s.goal ? positiveTotal : kNone;
}

Magnitudes magnitudes(const AmountArray& amounts, int32_t n, int64_t goal) {
    Magnitudes s;
    s.n = n;
    s.unit = commonUnit(amounts, n);
    s.a.assign(n + 2, 0);
    s.b.assign(n + 2, 0);
    s.refundsFrom.assign(n + 2, 0);
    s.positivesBefore.assign(n + 2, 0);
    for (int32_t k = 1; k <= n; ++k) {
        s.b[k] = amounts[k] / s.unit;
        s.a[k] = std::abs(s.b[k]);
        s.positivesBefore[k + 1] = s.positivesBefore[k] + std::max<int64_t>(s.b[k], 0);
    }
    for (int32_t k = n; k >= 1; --k)
        s.refundsFrom[k] = s.refundsFrom[k + 1] + std::min<int64_t>(s.b[k], 0);
    s.sum();
    s.goal = dividedUp(goal, s.unit);
    s.bound = feasibleTotal(s);
    return s;
}

// The bits that the walk can ask of R_j, the magnitudes' sums of a[j..n], for a least total
// between the goal and the bound: not below the goal less what b[1..j - 1] can add and less the
// refunds of b[j..n], and not above the bound less every refund.
Windows leastTotalWindows(const Magnitudes& s) {
    Windows w;
    w.n = s.n;
    w.low.assign(s.n + 2, 0);
    w.high.assign(s.n + 2, 0);
    for (int32_t j = 1; j <= s.n + 1; ++j) {
        w.low[j] = std::max<int64_t>(0, s.goal - s.positivesBefore[j] - s.refundsFrom[j]);
        w.high[j] = std::min(s.suffix[j], s.bound - s.refundsFrom[1]);
    }
    return w;
}

// Returns the combination of the least total `total` that holds the earliest candidates: at
// each candidate in list order, it is taken when the candidates after it can complete what is
// left of the total, as completes(k + 1, x, lowest, highest) tells for a magnitudes' sum x
// between lowest and highest. nullopt as soon as it cannot tell.
template <class Completes>
std::optional<LeastTotal> walkLeastTotal(const Magnitudes& s, int64_t total, SearchObserver& told,
                                         Completes completes) {
    LeastTotal found;
    found.taken.assign(s.n + 1, 0);
    found.total = total * s.unit;
    // The magnitudes' sum that is left: taking a positive takes its magnitude off, and so
    // does leaving out a refund.
    int64_t left = total - s.refundsFrom[1];
    for (int32_t k = 1; k <= s.n; ++k) {
        told.working();
        const int64_t withIt = s.b[k] < 0 ? left : left - s.a[k];
        const int64_t without = s.b[k] < 0 ? left - s.a[k] : left;
        const Witnessed answer =
            withIt < 0 ? Witnessed::No : completes(k + 1, withIt, left - s.a[k], left);
        if (answer == Witnessed::Unknown) return std::nullopt;
        if (answer == Witnessed::Yes) {
            found.taken[k] = 1;
            left = withIt;
        } else {
            left = without;
        }
    }
    return found;
}

LeastTotal walkLeastTotal(const Magnitudes& s, RestSums& rest, int64_t total,
                          SearchObserver& told) {
    return *walkLeastTotal(s, total, told,
                           [&](int32_t from, int64_t x, int64_t lowest, int64_t highest) {
                               rest.prepare(from, lowest, highest);
                               return rest.contains(from, x) ? Witnessed::Yes : Witnessed::No;
                           });
}

// The steps that the witnesses of one least total may take in all: the walk asks about a
// thousand questions, each of which costs a pass over the amounts before its cheap steps, and
// even the whole allowance stays far below a sweep of the sums.
constexpr int64_t kLeastTotalWitnessSteps = int64_t{1} << 24;

// Returns the combination of least total where the goal itself is its total and the witnesses
// show it and every step of the walk to it without the sums; nullopt where the sums must answer.
std::optional<LeastTotal> witnessedLeastTotal(const Magnitudes& s, SearchObserver& told) {
    const int64_t atGoal = s.goal - s.refundsFrom[1];
    UnsortedWitness rest(s.a, s.n, {.stepsInAll = kLeastTotalWitnessSteps});
    if (rest.contains(1, atGoal) != Witnessed::Yes) return std::nullopt;
    std::optional<LeastTotal> found = walkLeastTotal(
        s, s.goal, told,
        [&](int32_t from, int64_t x, int64_t, int64_t) { return rest.contains(from, x); });
    if (found) found->witnessed = true;
    return found;
}

// The fallback where neither way of holding the sums fits the memory: a depth-first search in
// list order, taking before leaving out, that cuts every subtree whose totals cannot beat the
// best so far. Exact, but its time is not bounded.
class DepthFirstLeastTotal {
  public:
    DepthFirstLeastTotal(const Magnitudes& s, SearchObserver& told)
        : s_(s), told_(told), taken_(s.n + 1, 0) {
        positivesFrom_.assign(s.n + 2, 0);
        for (int32_t k = s.n; k >= 1; --k)
            positivesFrom_[k] = positivesFrom_[k + 1] + std::max<int64_t>(s.b[k], 0);
    }

    // Returns the combination of least total, or nullopt when none reaches the goal.
    std::optional<LeastTotal> find() {
        visit(1, 0);
        if (best_ == kNone) return std::nullopt;
        LeastTotal found;
        found.taken = bestTaken_;
        found.total = best_ * s_.unit;
        return found;
    }

  private:
    // Steps between two chances for the observer to redraw.
    static constexpr int64_t kStepsBetweenChecks = 4096;

    void visit(int32_t k, int64_t sum) {
        if (++steps_ % kStepsBetweenChecks == 0) told_.working();
        if (sum + positivesFrom_[k] < s_.goal) return;
        // The first combination met of a total is the one that holds the earliest candidates,
        // so only a smaller total replaces it, and nothing beats the goal itself.
        if (std::max(s_.goal, sum + s_.refundsFrom[k]) >= best_) return;
        if (k > s_.n) {
            // The empty combination is none, also where a goal below 1 would let it reach.
            if (takenCount_ == 0) return;
            best_ = sum;
            bestTaken_ = taken_;
            return;
        }
        taken_[k] = 1;
        ++takenCount_;
        visit(k + 1, sum + s_.b[k]);
        taken_[k] = 0;
        --takenCount_;
        visit(k + 1, sum);
    }

    const Magnitudes& s_;
    SearchObserver& told_;
    std::vector<int64_t> positivesFrom_;  // entry k: the positive total of b[k..n]
    std::vector<char> taken_;             // the path from the root: candidate k taken
    std::vector<char> bestTaken_;
    int32_t takenCount_ = 0;
    int64_t best_ = kNone;
    int64_t steps_ = 0;
};

}  // namespace

size_t fastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target,
                       const SumSearchOptions& options) {
    if (!applicable(amounts, n, target)) return 0;
    const Scaled s = scale(amounts, n, method, target);
    const StorePlan plan = storePlan(s, passWindows(s), options);
    return plan.bytes == SIZE_MAX ? 0 : plan.bytes;
}

std::optional<RecordedPass> findRecordedPass(const AmountArray& amounts, int32_t n,
                                             SearchMethod method, int64_t target,
                                             int64_t startValue, const SumSearchOptions& options) {
    SearchObserver& told = options.observer ? *options.observer : nullSearchObserver();
    if (!applicable(amounts, n, target)) return std::nullopt;
    const Scaled s = scale(amounts, n, method, target);
    if (std::optional<RecordedPass> pass = witnessedPass(s, startValue, options, told)) return pass;
    StartValues values = startValues(s, options, told);
    if (!values.rest) return std::nullopt;
    return pickAndWalk(s, values, startValue, told);
}

int64_t searchFastOrEnumerate(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    const int64_t target =
        rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    const std::optional<RecordedPass> pass =
        findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum,
                         {.budgetBytes = searchMemoryBudget(), .observer = frame.observer});
    if (!pass) {
        return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame,
                                     rules);
    }
    applyRecordedPass(*pass, candidates, receiptState, chosenSum, frame, rules);
    return 0;
}

void applyRecordedPass(const RecordedPass& pass, CandidateList& candidates,
                       ReceiptState& receiptState, int64_t chosenSum, SearchFrame& frame,
                       const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    frame.tempMin = chosenSum;
    if (!pass.recorded) {
        // No pass beat the starting value: the states stay, and every start position was shown.
        frame.observer->startPosition(pass.lastStartShown);
        return;
    }
    // Only the final record is drawn: the earlier ones can be exponentially many, and each
    // record overwrites the whole of what the one before it drew.
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t position = std::abs(candidates.receiptPos[j]);
        const bool positive = rules.method == SearchMethod::Add ? pass.inPass[j] : !pass.inPass[j];
        candidates.receiptPos[j] = positive ? position : -position;
        if (j >= 2) frame.skipFlags[j] = pass.skipFlags[j];
    }
    frame.observer->startPosition(pass.lastStartShown);
    recordBest(pass.value, frame, n, candidates.receiptPos, receiptState);
}

std::optional<LeastTotal> findLeastTotal(const AmountArray& amounts, int32_t n, int64_t goal,
                                         const SumSearchOptions& options) {
    SearchObserver& told = options.observer ? *options.observer : nullSearchObserver();
    if (n < 1 || n > kMaxReceipts) return std::nullopt;
    const Magnitudes s = magnitudes(amounts, n, goal);
    if (s.bound == kNone) return std::nullopt;
    const Windows windows = leastTotalWindows(s);
    // A goal below 1 is reached by taking nothing, which the sums cannot tell apart from a
    // combination of total 0; the depth-first search keeps the two apart. Neither the dialogue
    // nor the command line takes such a goal.
    const StorePlan plan = goal < 1 ? StorePlan{} : storePlan(s, windows, options);
    // Paying lists alone serve here only when asked for.
    const bool paying = options.way == SumsWay::SumLists && options.lists.payingOnly;
    const bool open = !options.way && options.checkpointSpacing == 0 && !paying;
    if (open && options.exactWitnesses && goal >= 1 && plan.bytes != SIZE_MAX) {
        if (std::optional<LeastTotal> found = witnessedLeastTotal(s, told)) return found;
    }
    std::unique_ptr<RestSums> rest;
    if (paying && plan.bytes != SIZE_MAX)
        rest = makePayingSumLists(s, windows, {options.budgetBytes, options.lists.sumsPerList});
    if (plan.bytes == SIZE_MAX || (paying && !rest)) {
        std::optional<LeastTotal> found = DepthFirstLeastTotal(s, told).find();
        if (found) found->way = SumsWay::DepthFirst;
        return found;
    }
    if (!rest) rest = makeStore(s, windows, plan, options.threads);
    rest->sweep([&](int32_t) { told.working(); });
    const int64_t base = s.refundsFrom[1];
    const int64_t least = rest->leastAtLeast(1, s.goal - base, s.bound - base);
    if (least < 0) return std::nullopt;
    LeastTotal found = walkLeastTotal(s, *rest, least + base, told);
    if (paying) {
        found.way = SumsWay::SumLists;
        return found;
    }
    found.way = plan.bitsets ? SumsWay::Bitsets
                : plan.lists ? SumsWay::SumLists
                             : SumsWay::SortedSums;
    found.checkpointSpacing = plan.bitsets ? plan.spacing : 0;
    found.bytes = plan.bytes;
    return found;
}
