#include "search/sum_bitsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "search/bundling.h"
#include "store_amounts.h"

namespace {

// ---- Sums carried from one store to the next ----

// Entry j: whether x is a subset sum of a[j..n], for every x up to the total.
std::vector<std::vector<char>> allSums(const StoreAmounts& s) {
    std::vector<std::vector<char>> sums(s.n + 2, std::vector<char>(s.suffix[1] + 1, 0));
    sums[s.n + 1][0] = 1;
    for (int32_t j = s.n; j >= 1; --j) {
        sums[j] = sums[j + 1];
        for (int64_t x = s.a[j]; x <= s.suffix[j]; ++x)
            if (sums[j + 1][x - s.a[j]]) sums[j][x] = 1;
    }
    return sums;
}

int64_t leastIn(const std::vector<char>& sums, int64_t from, int64_t upTo) {
    for (int64_t x = std::max<int64_t>(from, 0); x <= upTo && x < std::ssize(sums); ++x)
        if (sums[x]) return x;
    return -1;
}

int64_t greatestIn(const std::vector<char>& sums, int64_t from, int64_t downTo) {
    for (int64_t x = std::min<int64_t>(from, std::ssize(sums) - 1); x >= std::max<int64_t>(downTo, 0);
         --x)
        if (sums[x]) return x;
    return -1;
}

// One store to make and ask: its amounts, its windows and how its sweep asks.
struct StoreRun {
    std::vector<int64_t> amounts;  // sorted
    int64_t base, top;             // the windows, as windowsBetween takes them
    bool greatest = false;         // the sweep asks greatestAtMost, as del does; else leastAtLeast
    int32_t spacing = 3;
    bool widened = false;  // swept over windows widened for the next store (widenedForCarry)
};

// Makes the store, asks at each visit what a walk's start would ask of R_{j + 1}, then every value
// of every window in rising order of the positions, and compares each answer with the subsets.
void expectExactAnswers(const StoreRun& run, const std::string& name) {
    const StoreAmounts s = amountsOf(run.amounts);
    const Windows asked = windowsBetween(s, run.base, run.top);
    const Windows w = run.widened ? widenedForCarry(s, asked, run.spacing, SIZE_MAX) : asked;
    const std::vector<std::vector<char>> sums = allSums(s);
    std::unique_ptr<RestSums> store = makeBitsetSums(s, w, run.spacing, 1);
    store->sweep([&](int32_t j) {
        const int64_t v = run.base - s.a[j];
        if (run.greatest) {
            EXPECT_EQ(store->greatestAtMost(j + 1, v + 5, v - 5), greatestIn(sums[j + 1], v + 5, v - 5))
                << name << " sweep j " << j;
        } else {
            EXPECT_EQ(store->leastAtLeast(j + 1, v, run.top - s.a[j]),
                      leastIn(sums[j + 1], v, run.top - s.a[j]))
                << name << " sweep j " << j;
        }
    });
    for (int32_t j = 1; j <= s.n; ++j) {
        const int64_t low = asked.low[j], high = asked.high[j];
        if (low > high) continue;
        store->prepare(j, low, high);
        for (int64_t x = low; x <= high; ++x)
            ASSERT_EQ(store->contains(j, x), sums[j][x] != 0) << name << " j " << j << " x " << x;
    }
}

// Returns amounts drawn from 1..most, sorted.
std::vector<int64_t> sortedDraws(int count, int64_t most, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int64_t> amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(1 + static_cast<int64_t>(random() % most));
    std::sort(amounts.begin(), amounts.end());
    return amounts;
}

// Returns the amounts less those at the given places (0-based).
std::vector<int64_t> without(std::vector<int64_t> amounts, std::vector<size_t> places) {
    std::sort(places.rbegin(), places.rend());
    for (const size_t place : places)
        amounts.erase(amounts.begin() + static_cast<std::ptrdiff_t>(place));
    return amounts;
}

class CarriedSums : public ::testing::Test {
  protected:
    void SetUp() override { setSumsCarried(true); }
    void TearDown() override { setSumsCarried(true); }

