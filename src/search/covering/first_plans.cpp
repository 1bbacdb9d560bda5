// The first plans of the most-bundles planner: three constructions that place each item once,
// the bins the chains may start from, and the refill that lowers the excess of a plan bin by bin.
#include "search/covering/first_plans.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace covering {

namespace {

// The least-excess tables of one construction may cost at most this many words in all (values
// times words of each table): about half a second. Receipts of up to five digits stay far
// below it; a thousand amounts of seven digits would take several seconds without it.
constexpr int64_t kMaxFillWork = 1'000'000'000;

// The refill goes over the bins at most this many times; later passes rarely gain anything.
constexpr int kRefillPasses = 4;

// Returns the positions in values (largest first) of the smallest value that closes the gap,
// after the largest ones while none does; none when all of them fall short of need.
std::vector<int32_t> closingFill(const std::vector<int64_t>& values, int64_t need) {
    std::vector<int32_t> chosen;
    size_t largest = 0;  // values before it are chosen
    while (need > 0) {
        size_t closing = values.size();
        for (size_t k = values.size(); k-- > largest;)
            if (values[k] >= need) {
                closing = k;
                break;
            }
        if (closing < values.size()) {
            chosen.push_back(static_cast<int32_t>(closing));
            return chosen;
        }
        if (largest == values.size()) return {};
        chosen.push_back(static_cast<int32_t>(largest));
        need -= values[largest++];
    }
    return chosen;
}

}  // namespace

// Each bin starts with the largest item left; the least-excess subset of the others completes
// it. Falls back to "the smallest that closes the gap, after the largest while none does" where
// the table would be too large or the construction's tables have cost enough.
ItemPlan fillLargestFirst(const Items& items) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    ItemPlan plan;
    int64_t left = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    int64_t work = kMaxFillWork;
    for (size_t head = 0; head < n; ++head) {
        if (used[head]) continue;
        if (left < items.goal) break;
        std::vector<int64_t> values;
        std::vector<int32_t> which;
        for (size_t k = head + 1; k < n; ++k) {
            if (used[k]) continue;
            values.push_back(items.value[k]);
            which.push_back(static_cast<int32_t>(k));
        }
        const int64_t need = items.goal - items.value[head];
        std::vector<int32_t> fill = leastExcessFill(values, need, &work);
        if (fill.empty()) fill = closingFill(values, need);
        if (fill.empty()) break;
        std::vector<int32_t> bin{static_cast<int32_t>(head)};
        for (int32_t f : fill)
            bin.push_back(which[static_cast<size_t>(f)]);
        for (int32_t k : bin) {
            used[static_cast<size_t>(k)] = 1;
            left -= items.value[static_cast<size_t>(k)];
        }
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// Largest item first, then while the bin is short: the smallest item that closes the gap, or
// the largest item left when none does.
ItemPlan largestThenSmallest(const Items& items) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    ItemPlan plan;
    size_t high = 0;
    int64_t left = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    while (left >= items.goal) {
        while (used[high])
            ++high;
        std::vector<int32_t> bin{static_cast<int32_t>(high)};
        used[high] = 1;
        int64_t sum = items.value[high];
        while (sum < items.goal) {
            int32_t closing = -1;
            for (size_t k = n; k-- > 0;) {
                if (used[k]) continue;
                if (sum + items.value[k] >= items.goal) {
                    closing = static_cast<int32_t>(k);
                    break;
                }
            }
            if (closing < 0)
                for (size_t k = 0; k < n && closing < 0; ++k)
                    if (!used[k]) closing = static_cast<int32_t>(k);
            used[static_cast<size_t>(closing)] = 1;
            sum += items.value[static_cast<size_t>(closing)];
            bin.push_back(closing);
        }
        left -= sum;
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// The 2/3 algorithm of Csirik, Frenk, Labbé and Zhang: largest items while they leave the bin
// short, then the smallest items until it is covered.
ItemPlan twoThirds(const Items& items) {
    const size_t n = items.value.size();
    ItemPlan plan;
    size_t high = 0;
    size_t low = n;
    int64_t left = std::accumulate(items.value.begin(), items.value.end(), int64_t{0});
    while (left >= items.goal && high < low) {
        std::vector<int32_t> bin;
        int64_t sum = 0;
        while (high < low && sum + items.value[high] < items.goal) {
            sum += items.value[high];
            bin.push_back(static_cast<int32_t>(high++));
        }
        while (sum < items.goal && high < low) {
            sum += items.value[low - 1];
            bin.push_back(static_cast<int32_t>(--low));
        }
        if (sum < items.goal) break;
        left -= sum;
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

// Refills every bin from its own items and the items no bin holds, with the least excess, until
// no bin improves. Each refill keeps the bin count and frees what it no longer needs.
void refillBins(const Items& items, ItemPlan& plan) {
    const size_t n = items.value.size();
    std::vector<char> used(n, 0);
    for (const auto& bin : plan.bins)
        for (int32_t k : bin)
            used[static_cast<size_t>(k)] = 1;
    bool improved = true;
    for (int pass = 0; pass < kRefillPasses && improved; ++pass) {
        improved = false;
        for (auto& bin : plan.bins) {
            const int64_t before = sumOf(items, bin);
            if (before == items.goal) continue;
            std::vector<int64_t> values;
            std::vector<int32_t> which;
            for (int32_t k : bin)
                used[static_cast<size_t>(k)] = 0;
            for (size_t k = 0; k < n; ++k) {
                if (used[k]) continue;
                values.push_back(items.value[k]);
                which.push_back(static_cast<int32_t>(k));
            }
            // Only a fill below the bin's sum replaces it.
            const std::vector<int32_t> fill = leastExcessFillBelow(values, items.goal, before);
            int64_t after = 0;
            for (int32_t f : fill)
                after += values[static_cast<size_t>(f)];
            if (!fill.empty() && after < before) {
                bin.clear();
                for (int32_t f : fill)
                    bin.push_back(which[static_cast<size_t>(f)]);
                std::sort(bin.begin(), bin.end());
                improved = true;
            }
            for (int32_t k : bin)
                used[static_cast<size_t>(k)] = 1;
        }
    }
    recountExcess(items, plan);
}

// Returns binCount bins, each headed by one of the binCount largest items and completed by the
// smallest item left that closes its gap, or by the largest left while none does; the items left
// over join no bin. A start for the chains that does not lean on an earlier plan.
ItemPlan headsFirst(const Items& items, int64_t binCount) {
    const size_t n = items.value.size();
    const size_t k = std::min(n, static_cast<size_t>(binCount));
    std::vector<char> used(n, 0);
    ItemPlan plan;
    for (size_t head = 0; head < k; ++head) {
        used[head] = 1;
        std::vector<int32_t> bin{static_cast<int32_t>(head)};
        int64_t sum = items.value[head];
        while (sum < items.goal) {
            size_t pick = n;
            for (size_t f = n; f-- > k;) {
                if (used[f]) continue;
                if (pick == n || sum + items.value[f] >= items.goal) pick = f;
                if (sum + items.value[f] >= items.goal) break;
            }
            if (pick == n) break;
            // No single item closes the gap when the scan ran past them all: take the largest.
            if (sum + items.value[pick] < items.goal)
                for (size_t f = k; f < n; ++f)
                    if (!used[f]) {
                        pick = f;
                        break;
                    }
            used[pick] = 1;
            sum += items.value[pick];
            bin.push_back(static_cast<int32_t>(pick));
        }
        plan.bins.push_back(std::move(bin));
    }
    return plan;
}

}  // namespace covering
