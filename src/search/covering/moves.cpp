#include "search/covering/moves.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "search/covering/exact.h"

namespace covering {

// =================================================================================================
// Constructive heuristics and local search
// =================================================================================================

namespace {

// The least-excess tables of one construction may cost at most this many words in all (values
// times words of each table): about half a second. Receipts of up to five digits stay far
// below it; a thousand amounts of seven digits would take several seconds without it.
constexpr int64_t kMaxFillWork = 1'000'000'000;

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
    for (int pass = 0; pass < 4 && improved; ++pass) {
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
            const std::vector<int32_t> fill = leastExcessFill(values, items.goal);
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

// =================================================================================================
// A fixed number of bins
// =================================================================================================

namespace {

// The bins of a fixed number while rebalancing or chains of swaps repair them.
struct ChainBins {
    std::vector<std::vector<int32_t>> members;
    std::vector<int64_t> sums;

    // Returns the total by which the bins fall short of the goal.
    int64_t shortfall(int64_t goal) const {
        int64_t lack = 0;
        for (int64_t sum : sums)
            lack += sum < goal ? goal - sum : 0;
        return lack;
    }
};

// Returns bins bins in which the bins of the start keep their items and the items it leaves out
// go one by one, largest first, to the lowest bin; adds the cost of that to steps.
ChainBins spreadStart(const Items& items, const ItemPlan& start, size_t bins, int64_t& steps) {
    const size_t n = items.value.size();
    ChainBins state{std::vector<std::vector<int32_t>>(bins), std::vector<int64_t>(bins, 0)};
    std::vector<char> placed(n, 0);
    for (size_t b = 0; b < start.bins.size() && b < bins; ++b) {
        state.members[b] = start.bins[b];
        state.sums[b] = sumOf(items, start.bins[b]);
        for (int32_t item : start.bins[b])
            placed[static_cast<size_t>(item)] = 1;
    }
    for (size_t item = 0; item < n; ++item) {
        if (placed[item]) continue;
        const size_t low = static_cast<size_t>(
            std::min_element(state.sums.begin(), state.sums.end()) - state.sums.begin());
        state.members[low].push_back(static_cast<int32_t>(item));
        state.sums[low] += items.value[item];
    }
    steps += static_cast<int64_t>(n * bins / 64 + 1);
    return state;
}

// The cost of a bin short of the goal: the square of what it lacks, so that a shortfall spread
// over two bins costs less than the same shortfall in one and the search drifts toward balance.
double shortfallCost(int64_t sum, int64_t goal) {
    const double lack = sum < goal ? static_cast<double>(goal - sum) : 0.0;
    return lack * lack;
}

// Two bins are rebalanced by trying every split of their items, so only up to this many.
constexpr size_t kMaxBalanceItems = 16;

// Returns the split of values (at most kMaxBalanceItems) into two bins with the least
// shortfall cost whose first sum is neither avoidA nor avoidB, as a mask of the first bin, or
// 0 when every split gives one of those sums; the first value always stays in the first bin.
uint32_t bestSplit(const std::vector<int64_t>& values, int64_t total, int64_t goal, int64_t avoidA,
                   int64_t avoidB, int64_t& firstSum, double& cost) {
    const size_t m = values.size();
    uint32_t bestMask = 0;
    // Gray code order changes one value per mask, so each sum costs one addition.
    int64_t sum = values[0];
    const uint32_t masks = uint32_t{1} << (m - 1);
    uint32_t mask = 1;
    for (uint32_t g = 0; g < masks; ++g) {
        if (g > 0) {
            const unsigned flip = static_cast<unsigned>(__builtin_ctz(g)) + 1;
            mask ^= uint32_t{1} << flip;
            sum += ((mask >> flip) & 1) ? values[flip] : -values[flip];
        }
        if (sum == avoidA || sum == avoidB) continue;
        const double c = shortfallCost(sum, goal) + shortfallCost(total - sum, goal);
        if (bestMask == 0 || c < cost) {
            bestMask = mask;
            firstSum = sum;
            cost = c;
        }
    }
    return bestMask;
}

// Returns the plan of bins that each reach the goal: every bin keeps its least-excess subset,
// the rest goes back to the pool, and the refill then tightens the bins from it.
ItemPlan settleBins(const Items& items, std::vector<std::vector<int32_t>> members) {
    ItemPlan plan;
    std::vector<int64_t> values;
    for (auto& member : members) {
        std::sort(member.begin(), member.end());
        values.clear();
        for (int32_t item : member)
            values.push_back(items.value[static_cast<size_t>(item)]);
        std::vector<int32_t> bin;
        for (int32_t f : leastExcessFill(values, items.goal))
            bin.push_back(member[static_cast<size_t>(f)]);
        if (bin.empty()) bin = std::move(member);
        std::sort(bin.begin(), bin.end());
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    refillBins(items, plan);
    return plan;
}

}  // namespace

// Looks for bins bins (more than the start has) that each reach the goal: the bins of the
// start keep their items, the items it leaves out go one by one, largest first, to the lowest
// bin, and then the lowest bin is split anew with the partner that lowers the shortfall cost
// most, or raises it least, while a few recent partners rest. Returns the bins with what each
// can spare taken out again, or an empty plan when no partner is left or the steps run out;
// adds the splits it weighed to steps.
ItemPlan coverWithBins(const Items& items, const ItemPlan& start, int64_t bins, int64_t stepLimit,
                       int64_t& steps) {
    const size_t k = static_cast<size_t>(bins);
    const int64_t goal = items.goal;
    ChainBins state = spreadStart(items, start, k, steps);
    std::vector<std::vector<int32_t>>& members = state.members;
    std::vector<int64_t>& sums = state.sums;
    std::vector<int64_t> values;
    // A bin that has just been rebalanced may not be a partner again for a few rounds, so that
    // a round that lowers no cost still leads somewhere new instead of back.
    std::vector<int64_t> tabuUntil(k, 0);
    const int64_t tenure = std::min<int64_t>(bins / 3 + 1, 7);
    for (int64_t round = 0; steps < stepLimit; ++round) {
        size_t low = k;
        for (size_t b = 0; b < k; ++b)
            if (sums[b] < goal && (low == k || sums[b] < sums[low])) low = b;
        if (low == k) break;
        size_t partner = k;
        double bestGain = 0;
        uint32_t bestMask = 0;
        int64_t bestFirst = 0;
        for (size_t b = 0; b < k; ++b) {
            if (b == low || tabuUntil[b] > round ||
                members[low].size() + members[b].size() > kMaxBalanceItems)
                continue;
            const int64_t total = sums[low] + sums[b];
            const double before = shortfallCost(sums[low], goal) + shortfallCost(sums[b], goal);
            values.clear();
            for (int32_t item : members[low])
                values.push_back(items.value[static_cast<size_t>(item)]);
            for (int32_t item : members[b])
                values.push_back(items.value[static_cast<size_t>(item)]);
            if (values.empty()) continue;
            int64_t first = 0;
            double after = 0;
            // The same two sums again would change nothing.
            const uint32_t mask = bestSplit(values, total, goal, sums[low], sums[b], first, after);
            steps += int64_t{1} << (values.size() - 1);
            if (mask == 0) continue;
            const double gain = before - after;
            if (partner == k || gain > bestGain) {
                bestGain = gain;
                partner = b;
                bestMask = mask;
                bestFirst = first;
            }
        }
        if (partner == k) break;
        std::vector<int32_t> both = members[low];
        both.insert(both.end(), members[partner].begin(), members[partner].end());
        const int64_t total = sums[low] + sums[partner];
        members[low].clear();
        members[partner].clear();
        for (size_t i = 0; i < both.size(); ++i)
            members[((bestMask >> i) & 1) ? low : partner].push_back(both[i]);
        sums[low] = bestFirst;
        sums[partner] = total - bestFirst;
        tabuUntil[low] = tabuUntil[partner] = round + 1 + tenure;
    }
    for (size_t b = 0; b < k; ++b)
        if (sums[b] < goal) return {};
    return settleBins(items, std::move(members));
}

namespace {

// Makes good the bin `from`, which is short of the goal, by a chain of swaps: it takes an item
// of a second bin and may hand one of its own back, the second takes one of a third to make up
// for that, and so on, until a bin can spare what it gives. Of all chains the search follows
// the bins in the order of what they would lack (a shortest-path search, least lack first), so
// the chain found is the one that asks least of its bins. Returns false, changing nothing,
// when no chain ends in a bin that can spare; adds the swaps it weighed to steps.
bool closeByChain(const Items& items, ChainBins& bins, size_t from, int64_t& steps) {
    const size_t k = bins.sums.size();
    const int64_t goal = items.goal;
    constexpr int64_t kNone = INT64_MAX;
    // lack[c]: what bin c would lack after its swap with the bin before it on the chain, which
    // takes taken[c] from it and gives it given[c] (or nothing, -1).
    std::vector<int64_t> lack(k, kNone);
    std::vector<size_t> before(k, k);
    std::vector<int32_t> taken(k, -1), given(k, -1);
    std::vector<char> settled(k, 0);
    lack[from] = goal - bins.sums[from];
    std::vector<int32_t> held;
    size_t end = k;
    while (end == k) {
        size_t b = k;
        for (size_t c = 0; c < k; ++c)
            if (!settled[c] && lack[c] != kNone && (b == k || lack[c] < lack[b])) b = c;
        steps += static_cast<int64_t>(k / 16 + 1);
        if (b == k) return false;
        settled[b] = 1;
        if (lack[b] <= 0) {
            end = b;
            break;
        }
        // What b holds once its own swap is made; it may give any of it, or nothing.
        held = bins.members[b];
        if (before[b] != k) {
            held.erase(std::find(held.begin(), held.end(), taken[b]));
            if (given[b] >= 0) held.push_back(given[b]);
        }
        held.push_back(-1);
        for (size_t c = 0; c < k; ++c) {
            if (settled[c]) continue;
            const int64_t spare = bins.sums[c] - goal;
            for (int32_t x : held) {
                const int64_t out = x < 0 ? 0 : items.value[static_cast<size_t>(x)];
                for (int32_t y : bins.members[c]) {
                    const int64_t gain = items.value[static_cast<size_t>(y)] - out;
                    if (gain < lack[b] || gain - spare >= lack[c]) continue;
                    lack[c] = gain - spare;
                    before[c] = b;
                    taken[c] = y;
                    given[c] = x;
                }
            }
            steps += static_cast<int64_t>(held.size() * bins.members[c].size());
        }
    }
    std::vector<size_t> chain;
    for (size_t c = end; c != from; c = before[c])
        chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    for (size_t c : chain) {
        const size_t b = before[c];
        const int32_t y = taken[c];
        const int32_t x = given[c];
        auto& giver = bins.members[c];
        giver.erase(std::find(giver.begin(), giver.end(), y));
        bins.sums[c] -= items.value[static_cast<size_t>(y)];
        bins.members[b].push_back(y);
        bins.sums[b] += items.value[static_cast<size_t>(y)];
        if (x >= 0) {
            auto& own = bins.members[b];
            own.erase(std::find(own.begin(), own.end(), x));
            bins.sums[b] -= items.value[static_cast<size_t>(x)];
            giver.push_back(x);
            bins.sums[c] += items.value[static_cast<size_t>(x)];
        }
    }
    return true;
}

// Closes chains from the short bins while any closes; stops when every bin reaches the goal,
// no chain closes or the steps run out.
void closeChains(const Items& items, ChainBins& bins, int64_t stepLimit, int64_t& steps) {
    bool closed = true;
    while (closed && steps < stepLimit) {
        closed = false;
        for (size_t b = 0; b < bins.sums.size() && steps < stepLimit; ++b)
            if (bins.sums[b] < items.goal && closeByChain(items, bins, b, steps)) closed = true;
    }
}

}  // namespace

// Returns bins bins, each headed by one of the bins largest items and completed by the smallest
// item left that closes its gap, or by the largest left while none does; the items left over
// join no bin. A start for the chains that does not lean on an earlier plan.
ItemPlan headsFirst(const Items& items, int64_t bins) {
    const size_t n = items.value.size();
    const size_t k = std::min(n, static_cast<size_t>(bins));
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

// Looks for bins bins (more than the start has) that each reach the goal, by chains of swaps:
// the bins of the start keep their items, the items it leaves out go one by one, largest
// first, to the lowest bin, and chains then make good the bins that fall short. When no chain
// closes, one item of a short bin changes places with one of another bin at random, and the
// chains run again; the change stays when the bins lack no more than before (an iterated local
// search). Returns the bins with what each can spare taken out again, or an empty plan when the
// steps run out first; adds the steps it took to steps.
ItemPlan coverByChains(const Items& items, const ItemPlan& start, int64_t bins, int64_t stepLimit,
                       int64_t& steps, Choices& choices) {
    const size_t n = items.value.size();
    const size_t k = static_cast<size_t>(bins);
    const int64_t goal = items.goal;
    ChainBins state = spreadStart(items, start, k, steps);
    closeChains(items, state, stepLimit, steps);
    int64_t lack = state.shortfall(goal);
    std::vector<size_t> shortBins;
    while (lack > 0 && steps < stepLimit) {
        steps += static_cast<int64_t>(n / 8 + 1);
        shortBins.clear();
        for (size_t b = 0; b < k; ++b)
            if (state.sums[b] < goal) shortBins.push_back(b);
        const size_t b = shortBins[choices.below(shortBins.size())];
        const size_t c = choices.below(k);
        if (c == b || state.members[b].empty() || state.members[c].empty()) continue;
        ChainBins saved = state;
        int32_t& x = state.members[b][choices.below(state.members[b].size())];
        int32_t& y = state.members[c][choices.below(state.members[c].size())];
        const int64_t change =
            items.value[static_cast<size_t>(y)] - items.value[static_cast<size_t>(x)];
        std::swap(x, y);
        state.sums[b] += change;
        state.sums[c] -= change;
        closeChains(items, state, stepLimit, steps);
        const int64_t now = state.shortfall(goal);
        if (now <= lack)
            lack = now;
        else
            state = std::move(saved);
    }
    if (lack > 0) return {};
    return settleBins(items, std::move(state.members));
}

// =================================================================================================
// The pool search
// =================================================================================================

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
void improveByPools(const Items& items, ItemPlan& plan, int64_t bound, int64_t steps) {
    const size_t n = items.value.size();
    Choices choices;
    int64_t spent = 0;
    int32_t failures = 0;  // pools in a row that did not improve
    while (spent < steps && !plan.bins.empty()) {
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
        const int64_t bins = static_cast<int64_t>(pool.size());
        const bool improved =
            wantMore ? search.run(bins + 1, INT64_MAX) : search.run(bins, poolExcess - 1);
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