    // Runs the stores in turn on this thread; returns the positions the later ones carried.
    int64_t carriedOver(const std::vector<StoreRun>& runs, const std::string& name) {
        setSumsCarried(false);
        setSumsCarried(true);
        const int64_t before = carriedPositionCount();
        for (size_t i = 0; i < runs.size(); ++i)
            expectExactAnswers(runs[i], name + " store " + std::to_string(i + 1));
        return carriedPositionCount() - before;
    }
};

const std::vector<int64_t> kList = sortedDraws(40, 200, 23);

// The rest after a bundle: the smallest amounts and one higher up gone; the sweep of the second
// starts below what the two share, and every answer is still that of the subsets.
TEST_F(CarriedSums, AnswerExactlyWhereTheRestSharesTheLargestAmounts) {
    struct Case {
        const char* name;
        std::vector<StoreRun> runs;
        bool carries;  // the later stores take positions from the ones before
    };
    const std::vector<int64_t> rest = without(kList, {0, 1, 2, 3, 20});
    const std::vector<int64_t> restOfRest = without(rest, {0, 1, 15});
    const std::vector<int64_t> twoFewer = without(rest, {0, 1});
    const Case cases[] = {
        {"a rest, leastAtLeast", {{kList, 600, 700}, {rest, 600, 690}}, true},
        {"a rest of a rest", {{kList, 600, 700}, {rest, 600, 690}, {restOfRest, 600, 680}}, true},
        {"a rest, greatestAtMost", {{kList, 600, 700, true}, {rest, 600, 690, true}}, true},
        {"the same list again, other spacing", {{kList, 600, 700}, {kList, 600, 700, false, 5}}, true},
        {"a rest asked from another goal", {{kList, 600, 700}, {rest, 450, 520}}, true},
        // The second sweep's windows reach beyond the first's, within its widening: what it
        // holds beyond the first's is not exact, so the third, asking up there, sweeps again.
        {"widened windows, the tops rising",
         {{kList, 600, 700, false, 3, true},
          {rest, 600, 740, false, 3, true},
          {twoFewer, 600, 780, false, 3, true}},
         true},
        {"the largest amount gone", {{kList, 600, 700}, {without(kList, {39}), 600, 700}}, false},
        {"the largest amount changed",
         {{kList, 600, 700}, {[] { auto a = kList; a.back() += 1; return a; }(), 600, 700}},
         false},
    };
    for (const Case& c : cases) {
        const int64_t carried = carriedOver(c.runs, c.name);
        if (c.carries)
            EXPECT_GT(carried, 0) << c.name;
        else
            EXPECT_EQ(carried, 0) << c.name;
    }
}

// The rest's windows reach beyond what the store before swept: its bitsets are not exact there,
// so they serve only where the windows are the same.
TEST_F(CarriedSums, AreSweptAfreshWhereTheKeptWindowsDoNotCoverTheNewOnes) {
    const std::vector<int64_t> rest = without(kList, {0, 1, 2, 3, 20});
    // Only the last positions, where the windows end at the sum of the amounts, are the same.
    EXPECT_LT(carriedOver({{kList, 600, 650}, {rest, 600, 900}}, "wider top"),
              carriedOver({{kList, 600, 900}, {rest, 600, 900}}, "the same top"));
    // Windows that start lower than the ones swept before, whose lowest bits were never exact:
    // only where both start at 0.
    EXPECT_LT(carriedOver({{kList, 900, 1000}, {kList, 300, 1000}}, "lower start"),
              carriedOver({{kList, 300, 1000}, {kList, 300, 1000}}, "the same start"));
}

// Amounts above the first bitset, held some other way, differ: the bitsets below them hold other
// sums, however equal the amounts among the bitsets are.
TEST_F(CarriedSums, AreNotTakenWhereAmountsAboveTheBitsetsDiffer) {
    const auto runBelow = [](const std::vector<int64_t>& amounts, int32_t top) {
        const StoreAmounts s = amountsOf(amounts);
        const Windows w = windowsBetween(s, 600, 700);
        const std::vector<std::vector<char>> sums = allSums(s);
        std::vector<int64_t> topSums;
        for (int64_t x = std::max<int64_t>(w.low[top], 0); x <= w.high[top]; ++x)
            if (sums[top][x]) topSums.push_back(x);
        std::unique_ptr<RestSums> store = makeBitsetSumsBelow(s, w, 3, 1, top, topSums);
        store->sweep([](int32_t) {});
        for (int32_t j = 1; j <= top; ++j) {
            if (w.low[j] > w.high[j]) continue;
            store->prepare(j, w.low[j], w.high[j]);
            for (int64_t x = w.low[j]; x <= w.high[j]; ++x)
                ASSERT_EQ(store->contains(j, x), sums[j][x] != 0) << "j " << j << " x " << x;
        }
    };
    std::vector<int64_t> other = kList;
    other.back() += 3;
    setSumsCarried(false);
    setSumsCarried(true);
    const int64_t before = carriedPositionCount();
    runBelow(kList, 36);
    runBelow(other, 36);
    EXPECT_EQ(carriedPositionCount() - before, 0);
    runBelow(other, 36);
    EXPECT_GT(carriedPositionCount() - before, 0);
}

// ---- Whole bundlings ----

// Returns count amounts drawn from 1..most, in the order drawn.
std::vector<int32_t> drawn(int count, int32_t most, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int32_t> amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(1 + static_cast<int32_t>(random() % static_cast<uint32_t>(most)));
    return amounts;
}

// A bundling whose later calculations start from the sums of the ones before gives the bundles,
// their order and the rest that it gives with every calculation swept afresh.
TEST(CarriedSumsInABundling, GiveTheBundlesOfSweepsAfresh) {
    struct Case {
        const char* name;
        std::vector<int32_t> amounts;
        int32_t goal;
    };
    std::vector<int32_t> tens = drawn(300, 10000, 5);
    for (int32_t& amount : tens)
        amount *= 10;
    std::vector<int32_t> even = drawn(300, 100000, 6);
    for (int32_t& amount : even)
        amount *= 2;
    const Case cases[] = {
        {"300 of 1..10^6, goal 3,000,000", drawn(300, 1000000, 1), 3000000},
        {"400 of 1..100,000, goal 250,000", drawn(400, 100000, 2), 250000},
        {"300 in tens, goal 500,005", tens, 500005},
        {"300 even, odd goal 1,000,001", even, 1000001},
        {"200 of 1..1000, goal 5,891", drawn(200, 1000, 3), 5891},
    };
    for (const Case& c : cases) {
        setSumsCarried(false);
        const BundlingResult afresh = bundleLeastExcess(c.amounts, c.goal, {});
        setSumsCarried(true);
        const int64_t before = carriedPositionCount();
        const BundlingResult carried = bundleLeastExcess(c.amounts, c.goal, {});
        EXPECT_GT(carriedPositionCount() - before, 0) << c.name;
        ASSERT_EQ(carried.bundles.size(), afresh.bundles.size()) << c.name;
        EXPECT_GT(afresh.bundles.size(), 2u) << c.name;
        for (size_t i = 0; i < afresh.bundles.size(); ++i) {
            EXPECT_EQ(carried.bundles[i].positions, afresh.bundles[i].positions) << c.name << i;
            EXPECT_EQ(carried.bundles[i].sum, afresh.bundles[i].sum) << c.name << i;
        }
        EXPECT_EQ(carried.restPositions, afresh.restPositions) << c.name;
        EXPECT_EQ(carried.keptOut, afresh.keptOut) << c.name;
    }
}

}  // namespace
