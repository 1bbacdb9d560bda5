// The repairs of the most-bundles planner: a fixed number of bins, one more than the plan has,
// spread from the plan's start and made good by rebalancing two bins at a time or by chains of
// swaps, then settled so that each bin keeps only what it needs.
#include "search/covering/repairs.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "search/covering/first_plans.h"

namespace covering {

namespace {

// The bins of a fixed number while rebalancing or chains of swaps repair them.
struct FixedBins {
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

// Returns binCount bins in which the bins of the start keep their items and the items it leaves out
// go one by one, largest first, to the lowest bin; adds the cost of that to stepsSpent.
FixedBins spreadStart(const Items& items, const ItemPlan& start, size_t binCount,
                      int64_t& stepsSpent) {
    const size_t n = items.value.size();
    FixedBins state{std::vector<std::vector<int32_t>>(binCount), std::vector<int64_t>(binCount, 0)};
    std::vector<char> placed(n, 0);
    for (size_t b = 0; b < start.bins.size() && b < binCount; ++b) {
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
    stepsSpent += static_cast<int64_t>(n * binCount / 64 + 1);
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

// A bin just rebalanced rests for one round per three bins and one more, at most this many.
constexpr int64_t kMaxRestRounds = 7;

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

// The partner of a rebalancing and the split of the two bins' items.
struct Rebalance {
    size_t partner = 0;
    uint32_t mask = 0;     // the items (the short bin's, then the partner's) the short bin keeps
    int64_t firstSum = 0;  // the short bin's sum after the split
};

// Returns the short bin with the lowest sum, or the count of bins when none is short.
size_t lowestShort(const FixedBins& state, int64_t goal) {
    const size_t k = state.sums.size();
    size_t low = k;
    for (size_t b = 0; b < k; ++b)
        if (state.sums[b] < goal && (low == k || state.sums[b] < state.sums[low])) low = b;
    return low;
}

// Returns the partner of the bin low whose best split lowers the shortfall cost most, or raises
// it least, among the partners not resting (tabuUntil beyond round) and small enough; partner
// is the count of bins when there is none. Adds the splits it weighed to stepsSpent.
Rebalance bestPartner(const Items& items, const FixedBins& state, size_t low,
                      const std::vector<int64_t>& tabuUntil, int64_t round, int64_t& stepsSpent) {
    const size_t k = state.sums.size();
    const int64_t goal = items.goal;
    Rebalance best{k, 0, 0};
    double bestGain = 0;
    std::vector<int64_t> values;
    for (size_t b = 0; b < k; ++b) {
        if (b == low || tabuUntil[b] > round ||
            state.members[low].size() + state.members[b].size() > kMaxBalanceItems)
            continue;
        const int64_t total = state.sums[low] + state.sums[b];
        const double before =
            shortfallCost(state.sums[low], goal) + shortfallCost(state.sums[b], goal);
        values.clear();
        for (size_t side : {low, b})
            for (int32_t item : state.members[side])
                values.push_back(items.value[static_cast<size_t>(item)]);
        if (values.empty()) continue;
        int64_t first = 0;
        double after = 0;
        // The same two sums again would change nothing.
        const uint32_t mask =
            bestSplit(values, total, goal, state.sums[low], state.sums[b], first, after);
        stepsSpent += int64_t{1} << (values.size() - 1);
        if (mask == 0) continue;
        const double gain = before - after;
        if (best.partner == k || gain > bestGain) {
            bestGain = gain;
            best = {b, mask, first};
        }
    }
    return best;
}

// Splits the items of the bin low and of its partner as the rebalancing chose.
void applySplit(FixedBins& state, size_t low, const Rebalance& split) {
    auto& members = state.members;
    std::vector<int32_t> both = members[low];
    both.insert(both.end(), members[split.partner].begin(), members[split.partner].end());
    const int64_t total = state.sums[low] + state.sums[split.partner];
    members[low].clear();
    members[split.partner].clear();
    for (size_t i = 0; i < both.size(); ++i)
        members[((split.mask >> i) & 1) ? low : split.partner].push_back(both[i]);
    state.sums[low] = split.firstSum;
    state.sums[split.partner] = total - split.firstSum;
}

}  // namespace

// Looks for binCount bins (more than the start has) that each reach the goal: the bins of the
// start keep their items, the items it leaves out go one by one, largest first, to the lowest
// bin, and then the lowest bin is split anew with the partner that lowers the shortfall cost
// most, or raises it least, while a few recent partners rest. Returns the bins with what each
// can spare taken out again, or an empty plan when no partner is left or the steps run out;
// adds the splits it weighed to stepsSpent.
ItemPlan coverWithBins(const Items& items, const ItemPlan& start, int64_t binCount,
                       int64_t stepLimit, int64_t& stepsSpent) {
    const size_t k = static_cast<size_t>(binCount);
    FixedBins state = spreadStart(items, start, k, stepsSpent);
    // A bin that has just been rebalanced may not be a partner again for a few rounds, so that
    // a round that lowers no cost still leads somewhere new instead of back.
    std::vector<int64_t> tabuUntil(k, 0);
    const int64_t tenure = std::min<int64_t>(binCount / 3 + 1, kMaxRestRounds);
    for (int64_t round = 0; stepsSpent < stepLimit; ++round) {
        const size_t low = lowestShort(state, items.goal);
        if (low == k) break;
        const Rebalance split = bestPartner(items, state, low, tabuUntil, round, stepsSpent);
        if (split.partner == k) break;
        applySplit(state, low, split);
        tabuUntil[low] = tabuUntil[split.partner] = round + 1 + tenure;
    }
    if (lowestShort(state, items.goal) != k) return {};
    return settleBins(items, std::move(state.members));
}

namespace {

// The search for a chain of swaps from one short bin: a shortest-path search over the bins,
// least lack first.
struct ChainSearch {
    // lack[c]: what bin c would lack after its swap with the bin before it on the chain, which
    // takes taken[c] from it and gives it given[c] (or nothing, -1); kNone while no chain
    // reaches c.
    static constexpr int64_t kNone = INT64_MAX;
    std::vector<int64_t> lack;
    std::vector<size_t> before;
    std::vector<int32_t> taken, given;
    std::vector<char> settled;  // the bins whose least lack is known
    // The values of the bins' members, bin after bin, bin c's from memberStart[c]: the swaps
    // weigh every pair of items of two bins, and the values side by side cost far fewer loads.
    std::vector<int64_t> memberValue;
    std::vector<size_t> memberStart;

    ChainSearch(const Items& items, const FixedBins& fixed, size_t from, int64_t fromLack)
        : lack(fixed.sums.size(), kNone),
          before(fixed.sums.size(), fixed.sums.size()),
          taken(fixed.sums.size(), -1),
          given(fixed.sums.size(), -1),
          settled(fixed.sums.size(), 0) {
        lack[from] = fromLack;
        for (const auto& members : fixed.members) {
            memberStart.push_back(memberValue.size());
            for (int32_t y : members)
                memberValue.push_back(items.value[static_cast<size_t>(y)]);
        }
        memberStart.push_back(memberValue.size());
    }

    // Returns the unsettled bin of least lack that a chain reaches, or the count of bins.
    size_t nearest() const {
        const size_t k = lack.size();
        size_t b = k;
        for (size_t c = 0; c < k; ++c)
            if (!settled[c] && lack[c] != kNone && (b == k || lack[c] < lack[b])) b = c;
        return b;
    }
};

// Returns what bin b holds once its own swap is made, and -1 for giving nothing: what it may
// give the next bin on the chain.
std::vector<int32_t> heldAfterSwap(const FixedBins& fixed, const ChainSearch& search, size_t b) {
    std::vector<int32_t> held = fixed.members[b];
    if (search.before[b] != fixed.sums.size()) {
        held.erase(std::find(held.begin(), held.end(), search.taken[b]));
        if (search.given[b] >= 0) held.push_back(search.given[b]);
    }
    held.push_back(-1);
    return held;
}

// Extends the chains through the settled bin b to every unsettled bin: the swap of one of b's
// held items with one of theirs that makes good b's lack and leaves them lacking least. Adds
// the swaps it weighed to stepsSpent.
void extendFrom(const Items& items, const FixedBins& fixed, size_t b, ChainSearch& search,
                int64_t& stepsSpent) {
    const std::vector<int32_t> held = heldAfterSwap(fixed, search, b);
    std::vector<int64_t> heldValue;
    for (int32_t x : held)
        heldValue.push_back(x < 0 ? 0 : items.value[static_cast<size_t>(x)]);
    const int64_t least = search.lack[b];
    for (size_t c = 0; c < fixed.sums.size(); ++c) {
        if (search.settled[c]) continue;
        const int64_t spare = fixed.sums[c] - items.goal;
        const int64_t* const value = search.memberValue.data() + search.memberStart[c];
        const size_t count = search.memberStart[c + 1] - search.memberStart[c];
        for (size_t h = 0; h < held.size(); ++h) {
            for (size_t j = 0; j < count; ++j) {
                const int64_t gain = value[j] - heldValue[h];
                if (gain < least || gain - spare >= search.lack[c]) continue;
                search.lack[c] = gain - spare;
                search.before[c] = b;
                search.taken[c] = fixed.members[c][j];
                search.given[c] = held[h];
            }
        }
        stepsSpent += static_cast<int64_t>(held.size() * count);
    }
}

// Makes the swaps of the chain that the search found from the bin from to the bin end.
void applyChain(const Items& items, FixedBins& fixed, const ChainSearch& search, size_t from,
                size_t end) {
    std::vector<size_t> chain;
    for (size_t c = end; c != from; c = search.before[c])
        chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    for (size_t c : chain) {
        const size_t b = search.before[c];
        const int32_t y = search.taken[c];
        const int32_t x = search.given[c];
        auto& giver = fixed.members[c];
        giver.erase(std::find(giver.begin(), giver.end(), y));
        fixed.sums[c] -= items.value[static_cast<size_t>(y)];
        fixed.members[b].push_back(y);
        fixed.sums[b] += items.value[static_cast<size_t>(y)];
        if (x >= 0) {
            auto& own = fixed.members[b];
            own.erase(std::find(own.begin(), own.end(), x));
            fixed.sums[b] -= items.value[static_cast<size_t>(x)];
            giver.push_back(x);
            fixed.sums[c] += items.value[static_cast<size_t>(x)];
        }
    }
}

// Makes good the bin `from`, which is short of the goal, by a chain of swaps: it takes an item
// of a second bin and may hand one of its own back, the second takes one of a third to make up
// for that, and so on, until a bin can spare what it gives. Of all chains the search follows
// the bins in the order of what they would lack (a shortest-path search, least lack first), so
// the chain found is the one that asks least of its bins. Returns false, changing nothing,
// when no chain ends in a bin that can spare; adds the swaps it weighed to stepsSpent.
bool closeByChain(const Items& items, FixedBins& fixed, size_t from, int64_t& stepsSpent) {
    const size_t k = fixed.sums.size();
    ChainSearch search(items, fixed, from, items.goal - fixed.sums[from]);
    for (;;) {
        const size_t b = search.nearest();
        stepsSpent += static_cast<int64_t>(k / 16 + 1);
        if (b == k) return false;
        search.settled[b] = 1;
        if (search.lack[b] <= 0) {
            applyChain(items, fixed, search, from, b);
            return true;
        }
        extendFrom(items, fixed, b, search, stepsSpent);
    }
}

// Closes chains from the short bins while any closes; stops when every bin reaches the goal,
// no chain closes or the steps run out.
void closeChains(const Items& items, FixedBins& fixed, int64_t stepLimit, int64_t& stepsSpent) {
    bool closed = true;
    while (closed && stepsSpent < stepLimit) {
        closed = false;
        for (size_t b = 0; b < fixed.sums.size() && stepsSpent < stepLimit; ++b)
            if (fixed.sums[b] < items.goal && closeByChain(items, fixed, b, stepsSpent))
                closed = true;
    }
}

}  // namespace

// Looks for binCount bins (more than the start has) that each reach the goal, by chains of swaps:
// the bins of the start keep their items, the items it leaves out go one by one, largest
// first, to the lowest bin, and chains then make good the bins that fall short. When no chain
// closes, one item of a short bin changes places with one of another bin at random, and the
// chains run again; the change stays when the bins lack no more than before (an iterated local
// search). Returns the bins with what each can spare taken out again, or an empty plan when the
// steps run out first; adds the steps it took to stepsSpent.
ItemPlan coverByChains(const Items& items, const ItemPlan& start, int64_t binCount,
                       int64_t stepLimit, int64_t& stepsSpent, Choices& choices) {
    const size_t n = items.value.size();
    const size_t k = static_cast<size_t>(binCount);
    const int64_t goal = items.goal;
    FixedBins state = spreadStart(items, start, k, stepsSpent);
    closeChains(items, state, stepLimit, stepsSpent);
    int64_t lack = state.shortfall(goal);
    std::vector<size_t> shortBins;
    while (lack > 0 && stepsSpent < stepLimit) {
        stepsSpent += static_cast<int64_t>(n / 8 + 1);
        shortBins.clear();
        for (size_t b = 0; b < k; ++b)
            if (state.sums[b] < goal) shortBins.push_back(b);
        const size_t b = shortBins[choices.below(shortBins.size())];
        const size_t c = choices.below(k);
        if (c == b || state.members[b].empty() || state.members[c].empty()) continue;
        FixedBins saved = state;
        int32_t& x = state.members[b][choices.below(state.members[b].size())];
        int32_t& y = state.members[c][choices.below(state.members[c].size())];
        const int64_t change =
            items.value[static_cast<size_t>(y)] - items.value[static_cast<size_t>(x)];
        std::swap(x, y);
        state.sums[b] += change;
        state.sums[c] -= change;
        closeChains(items, state, stepLimit, stepsSpent);
        const int64_t now = state.shortfall(goal);
        if (now <= lack)
            lack = now;
        else
            state = std::move(saved);
    }
    if (lack > 0) return {};
    return settleBins(items, std::move(state.members));
}

}  // namespace covering
