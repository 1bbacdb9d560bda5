#include "search/sum_sets.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Returns every subset sum of a[j..last], by listing the subsets.
std::set<int64_t> allSums(const std::vector<int64_t>& a, int32_t j, int32_t last) {
    std::set<int64_t> sums = {0};
    for (int32_t k = j; k <= last; ++k) {
        std::set<int64_t> grown = sums;
        for (int64_t s : sums)
            grown.insert(s + a[k]);
        sums.swap(grown);
    }
    return sums;
}

}  // namespace

TEST(SuffixSumSets, AnswerAsTheListedSubsets) {
    struct Case {
        const char* name;
        std::vector<int64_t> amounts;  // sorted, 0 or more
    };
    const Case cases[] = {
        {"one amount", {7}},
        {"zeros and equal amounts", {0, 0, 3, 3, 3}},
        {"odd count", {1, 4, 9, 16, 25, 36, 49}},
        {"large amounts", {1000000007, 1500000011, 1700000023, 1900000043}},
        {"powers of two", {1, 2, 4, 8, 16, 32, 64, 128}},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        const int32_t first = 3;  // positions before it belong to someone else
        std::vector<int64_t> a(first, -99);
        a.insert(a.end(), c.amounts.begin(), c.amounts.end());
        const int32_t last = static_cast<int32_t>(a.size()) - 1;
        const SuffixSumSets sets(a, first, last);
        for (int32_t j = first; j <= last + 1; ++j) {
            const std::set<int64_t> sums = allSums(a, j, last);
            const int64_t top = *sums.rbegin();
            for (int probe = 0; probe < 40; ++probe) {
                const int64_t from = static_cast<int64_t>(random() % (top + 3));
                const int64_t width = static_cast<int64_t>(random() % (top / 2 + 2));
                const auto up = sums.lower_bound(from);
                const int64_t least = up != sums.end() && *up <= from + width ? *up : -1;
                EXPECT_EQ(sets.leastAtLeast(j, from, from + width), least)
                    << c.name << " j " << j << " from " << from;
                auto down = sums.upper_bound(from);
                const int64_t greatest = down != sums.begin() && *std::prev(down) >= from - width
                                             ? *std::prev(down)
                                             : -1;
                EXPECT_EQ(sets.greatestAtMost(j, from, from - width), greatest)
                    << c.name << " j " << j << " from " << from;
                EXPECT_EQ(sets.contains(j, from), sums.count(from) == 1) << c.name << " " << from;
            }
        }
    }
}
