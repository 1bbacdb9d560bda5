// The strategies of the command line: each is the core's function for it, with the same
// answers.
#include "main/bundlers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "report/bundle_output.h"
#include "search/bundling.h"
#include "search/most_bundles.h"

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

// A bundling each strategy is given, named for the table row.
struct Case {
    const char* name;
    std::vector<int32_t> amounts;
    int32_t goal;
    GoalAnswers answers;
};

TEST(Bundlers, MostBundlesIsTheCoresPlanWithTheSameAnswers) {
    const Case cases[] = {
        {"plan beats the loop", {60, 50, 50, 40, 1}, 100, {false, false}},
        {"kept out", {30, 120, 50, 200, 70}, 100, {false, false}},
        {"raised goal", {30, 80, 45, 95, 60, 70, 250}, 100, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BundlingResult wired =
            bundleWithStrategy(c.amounts, c.goal, c.answers, Strategy::MostBundles);
        const BundlingResult core = bundleMostBundles(c.amounts, c.goal, c.answers);
        EXPECT_TRUE(sameBundling(wired, core));
        EXPECT_EQ(wired.strategy, Strategy::MostBundles);
        EXPECT_EQ(wired.upperBound, core.upperBound);
        EXPECT_EQ(wired.provenOptimal, core.provenOptimal);
        EXPECT_FALSE(wired.bundles.empty());
    }
}

TEST(Bundlers, LeastExcessIsTheCoresLoopWithTheSameAnswers) {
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
    for (const Strategy strategy : {Strategy::LeastExcess, Strategy::MostBundles}) {
        SCOPED_TRACE(strategyName(strategy));
        EXPECT_THROW(bundleWithStrategy(std::vector<int32_t>(1002, 100), 1000, {}, strategy),
                     TooManyReceipts);
    }
}

}  // namespace
