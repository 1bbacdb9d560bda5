#include "search/sum_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store_amounts.h"

namespace {

// Returns every subset sum of a[j..n], by listing the subsets.
std::set<int64_t> allSums(const StoreAmounts& s, int32_t j) {
    std::set<int64_t> sums = {0};
    for (int32_t k = j; k <= s.n; ++k) {
        std::set<int64_t> grown = sums;
        for (const int64_t sum : sums)
            grown.insert(sum + s.a[k]);
        sums.swap(grown);
    }
    return sums;
}

// Returns w as the store holds it: R_{n + 1} = {0} whole, whatever its window.
Windows heldWindows(Windows w) {
    w.low[w.n + 1] = 0;
    w.high[w.n + 1] = 0;
    return w;
}

// Returns what the store should answer inside R_j's window: the least sum in [from, upTo].
int64_t leastIn(const std::set<int64_t>& sums, const Windows& w, int32_t j, int64_t from,
                int64_t upTo) {
    for (auto it = sums.lower_bound(std::max(from, w.low[j])); it != sums.end(); ++it)
        return *it <= std::min(upTo, w.high[j]) ? *it : -1;
    return -1;
}

// Returns the greatest sum in [downTo, from] inside R_j's window.
int64_t greatestIn(const std::set<int64_t>& sums, const Windows& w, int32_t j, int64_t from,
                   int64_t downTo) {
    auto past = sums.upper_bound(std::min(from, w.high[j]));
    if (past == sums.begin()) return -1;
    const int64_t found = *std::prev(past);
    return found >= std::max(downTo, w.low[j]) ? found : -1;
}

struct PayingCase {
    const char* name;
    std::vector<int64_t> amounts;  // sorted, 0 or more
    int64_t base, top;             // the windows
};

const PayingCase kPayingCases[] = {
    {"seven values near a half, repeated",
     {96, 96, 97, 97, 98, 98, 99, 100, 100, 101, 102, 102},
     199,
     300},
    {"amounts far apart", {40, 43, 47, 52, 55, 58, 60, 60}, 100, 120},
    {"zeros and equal amounts", {0, 0, 3, 3, 3, 8}, 9, 14},
    {"one amount", {7}, 7, 7},
    {"windows wider than a word", {30, 61, 64, 65, 127, 129}, 150, 300},
    {"narrow windows", {5, 6, 7, 20, 21, 22}, 30, 33},
};

// Asks the store, as the walk would, every value of every window and ranges around them, and
// compares with the listed subsets.
void expectListedSums(RestSums& store, const StoreAmounts& s, const Windows& w,
                      const std::string& name) {
    std::vector<std::set<int64_t>> sums(s.n + 2);
    for (int32_t j = 1; j <= s.n + 1; ++j)
        sums[j] = allSums(s, j);
    // Within the window, exactly the sums; a value just outside may read either way.
    const auto expectedIn = [&](int32_t j, int64_t x) { return sums[j].count(x) == 1; };
    int visited = 0;
    store.sweep([&](int32_t j) {
        ++visited;
        for (int64_t x = w.low[j + 1]; x <= w.high[j + 1]; ++x)
            EXPECT_EQ(store.contains(j + 1, x), expectedIn(j + 1, x)) << name << " sweep j " << j;
    });
    EXPECT_EQ(visited, s.n) << name;
    for (int32_t j = 1; j <= s.n + 1; ++j) {
        const int64_t low = w.low[j], high = w.high[j];
        if (low > high) continue;
        store.prepare(j, low, high);
        for (int64_t x = low; x <= high; ++x) {
            EXPECT_EQ(store.contains(j, x), expectedIn(j, x)) << name << " j " << j << " x " << x;
            const auto up = sums[j].lower_bound(x);
            const int64_t least = up != sums[j].end() && *up <= high ? *up : -1;
            EXPECT_EQ(store.leastAtLeast(j, x, high), least) << name << " j " << j << " x " << x;
            const auto down = sums[j].upper_bound(x);
            const int64_t greatest =
                down != sums[j].begin() && *std::prev(down) >= low ? *std::prev(down) : -1;
            EXPECT_EQ(store.greatestAtMost(j, x, low), greatest)
                << name << " j " << j << " x " << x;
        }
    }
}

}  // namespace

