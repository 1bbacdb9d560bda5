// The pool search of the most-bundles planner: a few bins of the plan and the items no bin holds
// are rebuilt together by the exact search, for one bin more or for less excess.
#include "search/covering/pools.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "search/covering/exact.h"

namespace covering {

namespace {

// The most items left out of every bin that one pool takes in, the largest first.
constexpr size_t kPoolRest = 32;

// The steps one pool's search may take.
constexpr int64_t kPoolSearchSteps = 20'000;

// The pool search gives up after this many pools in a row that did not improve the plan.
constexpr int32_t kPoolFailures = 300;

}  // namespace

// Improves the plan a few bins at a time: a handful of its bins and the items no bin holds form
// a pool, and the exact search rebuilds the pool with one bin more or, failing that, the same
// bins with less excess. Stops at the bound or when the steps are spent.
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t stepLimit) {
    const size_t n = items.value.size();
    Choices choices;
    int64_t spent = 0;
    int32_t failures = 0;  // pools in a row that did not improve
    while (spent < stepLimit && !plan.bins.empty()) {
        const bool wantMore = static_cast<int64_t>(plan.bins.size()) < bound;
        if (!wantMore && plan.excess == 0) return;
        std::vector<char> used(n, 0);
        for (const auto& bin : plan.bins)
            for (int32_t k : bin)
                used[static_cast<size_t>(k)] = 1;
        int64_t restSum = 0;
        std::vector<int32_t> rest;
        for (size_t k = 0; k < n && rest.size() < kPoolRest; ++k) {
            if (used[k]) continue;
            rest.push_back(static_cast<int32_t>(k));
            restSum += items.value[k];
        }
        // The bins of the pool: for one more bin, enough excess to cover the goal together with
        // the rest, taken mostly from the loosest bins; then one or two more at random.
        std::vector<size_t> order(plan.bins.size());
        std::vector<int64_t> excess(plan.bins.size());
        for (size_t b = 0; b < plan.bins.size(); ++b) {
            order[b] = b;
            excess[b] = sumOf(items, plan.bins[b]) - items.goal;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return excess[a] > excess[b]; });
        std::vector<char> picked(plan.bins.size(), 0);
        std::vector<size_t> pool;
        auto pick = [&](size_t b) {
            if (picked[b]) return;
            picked[b] = 1;
            pool.push_back(b);
        };
        int64_t poolExcess = 0;
        const size_t loose = std::min(order.size(), size_t{12});
        while (pool.size() < 8 && pool.size() < plan.bins.size()) {
            const size_t b = order[choices.below(loose)];
            if (picked[b]) {
                pick(order[choices.below(order.size())]);
            } else {
                pick(b);
            }
            poolExcess = 0;
            for (size_t q : pool)
                poolExcess += excess[q];
            if (!wantMore && pool.size() >= 2 + choices.below(3)) break;
            if (wantMore && poolExcess + restSum >= items.goal && pool.size() >= 2) break;
        }
        for (size_t extra = choices.below(3); extra > 0 && pool.size() < plan.bins.size(); --extra)
            pick(order[choices.below(order.size())]);
        poolExcess = 0;
        for (size_t q : pool)
            poolExcess += excess[q];

        Items sub;
        sub.goal = items.goal;
        std::vector<int32_t> members = rest;
        for (size_t b : pool)
            members.insert(members.end(), plan.bins[b].begin(), plan.bins[b].end());
        std::sort(members.begin(), members.end());  // item order is value order
        for (int32_t k : members) {
            sub.value.push_back(items.value[static_cast<size_t>(k)]);
            sub.index.push_back(k);
        }
        const Types types = typesOf(sub.value);
        ExactSearch search(types, items.goal, kPoolSearchSteps);
        const int64_t poolBins = static_cast<int64_t>(pool.size());
        const bool improved =
            wantMore ? search.run(poolBins + 1, INT64_MAX) : search.run(poolBins, poolExcess - 1);
        // The pool's set-up counts as well, so that pools that fail at once still use up steps.
        spent += search.steps() + static_cast<int64_t>(n + plan.bins.size());
        if (!improved) {
            if (++failures >= kPoolFailures) return;
            continue;
        }
        failures = 0;
        const ItemPlan rebuilt = planFromTypes(sub, types, search.found());
        std::vector<std::vector<int32_t>> next;
        for (size_t b = 0; b < plan.bins.size(); ++b)
            if (!picked[b]) next.push_back(plan.bins[b]);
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
}

}  // namespace covering
