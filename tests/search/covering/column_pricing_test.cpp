// The knapsack pricing of the exact program: at unit 1 the cheapest bin it finds costs the least
// of every bin within the counts that reaches the goal (a plain table, one item at a time), and
// that bin and every other it hands out are true bins within the counts. The shapes reach both
// fills of the table: units lighter than a word of sums and heavier ones, goals off the words.
#include "search/covering/column_pricing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

using covering::Types;

// Returns the least price of a bin within the counts reaching the goal: a table over the sums
// capped at the goal, the items one at a time.
double plainCheapest(const Types& types, int64_t goal, const std::vector<double>& price) {
    std::vector<double> cost(static_cast<size_t>(goal) + 1, covering::kNoBinCost);
    cost[0] = 0;
    for (size_t t = 0; t < types.value.size(); ++t)
        for (int32_t item = 0; item < types.count[t]; ++item)
            for (int64_t s = goal; s >= 0; --s) {
                const int64_t to = std::min(goal, s + types.value[t]);
                const double c = cost[static_cast<size_t>(s)] + price[t];
                if (c < cost[static_cast<size_t>(to)]) cost[static_cast<size_t>(to)] = c;
            }
    return cost[static_cast<size_t>(goal)];
}

// Returns the bin's price, after checking that it is a true bin within the counts.
double checkedPrice(const Types& types, int64_t goal, const std::vector<int32_t>& bin,
                    const std::vector<double>& price) {
    EXPECT_TRUE(covering::reaches(types, goal, bin));
    double total = 0;
    for (size_t t = 0; t < bin.size(); ++t) {
        EXPECT_GE(bin[t], 0);
        EXPECT_LE(bin[t], types.count[t]);
        total += bin[t] * price[t];
    }
    return total;
}

TEST(ColumnPricing, FullTableFindsTheCheapestTrueBin) {
    struct Shape {
        const char* name;
        int64_t low, high, goal;
        int32_t largestCount;
    };
    const Shape shapes[] = {
        {"units lighter than a word", 3, 40, 100, 3},
        {"units heavier than a word", 70, 450, 1000, 1},
        {"both, goal off the words", 10, 300, 777, 5},
        {"a single item closes", 200, 900, 700, 2},
        {"closing ranges of many words", 400, 2500, 2600, 2},
    };
    std::mt19937_64 random(22);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::uniform_int_distribution<int64_t> value(shape.low, shape.high);
        std::uniform_int_distribution<int32_t> count(1, shape.largestCount);
        for (int list = 0; list < 60; ++list) {
            std::vector<int64_t> values(12);
            for (int64_t& v : values)
                v = value(random);
            std::sort(values.begin(), values.end(), std::greater<>());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            Types types;
            std::vector<double> price;
            // Prices near value over goal, and now and then a free type, as the program's are.
            std::uniform_real_distribution<double> spread(0.5, 1.5);
            for (const int64_t v : values) {
                types.value.push_back(v);
                types.count.push_back(count(random));
                const bool free = random() % 5 == 0;
                price.push_back(free ? 0.0
                                     : spread(random) * static_cast<double>(v) /
                                           static_cast<double>(shape.goal));
            }
            const covering::Pricer pricer{types, shape.goal, covering::unitsOf(types), 1};
            int64_t steps = 0;
            const covering::Priced priced = pricer.price(price, price, INT64_MAX / 4, steps);
            const double plain = plainCheapest(types, shape.goal, price);
            if (plain >= covering::kNoBinCost) {
                EXPECT_GE(priced.cheapest, covering::kNoBinCost);
                continue;
            }
            ASSERT_TRUE(priced.exact);
            EXPECT_NEAR(priced.cheapest, plain, 1e-12);
            EXPECT_NEAR(checkedPrice(types, shape.goal, priced.bin, price), plain, 1e-12);
            for (const auto& bin : priced.more)
                EXPECT_GE(checkedPrice(types, shape.goal, bin, price), plain - 1e-12);
        }
    }
}

}  // namespace