// Every answer, during the sweep (about R_{j + 1}) and after it (about any R_j), is the one the
// listed subsets give inside the windows, and no sum outside them.
TEST(SumLists, AnswerAsTheListedSubsetsInsideTheWindows) {
    struct Case {
        const char* name;
        std::vector<int64_t> amounts;  // sorted, 0 or more
        int64_t base, top;             // the windows' edges, as windowsBetween takes them
    };
    const Case cases[] = {
        {"one amount", {7}, 0, 7},
        {"zeros and equal amounts", {0, 0, 3, 3, 3}, 4, 8},
        {"windows that shut near the start", {1, 4, 9, 16, 25, 36, 49}, 60, 70},
        {"huge amounts, wide windows",
         {1000000007, 1500000011, 1700000023, 1900000043, 2000000003},
         2100000000,
         4294967295},
        {"powers of two, every sum", {1, 2, 4, 8, 16, 32, 64, 128}, 0, 255},
        {"a window above every sum", {5, 6, 7}, 100, 120},
    };
    std::mt19937 random(23);
    for (const Case& c : cases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows given = windowsBetween(s, c.base, c.top);
        const Windows w = heldWindows(given);
        std::vector<std::set<int64_t>> sums(s.n + 2);
        for (int32_t j = 1; j <= s.n + 1; ++j)
            sums[j] = allSums(s, j);
        const auto probe = [&](RestSums& lists, int32_t j) {
            const int64_t span = s.suffix[j] + 3;
            for (int round = 0; round < 60; ++round) {
                const int64_t from = static_cast<int64_t>(random() % static_cast<uint64_t>(span));
                const int64_t width =
                    static_cast<int64_t>(random() % static_cast<uint64_t>(span / 2 + 2));
                EXPECT_EQ(lists.leastAtLeast(j, from, from + width),
                          leastIn(sums[j], w, j, from, from + width))
                    << c.name << " j " << j << " from " << from;
                EXPECT_EQ(lists.greatestAtMost(j, from, from - width),
                          greatestIn(sums[j], w, j, from, from - width))
                    << c.name << " j " << j << " from " << from;
                const bool inside = from >= w.low[j] && from <= w.high[j];
                EXPECT_EQ(lists.contains(j, from), inside && sums[j].count(from) == 1)
                    << c.name << " j " << j << " at " << from;
            }
            // The window's own edges, where a list that lost a member would show it first.
            for (const int64_t edge : {w.low[j], w.high[j]})
                EXPECT_EQ(lists.contains(j, edge),
                          edge >= w.low[j] && edge <= w.high[j] && sums[j].count(edge) == 1)
                    << c.name << " j " << j << " edge " << edge;
        };
        // Every list kept, and the first positions left out, as many as there are.
        for (int32_t firstList = 1; firstList <= s.n + 1; ++firstList) {
            const std::unique_ptr<RestSums> lists =
                makeSumLists(s, given, {.bytes = 0, .firstList = firstList});
            lists->sweep([&](int32_t j) { probe(*lists, j + 1); });
            for (int32_t j = 1; j <= s.n + 1; ++j) {
                lists->prepare(j, w.low[j], w.high[j]);
                probe(*lists, j);
            }
        }
    }
}

TEST(SumLists, CountSaysWhereTheListsServe) {
    struct Case {
        const char* name;
        std::vector<int64_t> amounts;
        int64_t base, top;
        size_t capBytes;
        int32_t firstList;        // as sumListBytes plans it; 0: the lists do not serve
        int32_t sparseFirstList;  // as sparseSumListBytes plans it
    };
    const std::vector<int64_t> huge = {1000000007, 1100000009, 1300000027, 1700000009};
    std::vector<int64_t> many, powers, hugeMany;
    for (int64_t k = 1; k <= 40; ++k) {
        many.push_back(k);
        hugeMany.push_back(1000000 * k + k * k);
    }
    for (int64_t k = 0; k <= 20; ++k)
        powers.push_back(int64_t{1} << k);
    const size_t mb = size_t{1} << 20;
    const Case cases[] = {
        {"huge amounts, few sums", huge, 1500000000, 2400000000, mb, 1, 1},
        {"beyond the cap near the start: the first positions left out", powers, 0, int64_t{1} << 22,
         8 * mb, 3, 11},
        {"beyond the cap even so", huge, 1500000000, 2400000000, 16, 0, 0},
        {"beyond the cap with more than 16 positions before", hugeMany, 40000000, 60000000, 4096, 0,
         0},
        {"a window reaching 2^32", huge, 1500000000, 4294967296, mb, 0, 0},
        {"small amounts, every sum in a narrow window", many, 0, 820, mb, 1, 0},
        // The 2^12 sums of the 12 largest cost more than their bitset: the sparse count leaves
        // out the 10 positions before them.
        {"2^21 sums at the start: the first position left out", powers, 0, int64_t{1} << 22,
         64 * mb, 2, 11},
    };
    for (const Case& c : cases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsBetween(s, c.base, c.top);
        const SumListPlan plan = sumListBytes(s, w, c.capBytes);
        EXPECT_EQ(plan.bytes != SIZE_MAX ? plan.firstList : 0, c.firstList) << c.name;
        const SumListPlan sparse = sparseSumListBytes(s, w, c.capBytes);
        EXPECT_EQ(sparse.bytes != SIZE_MAX ? sparse.firstList : 0, c.sparseFirstList) << c.name;
        if (plan.bytes == SIZE_MAX || s.n > 8) continue;
        // The kept lists and one being grown, four bytes a sum, and the subset sums before.
        size_t entries = 1, widest = 1;
        for (int32_t j = plan.firstList; j <= s.n; ++j) {
            size_t inside = 0;
            for (const int64_t sum : allSums(s, j))
                inside += sum >= w.low[j] && sum <= w.high[j] ? 1 : 0;
            entries += inside;
            widest = std::max(widest, inside);
        }
        const size_t before = plan.firstList > 1 ? size_t{1} << (plan.firstList - 1) : 0;
        EXPECT_EQ(plan.bytes, (entries + widest) * 4 + before * 8) << c.name;
        EXPECT_LE(plan.bytes, c.capBytes) << c.name;
    }
}

