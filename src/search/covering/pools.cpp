// The pool search of the most-bundles planner: a few bins of the plan and the items no bin holds
// are rebuilt together by the exact search, for one bin more or for less excess. Each round draws
// a pool, searches it and, where the search succeeds, puts the rebuilt bins in place of the old.
#include "search/covering/pools.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "search/covering/exact.h"

namespace covering {

namespace {

// One pool: the free items it takes in and the plan's bins it rebuilds.
struct Pool {
    std::vector<int32_t> rest;  // free items, the largest first
    int64_t restSum = 0;
    std::vector<size_t> bins;  // the plan's bins in the pool, in the order drawn
    std::vector<char> picked;  // per bin of the plan: in the pool
    int64_t binsExcess = 0;    // what the pool's bins hold beyond the goal
};

// Returns the pool's free items: the largest of those no bin holds, at most restItems.
Pool freeItemsOf(const Items& items, const ItemPlan& plan, const PoolLimits& limits) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    for (const auto& bin : plan.bins)
        for (int32_t k : bin)
            used[static_cast<size_t>(k)] = 1;
    Pool pool;
    for (size_t k = 0; k < n && pool.rest.size() < limits.restItems; ++k) {
        if (used[k]) continue;
        pool.rest.push_back(static_cast<int32_t>(k));
        pool.restSum += items.value[k];
    }
    pool.picked.assign(plan.bins.size(), 0);
    return pool;
}

// Returns the excess of the bins of pool.
int64_t excessOf(const Pool& pool, const std::vector<int64_t>& excess) {
    int64_t sum = 0;
    for (size_t b : pool.bins)
        sum += excess[b];
    return sum;
}

// Draws the pool's bins: for one more bin, enough excess to cover the goal together with the
// free items, taken mostly from the loosest bins; for less excess, a few of them; then one or two
// more at random.
void drawBins(const Items& items, const ItemPlan& plan, bool wantMore, const PoolLimits& limits,
              Choices& choices, Pool& pool) {
    const size_t count = plan.bins.size();
    std::vector<size_t> order(count);
    std::vector<int64_t> excess(count);
    for (size_t b = 0; b < count; ++b) {
        order[b] = b;
        excess[b] = sumOf(items, plan.bins[b]) - items.goal;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return excess[a] > excess[b]; });
    const auto pick = [&](size_t b) {
        if (pool.picked[b]) return;
        pool.picked[b] = 1;
        pool.bins.push_back(b);
    };
    const size_t loose = std::min(order.size(), limits.looseBins);
    while (pool.bins.size() < limits.maxDrawnBins && pool.bins.size() < count) {
        const size_t b = order[choices.below(loose)];
        pick(pool.picked[b] ? order[choices.below(order.size())] : b);
        const size_t drawn = pool.bins.size();
        if (!wantMore && drawn >= limits.minBins + choices.below(limits.moreBinsBelow)) break;
        if (wantMore && excessOf(pool, excess) + pool.restSum >= items.goal &&
            drawn >= limits.minBins)
            break;
    }
    for (size_t extra = choices.below(limits.extraBinsBelow); extra > 0 && pool.bins.size() < count;
         --extra)
        pick(order[choices.below(order.size())]);
    pool.binsExcess = excessOf(pool, excess);
}

// Returns the pool's items (its free items and those of its bins) as Items of their own, whose
// index is the item number in the whole plan.
Items itemsOf(const Items& items, const ItemPlan& plan, const Pool& pool) {
    Items sub;
    sub.goal = items.goal;
    std::vector<int32_t> members = pool.rest;
    for (size_t b : pool.bins)
        members.insert(members.end(), plan.bins[b].begin(), plan.bins[b].end());
    std::sort(members.begin(), members.end());  // item order is value order
    for (int32_t k : members) {
        sub.value.push_back(items.value[static_cast<size_t>(k)]);
        sub.index.push_back(k);
    }
    return sub;
}

// Puts the rebuilt bins (over the pool's items) in place of the pool's bins.
void replacePool(const Items& items, ItemPlan& plan, const Pool& pool, const Items& sub,
                 const ItemPlan& rebuilt) {
    std::vector<std::vector<int32_t>> next;
    for (size_t b = 0; b < plan.bins.size(); ++b)
        if (!pool.picked[b]) next.push_back(plan.bins[b]);
    for (const auto& bin : rebuilt.bins) {
        std::vector<int32_t> mapped;
        for (int32_t k : bin)
            mapped.push_back(sub.index[static_cast<size_t>(k)]);
        std::sort(mapped.begin(), mapped.end());
        next.push_back(std::move(mapped));
    }
    plan.bins = std::move(next);
    recountExcess(items, plan);
}

}  // namespace

// Each round draws a pool, and the exact search rebuilds it with one bin more or, failing that,
// the same bins with less excess.
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t stepLimit,
                    const PoolLimits& limits) {
    const size_t n = items.value.size();
    Choices choices;
    int64_t spent = 0;
    int32_t failures = 0;  // pools in a row that did not improve
    while (spent < stepLimit && !plan.bins.empty()) {
        const bool wantMore = static_cast<int64_t>(plan.bins.size()) < bound;
        if (!wantMore && plan.excess == 0) return;
        Pool pool = freeItemsOf(items, plan, limits);
        drawBins(items, plan, wantMore, limits, choices, pool);
        const Items sub = itemsOf(items, plan, pool);
        const Types types = typesOf(sub.value);
        ExactSearch search(types, items.goal, limits.searchSteps);
        const int64_t poolBins = static_cast<int64_t>(pool.bins.size());
        const bool improved = wantMore ? search.run(poolBins + 1, INT64_MAX)
                                       : search.run(poolBins, pool.binsExcess - 1);
        // The pool's set-up counts as well, so that pools that fail at once still use up steps.
        spent += search.steps() + static_cast<int64_t>(n + plan.bins.size());
        if (!improved) {
            if (++failures >= limits.failuresInRow) return;
            continue;
        }
        failures = 0;
        replacePool(items, plan, pool, sub, planFromTypes(sub, types, search.found()));
    }
}

}  // namespace covering
