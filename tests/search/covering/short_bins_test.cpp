// The cheap pricing of bins of two and three items: every bin it returns is a true, minimal bin
// within the counts that gains at the prices, the most gaining first, and the first is the most
// gaining of all such bins, found here by trying every pair and triple.
#include "search/covering/short_bins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

using covering::Types;

// Returns the largest gain of a minimal bin of two or three items (types t >= s >= u by
// position), or 0 when none gains.
double bestShortGain(const Types& types, int64_t goal, const std::vector<double>& y) {
    const size_t m = types.value.size();
    double best = 0;
    for (size_t t = 0; t < m; ++t)
        for (size_t s = t; s < m; ++s) {
            if (s == t && types.count[t] < 2) continue;
            const int64_t two = types.value[t] + types.value[s];
            if (two >= goal) {
                best = std::max(best, 1 - y[t] - y[s]);
                continue;
            }
            for (size_t u = s; u < m; ++u) {
                const int32_t need = 1 + (u == s) + (u == t);
                if (types.count[u] < need || two + types.value[u] < goal) continue;
                best = std::max(best, 1 - y[t] - y[s] - y[u]);
            }
        }
    return best;
}

TEST(ShortBins, AreTrueMinimalPayingBinsAndTheFirstIsTheBest) {
    struct Shape {
        const char* name;
        int64_t low, high, goal;
        int32_t largestCount;
    };
    const Shape shapes[] = {
        {"pairs and triples", 100, 9999, 10000, 1},
        {"repeated values", 20, 60, 100, 3},
        {"thirds", 30, 40, 100, 4},
    };
    std::mt19937_64 random(91);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> value(shape.low, shape.high);
        std::uniform_int_distribution<int32_t> count(1, shape.largestCount);
        std::uniform_real_distribution<double> price(-0.1, 0.6);
        for (int list = 0; list < 40; ++list) {
            std::vector<int64_t> values(30);
            for (int64_t& v : values)
                v = value(random);
            std::sort(values.begin(), values.end(), std::greater<>());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            Types types;
            std::vector<double> y;
            for (const int64_t v : values) {
                types.value.push_back(v);
                types.count.push_back(count(random));
                y.push_back(price(random));
            }
            int64_t steps = 0;
            const auto bins = covering::payingShortBins(types, shape.goal, y, 1000, steps);
            // Negative prices count as 0 (their slacks are what the program enters instead).
            std::vector<double> clamped(y.size());
            for (size_t t = 0; t < y.size(); ++t)
                clamped[t] = std::max(0.0, y[t]);
            const double best = bestShortGain(types, shape.goal, clamped);
            double last = 2;
            for (const auto& bin : bins) {
                int64_t sum = 0, smallest = shape.goal, items = 0;
                double gain = 1;
                for (size_t t = 0; t < bin.size(); ++t) {
                    EXPECT_LE(bin[t], types.count[t]);
                    sum += bin[t] * types.value[t];
                    items += bin[t];
                    gain -= bin[t] * std::max(0.0, y[t]);
                    if (bin[t] > 0) smallest = std::min(smallest, types.value[t]);
                }
                EXPECT_GE(sum, shape.goal);
                EXPECT_LT(sum - smallest, shape.goal) << "not minimal";
                EXPECT_TRUE(items == 2 || items == 3);
                EXPECT_GT(gain, 0);
                EXPECT_LE(gain, last + 1e-12);
                last = gain;
            }
            if (best > 1e-9) {
                ASSERT_FALSE(bins.empty());
                double first = 1;
                for (size_t t = 0; t < bins[0].size(); ++t)
                    first -= bins[0][t] * std::max(0.0, y[t]);
                EXPECT_NEAR(first, best, 1e-12);
            } else {
                EXPECT_TRUE(bins.empty());
            }
        }
    }
}

}  // namespace