// Paying lists alone, and every list kept with the first positions left out, as many as there
// are: every value of every window.
TEST(SumLists, PayingOrEveryListAnswerAsTheListedSubsetsOnEveryValue) {
    for (const PayingCase& c : kPayingCases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsBetween(s, c.base, c.top);
        const std::unique_ptr<RestSums> lists = makePayingSumLists(s, w, {.bytes = 1 << 20});
        ASSERT_NE(lists, nullptr) << c.name;
        expectListedSums(*lists, s, w, c.name);
        for (int32_t firstList = 1; firstList <= s.n + 1; ++firstList) {
            const std::unique_ptr<RestSums> every =
                makeSumLists(s, w, {.bytes = 0, .firstList = firstList});
            expectListedSums(*every, s, w,
                             std::string(c.name) + ", first list " + std::to_string(firstList));
        }
    }
}

// However few sums a list may hold, and so wherever the bitsets take over from the lists, the
// answers are the same; a limit above every list lists them all.
TEST(SumLists, ListsAboveBitsetsAnswerAsTheListedSubsetsWhereverTheyMeet) {
    for (const PayingCase& c : kPayingCases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsBetween(s, c.base, c.top);
        std::set<int32_t> meetings;
        for (const size_t limit : {1, 2, 3, 5, 8, 13, 1000}) {
            for (const int32_t spacing : {1, 3}) {
                int32_t lowest = 0;
                const std::unique_ptr<RestSums> store = makeSumListsAboveBitsets(
                    s, w, {.lists = {1 << 20, limit}, .spacing = spacing, .threads = 1}, lowest);
                ASSERT_NE(store, nullptr) << c.name;
                if (limit == 1000) {
                    EXPECT_EQ(lowest, 1) << c.name;
                }
                meetings.insert(lowest);
                expectListedSums(*store, s, w,
                                 std::string(c.name) + ", at most " + std::to_string(limit) +
                                     " sums a list, spacing " + std::to_string(spacing));
            }
        }
        // Lists of the cases with several amounts meet the bitsets somewhere in between too.
        if (s.n >= 5) {
            EXPECT_GT(meetings.size(), 2u) << c.name;
        }
    }
}

TEST(SumLists, PayingListsGiveUpWhereAListWouldNotPay) {
    struct GiveUp {
        const char* name;
        std::vector<int64_t> amounts;
        PayingListLimits limits;
    };
    const GiveUp cases[] = {
        {"a list of more sums than allowed", {3, 5, 9, 17}, {.bytes = 1 << 20, .sumsPerList = 3}},
        {"lists beyond the bytes", {3, 5, 9, 17}, {.bytes = 3 * sizeof(uint32_t)}},
        // Every sum of 20 distinct powers of two is distinct: a million sums over a window of
        // some 16,000 words, far more than one sum per few words.
        {"sums denser than the window's words",
         {1,    2,    4,    8,    16,    32,    64,    128,    256,    512,
          1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288},
         {.bytes = size_t{1} << 30}},
    };
    for (const GiveUp& c : cases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsBetween(s, 0, s.suffix[1]);
        EXPECT_EQ(makePayingSumLists(s, w, c.limits), nullptr) << c.name;
    }
}
