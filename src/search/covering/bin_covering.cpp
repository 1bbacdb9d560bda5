// The order of the planner's work: the amounts split into items, the amounts at or above the
// goal and the refunds; the plan of the items (first plan, bounds, repairs, pool search, exact
// searches); then the refunds placed and the bins put in order of excess.
#include "search/covering/bin_covering.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

#include "search/covering/bound.h"
#include "search/covering/dive.h"
#include "search/covering/divisor.h"
#include "search/covering/exact.h"
#include "search/covering/first_plans.h"
#include "search/covering/items.h"
#include "search/covering/lp.h"
#include "search/covering/pools.h"
#include "search/covering/repairs.h"

namespace covering {

// =================================================================================================
// The plan of the items
// =================================================================================================

namespace {

// The chains of swaps may weigh this many swaps per pair of items, and this many at least, up
// to their limit.
constexpr int64_t kChainStepsPerPair = 120;
constexpr int64_t kChainStepsAtLeast = 20'000'000;

// The starts the chains try for one bin more: the plan, the largest items as heads, no bins.
constexpr int kChainStarts = 3;

// Lists of at most this many distinct amounts are planned by the exact program first.
constexpr size_t kFewTypes = 16;

// The exact search on what the rounding of the exact program leaves may visit this share of the
// nodes of the search for more bins.
constexpr int64_t kResidualSearchShare = 4;

// The plan of the items, its bound and what the search proved.
struct ItemOutcome {
    ItemPlan plan;
    int64_t bound = 0;
    bool proven = false;
    bool excessProven = false;
};

// Returns the plan's bins as counts per type, the seeds of the linear-programming bound.
std::vector<std::vector<int32_t>> seedsOf(const Items& items, const Types& types,
                                          const ItemPlan& plan) {
    std::vector<std::vector<int32_t>> seeds;
    for (const auto& bin : plan.bins)
        seeds.push_back(typeCounts(items, types, bin));
    return seeds;
}

// Returns the count of the plan's bins.
int64_t countOf(const ItemPlan& plan) {
    return static_cast<int64_t>(plan.bins.size());
}

// Returns whether the finer types of the linear-programming bound differ from the coarse ones,
// so that computing it again on them may lower it.
bool finerTypesDiffer(const Types& types, int64_t goal) {
    return boundScale(types, goal, kMaxFineBoundTypes) < boundScale(types, goal, kMaxBoundTypes);
}

// Returns the best of the three constructions, refilled. With few distinct amounts the exact
// program and its rounding find the plan, and the construction that fills each bin by a table
// over the goal, seconds on a goal of millions, is left out.
ItemPlan firstPlan(const Items& items, const Types& types, const CoveringLimits& limits) {
    const bool fewTypes = types.value.size() <= kFewTypes &&
                          linearProgramFits(types, items.goal, limits.programSteps);
    ItemPlan best = fewTypes ? ItemPlan{} : fillLargestFirst(items);
    for (ItemPlan candidate : {largestThenSmallest(items), twoThirds(items)})
        if (better(candidate, best)) best = std::move(candidate);
    refillBins(items, best);
    return best;
}

// Returns the bound from the count and the pairs, lowered by the linear-programming bound on
// coarse types where the plan stays below it.
int64_t coarseBound(const Items& items, const Types& types, const ItemPlan& plan,
                    const CoveringLimits& limits) {
    const int64_t bound = simpleBound(items.value, items.goal);
    if (countOf(plan) >= bound) return bound;
    LinearBoundLimits coarse;
    coarse.rounds = limits.boundSteps;
    coarse.enough = countOf(plan);
    coarse.known = bound;
    return std::min(bound, linearBound(types, items.goal, seedsOf(items, types, plan), coarse));
}

// Lowers the bound to that of the exact linear program over the distinct amounts, where it fits
// and the plan stays below the bound, and takes the plan rounded from its solution, completed by
// the exact search to one bin more, where it is better; half the steps for the program and half
// for the rounding.
void closeByProgram(const Items& items, const Types& types, const CoveringLimits& limits,
                    ItemPlan& best, int64_t& bound) {
    const int64_t count = countOf(best);
    if (count >= bound || !linearProgramFits(types, items.goal, limits.programSteps)) return;
    const int64_t steps = limits.programSteps;
    const LinearProgram program =
        solveLinearProgram(types, items.goal, seedsOf(items, types, best), count, steps / 2);
    bound = std::min(bound, std::max(program.bound, count));
    if (count >= bound) return;
    const auto rounded = completedByExactSearch(
        types, items.goal,
        diveFromProgram(types, items.goal, program, AfterUnfinished::FixWholeParts, steps / 2),
        count + 1, limits.searchSteps / kResidualSearchShare);
    // The program's bins are minimal already; the refill of a bin costs a table over the goal,
    // which the later excess searches pay only for the plan they keep.
    ItemPlan dived = planFromTypes(items, types, rounded);
    if (better(dived, best)) best = std::move(dived);
}

// Returns the limits of the linear-programming bound on finer types, which may stop at enough
// bins or where it cannot fall below the bound known.
LinearBoundLimits fineLimits(int64_t rounds, int64_t enough, int64_t known) {
    LinearBoundLimits fine;
    fine.rounds = rounds;
    fine.enough = enough;
    fine.known = known;
    fine.maxTypes = kMaxFineBoundTypes;
    fine.maxWork = kMaxFineBoundWork;
    return fine;
}

// Returns the bound lowered by the linear-programming bound on finer types, where the plan
// stays below it and the finer types differ.
int64_t fineBound(const Items& items, const Types& types, const ItemPlan& plan,
                  const CoveringLimits& limits, int64_t bound) {
    if (countOf(plan) >= bound || !finerTypesDiffer(types, items.goal)) return bound;
    return std::min(bound, linearBound(types, items.goal, seedsOf(items, types, plan),
                                       fineLimits(limits.boundSteps, countOf(plan), bound)));
}

// The restricted programs whose prices follow the values, by their spaced knots: each starts
// from the bins of the one before, so the finer ones need fewer rounds; on a thousand amounts
// the finest proves about a third of the lists that the one before leaves open.
constexpr size_t kKnotCounts[] = {32, 64, 128, 192};

// Where the exact program fits its sparse basis, it takes over from the knots after this many:
// with its exchanges of items it finishes from the coarsest knots' start in about a sixth of
// the steps that the finer knots' programs take.
constexpr size_t kKnotsBeforeExact = 32;

// The rounding of the exact program on the sparse basis may spend this share of the program's
// steps, and the repairs of its plan these shares of theirs: on a thousand distinct amounts the
// rounding takes a few hundredths of a second, and a chain that closes from its bins does so
// within a few hundred thousand swaps.
constexpr int64_t kLargeDiveShare = 8;
constexpr int64_t kRoundingChainShare = 4;
constexpr int64_t kRoundingPoolShare = 4;

// A dive after the first rounding: what it fixes after a solve short of its steps, and its
// share of the program's steps.
struct LaterDive {
    AfterUnfinished afterUnfinished;
    int64_t share;
};

// The dives tried in turn where the first rounding and its repairs stay below the bound. Where
// such a dive ends depends on where its steps run out, so each rounds differently: on the 1001
// receipts of 100..9999 each found the missing bin on a list where the one before it did not,
// and each misses it on lists where the first rounding finds it, so they never replace that one.
// The dive
// that fixes the halves takes a few hundredths of a second on a thousand distinct amounts and
// finds the bin on most of the lists that need one of these dives; those that fix one pattern
// at a time take up to about a second each.
constexpr LaterDive kLaterDives[] = {{AfterUnfinished::FixHalves, 8},
                                     {AfterUnfinished::FixHalves, 16},
                                     {AfterUnfinished::FixOnePattern, 8},
                                     {AfterUnfinished::FixOnePattern, 16}};

// Returns whether the program whose prices follow the values gives the bound: the exact
// program has too many types, and the restricted one fits the steps.
bool knotProgramApplies(const Types& types, int64_t goal, const CoveringLimits& limits) {
    return !linearProgramFits(types, goal, limits.programSteps) &&
           knotProgramFits(types, goal, limits.programSteps);
}

// Returns the rounded plan grown to one bin more by the chains of swaps and else by the pool
// search, each within a share of its steps, or the rounded plan itself where neither gets there.
// The rounding's bins differ from those the repairs grew before, and on a thousand distinct
// amounts a chain from them closes on lists where none from the plan did.
ItemPlan oneMoreFromRounding(const Items& items, const CoveringLimits& limits, ItemPlan rounded,
                             int64_t want) {
    Choices choices;
    int64_t chainSpent = 0;
    ItemPlan more = coverByChains(items, rounded, want, limits.chainSteps / kRoundingChainShare,
                                  chainSpent, choices);
    if (!more.bins.empty()) return more;
    improveByPools(items, rounded, want, limits.poolSteps / kRoundingPoolShare);
    return rounded;
}

// Returns the rounding of the program within the share of the program's steps, completed by the
// exact search to want bins where it falls short by a few.
ItemPlan roundedPlan(const Items& items, const Types& types, const CoveringLimits& limits,
                     const LinearProgram& program, AfterUnfinished afterUnfinished,
                     int64_t diveShare, int64_t want) {
    const int64_t diveSteps = limits.programSteps / diveShare;
    return planFromTypes(items, types,
                         completedByExactSearch(types, items.goal,
                                                diveFromProgram(types, items.goal, program,
                                                                afterUnfinished, diveSteps),
                                                want, limits.searchSteps / kResidualSearchShare));
}

// Takes the plan rounded from the exact program's solution on the sparse basis where it has
// more bins than the plan, or as many with less excess: completed by the exact search to one
// bin more where it falls short by a few, and else grown by the repairs from its own bins.
// Where all of that stays short, dives that fix otherwise after each solve that ran out of
// steps run last (see kLaterDives).
void roundLargeProgram(const Items& items, const Types& types, const CoveringLimits& limits,
                       const LinearProgram& program, ItemPlan& best) {
    const int64_t want = countOf(best) + 1;
    ItemPlan rounded = roundedPlan(items, types, limits, program, AfterUnfinished::FixWholeParts,
                                   kLargeDiveShare, want);
    if (countOf(rounded) < want)
        rounded = oneMoreFromRounding(items, limits, std::move(rounded), want);
    for (const LaterDive& later : kLaterDives) {
        if (countOf(rounded) >= want) break;
        ItemPlan dived = roundedPlan(items, types, limits, program, later.afterUnfinished,
                                     later.share, want);
        if (better(dived, rounded)) rounded = std::move(dived);
    }
    if (better(rounded, best)) best = std::move(rounded);
}

// Where the exact program on the sparse basis runs and leaves its floor above the plan, the plan
// may also grow by the program's rounding (see roundLargeProgram).
int64_t knotBound(const Items& items, const Types& types, ItemPlan& plan,
                  const CoveringLimits& limits, int64_t bound) {
    const int64_t count = countOf(plan);
    if (count >= bound || !knotProgramApplies(types, items.goal, limits)) return bound;
    std::vector<std::vector<int32_t>> seeds = seedsOf(items, types, plan);
    // The exact program and its rounding do not run here, so all of their steps are left.
    int64_t stepsLeft = limits.programSteps;
    const bool exactFits = largeProgramFits(types, items.goal, limits.programSteps);
    ProgramOptions exact;
    for (const size_t knots : kKnotCounts) {
        if (count >= bound || stepsLeft <= 0) break;
        if (exactFits && knots > kKnotsBeforeExact) {
            // The exact program starts from the bins and the prices of the coarse knots.
            const LinearProgram program =
                solveLinearProgram(types, items.goal, seeds, count, stepsLeft, exact);
            bound = std::min(bound, std::max(program.bound, count));
            if (count < bound) roundLargeProgram(items, types, limits, program, plan);
            return std::max(bound, countOf(plan));
        }
        LinearProgram program =
            solveKnotProgram(types, items.goal, seeds, count, stepsLeft, knots);
        stepsLeft -= program.steps;
        bound = std::min(bound, std::max(program.bound, count));
        seeds = std::move(program.patterns);
        exact.prices = std::move(program.prices);
    }
    return bound;
}

// Grows the plan one bin at a time by rebalancing, while it stays below the bound: it finds
// plans that the constructions miss, at a fraction of the cost of the exact search.
void growByRebalancing(const Items& items, const CoveringLimits& limits, int64_t bound,
                       ItemPlan& best) {
    const int64_t total = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    if (total > INT64_MAX / 4) return;
    int64_t balanceSpent = 0;
    while (countOf(best) < bound && balanceSpent < limits.balanceSteps) {
        ItemPlan more =
            coverWithBins(items, best, countOf(best) + 1, limits.balanceSteps, balanceSpent);
        if (more.bins.empty()) break;
        best = std::move(more);
    }
}

// Returns a plan of one bin more by chains of swaps: from the plan itself, then from two fresh
// starts (the largest items as heads, and no bins at all, so that the items go to the lowest
// bin one by one), each with a share of the steps left, since a start that leads nowhere often
// has a neighbour that does; none when no start leads there.
ItemPlan oneMoreByChains(const Items& items, const ItemPlan& best, int64_t chainLimit,
                         int64_t& chainSpent, Choices& choices) {
    const int64_t want = countOf(best) + 1;
    ItemPlan more;
    for (int start = 0; start < kChainStarts && more.bins.empty(); ++start) {
        const int64_t cap = chainSpent + (chainLimit - chainSpent) / (kChainStarts - start) + 1;
        const ItemPlan from = start == 0 ? best : start == 1 ? headsFirst(items, want) : ItemPlan{};
        more = coverByChains(items, from, want, cap, chainSpent, choices);
    }
    return more;
}

// Grows the plan one bin at a time by chains of swaps, while it stays below the bound: they
// reach plans that the rebalancing of two bins at a time cannot. A chain weighs about one swap
// per pair of items, so short lists get a share of the steps in proportion: where no chain
// closes after that, the searches that follow do better.
void growByChains(const Items& items, const CoveringLimits& limits, int64_t bound, ItemPlan& best) {
    const int64_t n = static_cast<int64_t>(items.value.size());
    const int64_t chainLimit =
        std::min(limits.chainSteps, std::max(kChainStepsAtLeast, kChainStepsPerPair * n * n));
    Choices choices;
    int64_t chainSpent = 0;
    while (countOf(best) < bound && chainSpent < chainLimit) {
        ItemPlan more = oneMoreByChains(items, best, chainLimit, chainSpent, choices);
        if (more.bins.empty()) break;
        best = std::move(more);
    }
}

// Returns the plan of the exact search's bins, refilled.
ItemPlan planOfSearch(const Items& items, const Types& types, const ExactSearch& search) {
    ItemPlan plan = planFromTypes(items, types, search.found());
    refillBins(items, plan);
    return plan;
}

// Adds bins by the exact search while the bound leaves room: each success is a plan, and a
// search that ends without one before its steps are spent proves that no plan has more bins,
// which lowers the bound. Returns whether the plan is proven to have the most bins.
bool addBinsByExactSearch(const Items& items, const Types& types, const CoveringLimits& limits,
                          int64_t& bound, ItemPlan& best) {
    ExactSearch search(types, items.goal, limits.searchSteps);
    bool proven = countOf(best) >= bound;
    while (!proven) {
        const int64_t want = countOf(best) + 1;
        if (!search.run(want, INT64_MAX)) {
            if (!search.exhausted()) {
                bound = want - 1;
                proven = true;
            }
            break;
        }
        best = planOfSearch(items, types, search);
        proven = want >= bound;
    }
    return proven;
}

// Lowers the excess with the same bins: pools first, then the whole exact search while steps
// are left. Returns whether no plan with as many bins has less excess.
bool lowerExcess(const Items& items, const Types& types, const CoveringLimits& limits,
                 ItemPlan& best) {
    improveByPools(items, best, countOf(best), limits.poolSteps / 2);
    ExactSearch tighten(types, items.goal, limits.excessSteps);
    bool excessProven = best.excess == 0;
    while (!excessProven && !tighten.exhausted()) {
        if (tighten.run(countOf(best), best.excess - 1)) {
            best = planOfSearch(items, types, tighten);
            excessProven = best.excess == 0;
        } else if (!tighten.exhausted()) {
            excessProven = true;
        }
    }
    return excessProven;
}

// Returns the plan of the items: the first plan, its bound, the exact program's bound and
// rounding, the repairs that grow it one bin at a time, the bound of the program whose prices
// follow the values or else on finer types, the pool search, and the exact searches for more
// bins and for less excess.
ItemOutcome planItems(const Items& items, const CoveringLimits& limits) {
    const Types types = typesOf(items.value);
    ItemOutcome out;
    ItemPlan best = firstPlan(items, types, limits);
    out.bound = coarseBound(items, types, best, limits);
    closeByProgram(items, types, limits, best, out.bound);
    growByRebalancing(items, limits, out.bound, best);
    growByChains(items, limits, out.bound, best);
    // Where the program whose prices follow the values runs, the rounded bound on finer types
    // has not narrowed a gap it left on any of the bench's lists of a thousand distinct
    // amounts, and costs up to a second there; so one of the two runs.
    if (knotProgramApplies(types, items.goal, limits))
        out.bound = knotBound(items, types, best, limits, out.bound);
    else
        out.bound = std::max(fineBound(items, types, best, limits, out.bound), countOf(best));
    if (countOf(best) < out.bound) improveByPools(items, best, out.bound, limits.poolSteps);
    out.proven = addBinsByExactSearch(items, types, limits, out.bound, best);
    const bool excessProven = lowerExcess(items, types, limits, best);
    out.excessProven = out.proven && excessProven;
    out.plan = std::move(best);
    return out;
}

}  // namespace

// =================================================================================================
// The plan of the caller's amounts
// =================================================================================================

std::vector<int32_t> leastExcessSubset(const std::vector<int64_t>& amounts,
                                       const std::vector<int32_t>& candidates, int64_t goal) {
    if (goal < 1) return {};
    std::vector<int32_t> order;
    for (int32_t c : candidates)
        if (c >= 0 && static_cast<size_t>(c) < amounts.size() &&
            amounts[static_cast<size_t>(c)] > 0)
            order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] > amounts[static_cast<size_t>(b)];
    });
    std::vector<int64_t> values;
    for (int32_t c : order)
        values.push_back(amounts[static_cast<size_t>(c)]);
    std::vector<int32_t> chosen;
    for (int32_t f : leastExcessFill(values, goal))
        chosen.push_back(order[static_cast<size_t>(f)]);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

