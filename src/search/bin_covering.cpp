#include "search/bin_covering.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

#include "search/covering_bound.h"
#include "search/covering_divisor.h"
#include "search/covering_dive.h"
#include "search/covering_exact.h"
#include "search/covering_items.h"
#include "search/covering_lp.h"
#include "search/covering_moves.h"

using covering::better;
using covering::Choices;
using covering::dividedByCommonDivisor;
using covering::ItemPlan;
using covering::Items;
using covering::leastExcessFill;
using covering::sumOf;
using covering::Types;
using covering::typesOf;

using covering::boundScale;
using covering::kMaxBoundTypes;
using covering::kMaxFineBoundTypes;
using covering::kMaxFineBoundWork;
using covering::linearBound;
using covering::simpleBound;

using covering::coverByChains;
using covering::coverWithBins;
using covering::fillLargestFirst;
using covering::headsFirst;
using covering::improveByPools;
using covering::largestThenSmallest;
using covering::refillBins;
using covering::twoThirds;

using covering::ExactSearch;
using covering::planFromTypes;
using covering::typeCounts;

using covering::completedByExactSearch;
using covering::diveFromProgram;
using covering::LinearProgram;
using covering::linearProgramFits;
using covering::solveLinearProgram;

// =================================================================================================
// The plan of the items
// =================================================================================================

