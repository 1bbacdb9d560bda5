#include "search/few_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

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

StoreAmounts amountsOf(const std::vector<int64_t>& sorted) {
    StoreAmounts s;
    s.n = static_cast<int32_t>(sorted.size());
    s.a.assign(s.n + 2, 0);
    std::copy(sorted.begin(), sorted.end(), s.a.begin() + 1);
    s.sum();
    return s;
}

// The windows as the walk of a pass sets them: not below base less what the candidates before j
// can take off, not above top or the sum of a[j..n].
Windows windowsOf(const StoreAmounts& s, int64_t base, int64_t top) {
    Windows w;
    w.n = s.n;
    w.low.assign(s.n + 2, 0);
    w.high.assign(s.n + 2, 0);
    for (int32_t j = 1; j <= s.n + 1; ++j) {
        w.low[j] = std::max<int64_t>(0, base - (s.suffix[1] - s.suffix[j]));
        w.high[j] = std::min(s.suffix[j], top);
    }
    return w;
}

struct Case {
    const char* name;
    std::vector<int64_t> amounts;  // sorted, 0 or more
    int64_t base, top;             // the windows
};

const Case kCases[] = {
    {"seven values near a half, repeated", {96, 96, 97, 97, 98, 98, 99, 100, 100, 101, 102, 102},
     199, 300},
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

TEST(FewSums, ListsAloneAnswerAsTheListedSubsets) {
    for (const Case& c : kCases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsOf(s, c.base, c.top);
        const std::unique_ptr<RestSums> lists = makeFewSums(s, w, {.bytes = 1 << 20});
        ASSERT_NE(lists, nullptr) << c.name;
        expectListedSums(*lists, s, w, c.name);
    }
}

// However few sums a list may hold, and so wherever the bitsets take over from the lists, the
// answers are the same; a limit above every list lists them all.
TEST(FewSums, ListsAboveBitsetsAnswerAsTheListedSubsetsWhereverTheyMeet) {
    for (const Case& c : kCases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsOf(s, c.base, c.top);
        std::set<int32_t> meetings;
        for (const size_t limit : {1, 2, 3, 5, 8, 13, 1000}) {
            for (const int32_t spacing : {1, 3}) {
                int32_t lowest = 0;
                const std::unique_ptr<RestSums> store = makeListsThenBitsets(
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

TEST(FewSums, GiveUpWhereAListWouldNotPay) {
    struct GiveUp {
        const char* name;
        std::vector<int64_t> amounts;
        FewSumsLimits limits;
    };
    const GiveUp cases[] = {
        {"a list of more sums than allowed", {3, 5, 9, 17}, {.bytes = 1 << 20, .sumsPerList = 3}},
        {"lists beyond the bytes", {3, 5, 9, 17}, {.bytes = 3 * sizeof(int64_t)}},
        // Every sum of 20 distinct powers of two is distinct: a million sums over a window of
        // some 16,000 words, far more than one sum per few words.
        {"sums denser than the window's words",
         {1,     2,     4,      8,      16,     32,     64,      128,     256,     512,
          1024,  2048,  4096,   8192,   16384,  32768,  65536,   131072,  262144,  524288},
         {.bytes = size_t{1} << 30}},
    };
    for (const GiveUp& c : cases) {
        const StoreAmounts s = amountsOf(c.amounts);
        const Windows w = windowsOf(s, 0, s.suffix[1]);
        EXPECT_EQ(makeFewSums(s, w, c.limits), nullptr) << c.name;
    }
}