namespace {

// Splits the amounts: the positive ones below the goal as items, largest first, and the indices
// of those at or above the goal and of the negative ones.
Items splitAmounts(const std::vector<int64_t>& amounts, int64_t goal, std::vector<int32_t>& large,
                   std::vector<int32_t>& refunds) {
    std::vector<int32_t> order;
    for (size_t i = 0; i < amounts.size(); ++i) {
        const int64_t a = amounts[i];
        if (a >= goal)
            large.push_back(static_cast<int32_t>(i));
        else if (a > 0)
            order.push_back(static_cast<int32_t>(i));
        else if (a < 0)
            refunds.push_back(static_cast<int32_t>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] > amounts[static_cast<size_t>(b)];
    });
    Items items;
    items.goal = goal;
    for (int32_t i : order) {
        items.value.push_back(amounts[static_cast<size_t>(i)]);
        items.index.push_back(i);
    }
    return items;
}

// The bins over the caller's amounts while the refunds join them.
struct AmountBins {
    std::vector<std::vector<int32_t>> members;  // indices into the caller's amounts
    std::vector<int64_t> sums;
};

// Returns a bin of its own for each amount at or above the goal, then the bins of the items'
// plan in the caller's indices.
AmountBins binsOfAmounts(const std::vector<int64_t>& amounts, const std::vector<int32_t>& large,
                         const Items& items, const ItemPlan& itemPlan) {
    AmountBins bins;
    for (int32_t i : large) {
        bins.members.push_back({i});
        bins.sums.push_back(amounts[static_cast<size_t>(i)]);
    }
    for (const auto& bin : itemPlan.bins) {
        std::vector<int32_t> members;
        for (int32_t k : bin)
            members.push_back(items.index[static_cast<size_t>(k)]);
        bins.members.push_back(std::move(members));
        bins.sums.push_back(sumOf(items, bin));
    }
    return bins;
}

