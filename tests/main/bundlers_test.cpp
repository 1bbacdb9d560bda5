// The strategies of the command line: the built-in one is the core's whole loop of
// calculations, and one that this version does not hold is refused, never run half-way.
#include "main/bundlers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "search/bundling.h"

namespace {

bool sameBundling(const BundlingResult& a, const BundlingResult& b) {
    if (a.bundles.size() != b.bundles.size()) return false;
    for (size_t k = 0; k < a.bundles.size(); ++k) {
        const Bundle& x = a.bundles[k];
        const Bundle& y = b.bundles[k];
        if (x.goal != y.goal || x.positions != y.positions || x.amounts != y.amounts ||
            x.sum != y.sum)
            return false;
    }
    return a.strategy == b.strategy && a.goal == b.goal && a.total == b.total &&
           a.restPositions == b.restPositions && a.restAmounts == b.restAmounts &&
           a.restSum == b.restSum && a.keptOut == b.keptOut;
}

TEST(Bundlers, OnlyLeastExcessIsBuiltIn) {
    struct Case {
        const char* name;
        Strategy strategy;
        bool refused;
    };
    const Case cases[] = {
        {"least excess", Strategy::LeastExcess, false},
        {"most bundles", Strategy::MostBundles, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> refusal = unbuiltStrategy(c.strategy);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(*refusal, "--strategy most-bundles is not built into this version");
            EXPECT_THROW(bundleWithStrategy({30, 50, 70, 40}, 100, {}, c.strategy),
                         std::invalid_argument);
        }
    }
}

TEST(Bundlers, LeastExcessIsTheCoresLoopWithTheSameAnswers) {
    struct Case {
        const char* name;
        std::vector<int32_t> amounts;
        int32_t goal;
        GoalAnswers answers;
    };
    const Case cases[] = {
        {"typical", {30, 50, 70, 40}, 100, {false, false}},
        {"kept out", {30, 120, 50, 200, 70}, 100, {false, false}},
        {"raised goal", {30, 80, 45, 95, 60, 70, 250}, 100, {true, false}},
        {"joined over the goal", {30, 80, 45, 95, 60, 70, 250}, 100, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BundlingResult wired =
            bundleWithStrategy(c.amounts, c.goal, c.answers, Strategy::LeastExcess);
        EXPECT_TRUE(sameBundling(wired, bundleLeastExcess(c.amounts, c.goal, c.answers)));
        EXPECT_FALSE(wired.bundles.empty());
    }
}

TEST(Bundlers, MoreThan1001ReceiptsAreRefused) {
    EXPECT_THROW(
        bundleWithStrategy(std::vector<int32_t>(1002, 100), 1000, {}, Strategy::LeastExcess),
        TooManyReceipts);
}

}  // namespace
