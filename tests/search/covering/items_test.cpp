// The least-excess subset sum that the planner's constructions and refills build on: its answer
// on every shape of list is the one a plain table of every sum gives, position for position, and
// with a bound on the sum the same answer or none, so the plans built on it stay the same however
// the table narrows its sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "search/covering/items.h"

namespace covering {
namespace {

// Returns the positions of the subset that a plain first-reaching table over every sum from 0 to
// need + the largest value picks: the least sum at or above need, then back from it by the value
// that first reached each sum. None when no subset reaches need.
std::vector<int32_t> plainFill(const std::vector<int64_t>& values, int64_t need) {
    if (need <= 0 || values.empty()) return {};
    const int64_t range = need + *std::max_element(values.begin(), values.end());
    std::vector<int32_t> first(static_cast<size_t>(range), -1);
    std::vector<char> reached(static_cast<size_t>(range), 0);
    reached[0] = 1;
    for (size_t k = 0; k < values.size(); ++k)
        for (int64_t s = range - 1; s >= values[k]; --s)
            if (!reached[static_cast<size_t>(s)] && reached[static_cast<size_t>(s - values[k])]) {
                reached[static_cast<size_t>(s)] = 1;
                first[static_cast<size_t>(s)] = static_cast<int32_t>(k);
            }
    int64_t best = need;
    while (best < range && !reached[static_cast<size_t>(best)])
        ++best;
    if (best == range) return {};
    std::vector<int32_t> chosen;
    for (int64_t s = best; s > 0; s -= values[static_cast<size_t>(chosen.back())])
        chosen.push_back(first[static_cast<size_t>(s)]);
    return chosen;
}

// Returns the sum of the values at the positions.
int64_t sumAt(const std::vector<int64_t>& values, const std::vector<int32_t>& positions) {
    int64_t sum = 0;
    for (int32_t k : positions)
        sum += values[static_cast<size_t>(k)];
    return sum;
}

TEST(LeastExcessFill, SmallListsAgreeWithThePlainTable) {
    struct Case {
        const char* name;
        std::vector<int64_t> values;
        int64_t need;
    };
    const Case cases[] = {
        {"no values", {}, 10},
        {"nothing to reach", {5, 3}, 0},
        {"the total falls short", {5, 3, 1}, 10},
        {"the total is the need", {5, 3, 2}, 10},
        {"an exact hit by the first values", {6, 4, 3, 3, 2, 1}, 10},
        {"no exact hit: the least excess is 1", {8, 6, 4}, 11},
        {"a value above the need beats a sum of others", {12, 7, 3}, 11},
        {"of the values above the need the smallest", {30, 20, 15, 9, 1}, 14},
        {"a common divisor and a need between its multiples", {500, 300, 200, 100}, 650},
        {"equal values", {7, 7, 7, 7, 7}, 20},
        {"one value", {9}, 9},
        {"a single unit reaches the need", {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leastExcessFill(c.values, c.need), plainFill(c.values, c.need));
    }
}

// A table too wide to build is declined with a bound on the sum as without one, though the bound
// alone would make it fit: a fill found only with the bound would change the refill's plans.
TEST(LeastExcessFill, ABoundDeclinesWhatIsTooWideWithoutIt) {
    // Sums up to the total, 9,000,001 of them, where 8,000,001 would fit.
    const std::vector<int64_t> values = {5'000'000, 3'000'000, 1'000'001};
    const int64_t need = 8'000'000;
    EXPECT_EQ(leastExcessFill(values, need), std::vector<int32_t>{});
    EXPECT_EQ(leastExcessFillBelow(values, need, need + 1), std::vector<int32_t>{});
    // Within the size, the same bound answers.
    const std::vector<int64_t> narrower = {500'000, 300'000, 100'001};
    EXPECT_EQ(leastExcessFillBelow(narrower, 800'000, 800'001), (std::vector<int32_t>{1, 0}));
}

// Lists drawn at random in the shapes the planner hands over: a bin's own items and a few free
// ones, a construction's hundreds of free items, values on a common divisor, values close to the
// need; each is sorted from the largest, as the planner's are.
TEST(LeastExcessFill, RandomListsAgreeWithThePlainTable) {
    struct Shape {
        const char* name;
        int32_t count;
        int64_t low, high, step;  // values from low to high in multiples of step
        int64_t needLow, needHigh;
    };
    const Shape shapes[] = {
        {"a bin and its free items", 14, 1, 9'000, 1, 20'000, 40'000},
        {"a construction over many free items", 120, 1, 900, 1, 500, 3'000},
        {"sparse large values, rarely an exact hit", 40, 5'000, 9'000, 1, 15'000, 30'000},
        {"multiples of 100", 60, 100, 9'900, 100, 5'000, 30'000},
        {"values near a third of the need", 50, 3'300, 3'400, 1, 10'000, 10'001},
        {"the need beyond most totals", 8, 1, 2'000, 1, 7'000, 9'000},
        {"values near the need", 30, 7'000, 10'000, 1, 9'000, 10'000},
    };
    std::mt19937_64 random(2026);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> draw(shape.low / shape.step,
                                                    shape.high / shape.step);
        std::uniform_int_distribution<int64_t> needOf(shape.needLow, shape.needHigh);
        for (int round = 0; round < 40; ++round) {
            std::vector<int64_t> values(static_cast<size_t>(shape.count));
            for (int64_t& v : values)
                v = draw(random) * shape.step;
            std::sort(values.rbegin(), values.rend());
            const int64_t need = needOf(random);
            SCOPED_TRACE(need);
            const std::vector<int32_t> plain = plainFill(values, need);
            EXPECT_EQ(leastExcessFill(values, need), plain);
            // A bound on the sum: at the plain answer's sum none, one above it the same answer.
            const int64_t sum = sumAt(values, plain);
            EXPECT_EQ(leastExcessFillBelow(values, need, sum), std::vector<int32_t>{});
            EXPECT_EQ(leastExcessFillBelow(values, need, sum + 1), plain);
            EXPECT_EQ(leastExcessFillBelow(values, need, sum + shape.high), plain);
        }
    }
}

// One thread builds tables of many ranges one after another; what a wide table leaves in the
// memory they share must not show through in a narrow one, nor the other way round.
TEST(LeastExcessFill, TablesOfOtherRangesInBetweenChangeNothing) {
    const std::vector<int64_t> wide = {90'000, 70'000, 50'000, 31'000, 17'000, 9'000, 1'000};
    const std::vector<int64_t> narrow = {40, 25, 16, 9, 4};
    const std::vector<int32_t> wideAlone = plainFill(wide, 150'000);
    const std::vector<int32_t> narrowAlone = plainFill(narrow, 50);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(leastExcessFill(wide, 150'000), wideAlone);
        EXPECT_EQ(leastExcessFill(narrow, 50), narrowAlone);
    }
}

}  // namespace
}  // namespace covering