// Places the refunds, largest first, each into the bin whose excess it fits most tightly; a
// refund that fits no bin stays out.
void placeRefunds(const std::vector<int64_t>& amounts, int64_t goal, std::vector<int32_t>& refunds,
                  AmountBins& bins) {
    std::stable_sort(refunds.begin(), refunds.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] < amounts[static_cast<size_t>(b)];
    });
    const size_t count = bins.members.size();
    for (int32_t r : refunds) {
        const int64_t size = -amounts[static_cast<size_t>(r)];
        size_t fit = count;
        for (size_t b = 0; b < count; ++b) {
            const int64_t room = bins.sums[b] - goal;
            if (room >= size && (fit == count || room < bins.sums[fit] - goal)) fit = b;
        }
        if (fit == count) continue;
        bins.members[fit].push_back(r);
        bins.sums[fit] -= size;
    }
}

// Moves the bins into the plan, each in ascending indices, least excess first (ties by the
// first index), and adds up their excess.
void orderInto(CoveringPlan& plan, AmountBins bins, int64_t goal) {
    std::vector<size_t> order(bins.members.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (auto& members : bins.members)
        std::sort(members.begin(), members.end());
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (bins.sums[a] != bins.sums[b]) return bins.sums[a] < bins.sums[b];
        return bins.members[a].front() < bins.members[b].front();
    });
    for (size_t b : order) {
        plan.bins.push_back(std::move(bins.members[b]));
        plan.totalExcess += bins.sums[b] - goal;
    }
}

}  // namespace