namespace {

// The chains of swaps may weigh this many swaps per pair of items, and this many at least, up
// to their limit.
constexpr int64_t kChainStepsPerPair = 120;
constexpr int64_t kChainStepsAtLeast = 20'000'000;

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

// Lowers the bound to that of the exact linear program, and takes the plan rounded from its
// solution, completed by the exact search to one bin more, where it is better; half the steps
// for the program and half for the rounding.
void closeByProgram(const Items& items, const Types& types, const CoveringLimits& limits,
                    ItemPlan& best, int64_t& bound) {
    const auto count = static_cast<int64_t>(best.bins.size());
    const int64_t steps = limits.programSteps;
    const LinearProgram program =
        solveLinearProgram(types, items.goal, seedsOf(items, types, best), count, steps / 2);
    bound = std::min(bound, std::max(program.bound, count));
    if (count >= bound) return;
    const auto rounded = completedByExactSearch(
        types, items.goal, diveFromProgram(types, items.goal, program, steps / 2), count + 1,
        limits.searchSteps / kResidualSearchShare);
    // The program's bins are minimal already; the refill of a bin costs a table over the goal,
    // which the later excess searches pay only for the plan they keep.
    ItemPlan dived = planFromTypes(items, types, rounded);
    if (better(dived, best)) best = std::move(dived);
}

ItemOutcome planItems(const Items& items, const CoveringLimits& limits) {
    ItemOutcome out;
    const Types types = typesOf(items.value);
    // With few distinct amounts the exact program and its rounding below find the plan, and the
    // construction that fills each bin by a table over the goal, seconds on a goal of millions,
    // is left out.
    const bool fewTypes = types.value.size() <= kFewTypes &&
                          linearProgramFits(types, items.goal, limits.programSteps);
    ItemPlan best = fewTypes ? ItemPlan{} : fillLargestFirst(items);
    for (ItemPlan candidate : {largestThenSmallest(items), twoThirds(items)})
        if (better(candidate, best)) best = std::move(candidate);
    refillBins(items, best);
    const auto count = [&] { return static_cast<int64_t>(best.bins.size()); };

    out.bound = simpleBound(items.value, items.goal);
    if (count() < out.bound) {
        out.bound = std::min(out.bound, linearBound(types, items.goal, seedsOf(items, types, best),
                                                    limits.boundSteps, count()));
    }
    if (count() < out.bound && linearProgramFits(types, items.goal, limits.programSteps))
        closeByProgram(items, types, limits, best, out.bound);
    // One bin more at a time by rebalancing: it finds plans that the heuristics above miss,
    // at a fraction of the cost of the exact search.
    const int64_t total = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    int64_t balanceSpent = 0;
    if (total <= INT64_MAX / 4)
        while (count() < out.bound && balanceSpent < limits.balanceSteps) {
            ItemPlan more =
                coverWithBins(items, best, count() + 1, limits.balanceSteps, balanceSpent);
            if (more.bins.empty()) break;
            best = std::move(more);
        }
    // Then by chains of swaps, which reach plans that the rebalancing of two bins at a time
    // cannot.
    // A chain weighs about one swap per pair of items, so short lists get a share of the steps
    // in proportion: where no chain closes after that, the searches below do better.
    const int64_t n = static_cast<int64_t>(items.value.size());
    const int64_t chainLimit =
        std::min(limits.chainSteps, std::max(kChainStepsAtLeast, kChainStepsPerPair * n * n));
    Choices choices;
    int64_t chainSpent = 0;
    while (count() < out.bound && chainSpent < chainLimit) {
        const int64_t want = count() + 1;
        // From the plan itself, then from two fresh starts (the largest items as heads, and no
        // bins at all, so that the items go to the lowest bin one by one), each with a share of
        // the steps left: a start that leads nowhere often has a neighbour that does.
        ItemPlan more;
        for (int start = 0; start < 3 && more.bins.empty(); ++start) {
            const int64_t cap = chainSpent + (chainLimit - chainSpent) / (3 - start) + 1;
            const ItemPlan from = start == 0   ? best
                                  : start == 1 ? headsFirst(items, want)
                                               : ItemPlan{};
            more = coverByChains(items, from, want, cap, chainSpent, choices);
        }
        if (more.bins.empty()) break;
        best = std::move(more);
    }
    if (count() < out.bound && boundScale(types, items.goal, kMaxFineBoundTypes) <
                                   boundScale(types, items.goal, kMaxBoundTypes)) {
        out.bound = std::min(out.bound, linearBound(types, items.goal, seedsOf(items, types, best),
                                                    limits.boundSteps, count(), kMaxFineBoundTypes,
                                                    kMaxFineBoundWork));
    }
    out.bound = std::max(out.bound, count());
    if (count() < out.bound) improveByPools(items, best, out.bound, limits.poolSteps);

    // More bins while the bound leaves room: each success is a plan, an exhausted search without
    // one proves that no plan has more bins.
    ExactSearch search(types, items.goal, limits.searchSteps);
    bool proven = count() >= out.bound;
    while (!proven) {
        const int64_t want = count() + 1;
        if (search.run(want, INT64_MAX)) {
            ItemPlan more = planFromTypes(items, types, search.found());
            refillBins(items, more);
            best = std::move(more);
            proven = want >= out.bound;
        } else {
            if (!search.exhausted()) {
                out.bound = want - 1;
                proven = true;
            }
            break;
        }
    }
    // Less excess with the same bins: pools first, then the whole search while steps are left.
    improveByPools(items, best, count(), limits.poolSteps / 2);
    ExactSearch tighten(types, items.goal, limits.excessSteps);
    bool excessProven = best.excess == 0;
    while (!excessProven && !tighten.exhausted()) {
        if (tighten.run(count(), best.excess - 1)) {
            ItemPlan tighter = planFromTypes(items, types, tighten.found());
            refillBins(items, tighter);
            best = std::move(tighter);
            excessProven = best.excess == 0;
        } else if (!tighten.exhausted()) {
            excessProven = true;
        }
    }
    out.plan = std::move(best);
    out.proven = proven;
    out.excessProven = proven && excessProven;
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

}  // namespace

int64_t coveringUpperBound(const std::vector<int64_t>& amounts, int64_t goal, int64_t boundSteps) {
    if (goal < 1) return 0;
    std::vector<int32_t> large, refunds;
    const Items items = dividedByCommonDivisor(splitAmounts(amounts, goal, large, refunds));
    goal = items.goal;
    int64_t bound = static_cast<int64_t>(large.size());
    if (!items.value.empty()) {
        const Types types = typesOf(items.value);
        int64_t least =
            std::min(simpleBound(items.value, goal), linearBound(types, goal, {}, boundSteps, -1));
        if (boundScale(types, goal, kMaxFineBoundTypes) < boundScale(types, goal, kMaxBoundTypes))
            least = std::min(least, linearBound(types, goal, {}, boundSteps, -1, kMaxFineBoundTypes,
                                                kMaxFineBoundWork));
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

    std::vector<std::vector<int32_t>> groups;
    std::vector<int64_t> sums;
    for (int32_t i : large) {
        groups.push_back({i});
        sums.push_back(amounts[static_cast<size_t>(i)]);
    }
    for (const auto& bin : outcome.plan.bins) {
        std::vector<int32_t> group;
        for (int32_t k : bin)
            group.push_back(items.index[static_cast<size_t>(k)]);
        groups.push_back(std::move(group));
        sums.push_back(sumOf(items, bin));
    }
    // Refunds, largest first, each into the group whose excess it fits most tightly.
    std::stable_sort(refunds.begin(), refunds.end(), [&](int32_t a, int32_t b) {
        return amounts[static_cast<size_t>(a)] < amounts[static_cast<size_t>(b)];
    });
    for (int32_t r : refunds) {
        const int64_t size = -amounts[static_cast<size_t>(r)];
        size_t fit = groups.size();
        for (size_t g = 0; g < groups.size(); ++g) {
            const int64_t room = sums[g] - goal;
            if (room >= size && (fit == groups.size() || room < sums[fit] - goal)) fit = g;
        }
        if (fit == groups.size()) continue;
        groups[fit].push_back(r);
        sums[fit] -= size;
    }
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (auto& group : groups)
        std::sort(group.begin(), group.end());
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sums[a] != sums[b]) return sums[a] < sums[b];
        return groups[a].front() < groups[b].front();
    });
    for (size_t g : order) {
        plan.groups.push_back(groups[g]);
        plan.totalExcess += sums[g] - goal;
    }
    plan.upperBound = static_cast<int64_t>(large.size()) + outcome.bound;
    plan.provenOptimal = outcome.proven;
    // Which refunds join which group is placed, not searched, so the excess is proven least only
    // when there is none left to lower or no refund to lower it with.
    plan.leastExcessProven = outcome.excessProven && (refunds.empty() || plan.totalExcess == 0);
    return plan;
}