int64_t coveringUpperBound(const std::vector<int64_t>& amounts, int64_t goal, int64_t boundSteps) {
    if (goal < 1) return 0;
    std::vector<int32_t> large, refunds;
    const Items items = dividedByCommonDivisor(splitAmounts(amounts, goal, large, refunds));
    goal = items.goal;
    int64_t bound = static_cast<int64_t>(large.size());
    if (!items.value.empty()) {
        const Types types = typesOf(items.value);
        LinearBoundLimits coarse;
        coarse.rounds = boundSteps;
        coarse.known = simpleBound(items.value, goal);
        int64_t least = std::min(coarse.known, linearBound(types, goal, {}, coarse));
        if (finerTypesDiffer(types, goal))
            least =
                std::min(least, linearBound(types, goal, {}, fineLimits(boundSteps, -1, least)));
        bound += least;
    }
    return bound;
}

CoveringPlan planMostBundles(const std::vector<int64_t>& amounts, int64_t goal,
                             const CoveringLimits& limits) {
    CoveringPlan plan;
    if (goal < 1) {
        plan.provenOptimal = true;
        plan.leastExcessProven = true;
        return plan;
    }
    std::vector<int32_t> large, refunds;
    const Items items = splitAmounts(amounts, goal, large, refunds);
    ItemOutcome outcome;
    outcome.proven = true;
    outcome.excessProven = true;
    // The bins are planned on the divided values; their sums below are the real ones.
    if (!items.value.empty()) outcome = planItems(dividedByCommonDivisor(items), limits);

    AmountBins bins = binsOfAmounts(amounts, large, items, outcome.plan);
    placeRefunds(amounts, goal, refunds, bins);
    orderInto(plan, std::move(bins), goal);
    plan.upperBound = static_cast<int64_t>(large.size()) + outcome.bound;
    plan.provenOptimal = outcome.proven;
    // Which refunds join which bin is placed, not searched, so the excess is proven least only
    // when there is none left to lower or no refund to lower it with.
    plan.leastExcessProven = outcome.excessProven && (refunds.empty() || plan.totalExcess == 0);
    return plan;
}

}  // namespace covering
