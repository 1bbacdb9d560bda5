// The whole loop of calculations as plain values, with no console at all: the bundles, the rest
// and the kept-out receipts for a table of lists and goal answers.
#include "search/bundling.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "search/receipt_list.h"

namespace {

using Ints = std::vector<int32_t>;

struct ExpectedBundle {
    int64_t goal;
    Ints positions;
    Ints amounts;
    int64_t sum;
};

struct BundlingCase {
    const char* name;
    Ints amounts;
    int32_t goal;
    GoalAnswers answers;
    std::vector<ExpectedBundle> bundles;
    Ints restPositions;
    Ints restAmounts;
    int64_t restSum;
    Ints keptOut;
};

constexpr GoalAnswers kNo{false, false};
constexpr GoalAnswers kYesNo{true, false};
constexpr GoalAnswers kYesYes{true, true};

const std::vector<BundlingCase> kCases = {
    {.name = "TypicalRun",
     .amounts = {30, 50, 70, 40},
     .goal = 100,
     .answers = kNo,
     .bundles = {{100, {1, 3}, {30, 70}, 100}},
     .restPositions = {2, 4},
     .restAmounts = {50, 40},
     .restSum = 90,
     .keptOut = {}},
    // The kept-out receipts hold the rest above the goal; 50 alone then makes no bundle.
    {.name = "KeptOutReceiptsEndWithoutABundle",
     .amounts = {30, 120, 50, 200, 70},
     .goal = 100,
     .answers = kNo,
     .bundles = {{100, {1, 5}, {30, 70}, 100}},
     .restPositions = {2, 3, 4},
     .restAmounts = {120, 50, 200},
     .restSum = 370,
     .keptOut = {2, 4}},
    {.name = "MultipleWithoutJoiningKeepsTheGoal",
     .amounts = {30, 120, 50, 200, 70},
     .goal = 100,
     .answers = kYesNo,
     .bundles = {{100, {1, 5}, {30, 70}, 100}},
     .restPositions = {2, 3, 4},
     .restAmounts = {120, 50, 200},
     .restSum = 370,
     .keptOut = {2, 4}},
    // The goal is raised to 200 and stays raised for the next calculation, where 200 is kept out
    // as an exact multiple and 70 alone reaches nothing.
    {.name = "JoiningRaisesTheGoal",
     .amounts = {30, 120, 50, 200, 70},
     .goal = 100,
     .answers = kYesYes,
     .bundles = {{200, {1, 2, 3}, {30, 120, 50}, 200}},
     .restPositions = {4, 5},
     .restAmounts = {200, 70},
     .restSum = 270,
     .keptOut = {4}},
    {.name = "RaiseTo900",
     .amounts = {250, 250, 250, 200},
     .goal = 300,
     .answers = kYesNo,
     .bundles = {{900, {1, 2, 3, 4}, {250, 250, 250, 200}, 950}},
     .restPositions = {},
     .restAmounts = {},
     .restSum = 0,
     .keptOut = {}},
    {.name = "NoCombinationReachesTheGoal",
     .amounts = {300, 400, 1500},
     .goal = 1000,
     .answers = kNo,
     .bundles = {},
     .restPositions = {1, 2, 3},
     .restAmounts = {300, 400, 1500},
     .restSum = 2200,
     .keptOut = {3}},
    {.name = "DelMethodLastStartPosition",
     .amounts = {4, 6, 9, 11, 13},
     .goal = 31,
     .answers = kNo,
     .bundles = {{31, {1, 2, 3, 5}, {4, 6, 9, 13}, 32}},
     .restPositions = {4},
     .restAmounts = {11},
     .restSum = 11,
     .keptOut = {}},
    {.name = "AddMethodThenEverythingLeft",
     .amounts = {5, 2, 7, 3},
     .goal = 8,
     .answers = kNo,
     .bundles = {{8, {1, 4}, {5, 3}, 8}, {8, {2, 3}, {2, 7}, 9}},
     .restPositions = {},
     .restAmounts = {},
     .restSum = 0,
     .keptOut = {}},
    // The second bundle names the receipts where they stood in the list as loaded.
    {.name = "PositionsSurviveTheCompaction",
     .amounts = {10, 20, 30, 40, 50},
     .goal = 60,
     .answers = kNo,
     .bundles = {{60, {1, 2, 3}, {10, 20, 30}, 60}, {60, {4, 5}, {40, 50}, 90}},
     .restPositions = {},
     .restAmounts = {},
     .restSum = 0,
     .keptOut = {}},
    {.name = "EqualAmountsTakeTheRecordedOnes",
     .amounts = {3, 3, 3},
     .goal = 4,
     .answers = kNo,
     .bundles = {{4, {2, 3}, {3, 3}, 6}},
     .restPositions = {1},
     .restAmounts = {3},
     .restSum = 3,
     .keptOut = {}},
    {.name = "EmptyList",
     .amounts = {},
     .goal = 100,
     .answers = kNo,
     .bundles = {},
     .restPositions = {},
     .restAmounts = {},
     .restSum = 0,
     .keptOut = {}},
};

void PrintTo(const BundlingCase& c, std::ostream* out) {
    *out << c.name;
}

class Bundling : public ::testing::TestWithParam<BundlingCase> {};

TEST_P(Bundling, GivesTheBundlesAndTheRest) {
    const BundlingCase& c = GetParam();
    const BundlingResult result = bundleLeastExcess(c.amounts, c.goal, c.answers);
    EXPECT_EQ(result.strategy, Strategy::LeastExcess);
    EXPECT_EQ(result.goal, c.goal);
    int64_t total = 0;
    for (const int32_t a : c.amounts)
        total += a;
    EXPECT_EQ(result.total, total);
    ASSERT_EQ(result.bundles.size(), c.bundles.size());
    for (size_t b = 0; b < c.bundles.size(); ++b) {
        SCOPED_TRACE("bundle " + std::to_string(b + 1));
        EXPECT_EQ(result.bundles[b].goal, c.bundles[b].goal);
        EXPECT_EQ(result.bundles[b].positions, c.bundles[b].positions);
        EXPECT_EQ(result.bundles[b].amounts, c.bundles[b].amounts);
        EXPECT_EQ(result.bundles[b].sum, c.bundles[b].sum);
        EXPECT_EQ(excessOf(result.bundles[b]), c.bundles[b].sum - c.bundles[b].goal);
    }
    EXPECT_EQ(result.restPositions, c.restPositions);
    EXPECT_EQ(result.restAmounts, c.restAmounts);
    EXPECT_EQ(result.restSum, c.restSum);
    EXPECT_EQ(result.keptOut, c.keptOut);
}

INSTANTIATE_TEST_SUITE_P(Core, Bundling, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bundling, RefusesWhatACalculationCannotHold) {
    EXPECT_NO_THROW(bundleLeastExcess(Ints(kMaxReceipts, 5), 10, kNo));
    EXPECT_THROW(bundleLeastExcess(Ints(kMaxReceipts + 1, 5), 10, kNo), TooManyReceipts);
    EXPECT_THROW(bundleLeastExcess({5, 5}, 0, kNo), std::invalid_argument);
    EXPECT_THROW(bundleLeastExcess({5, 5}, -3, kNo), std::invalid_argument);
}

// Counts the steps a search tells; the core runs the same with and without one.
struct CountingObserver : SearchObserver {
    int openings = 0, finishes = 0, records = 0;
    void opening(SearchMethod) override { ++openings; }
    void finished() override { ++finishes; }
    void record(const std::vector<int32_t>&, int64_t, int32_t) override { ++records; }
};

TEST(Bundling, TellsEverySearchToTheObserver) {
    CountingObserver observer;
    const Ints amounts = {10, 20, 30, 40, 50};
    const BundlingResult told = bundleLeastExcess(amounts, 60, kNo, &observer);
    const BundlingResult alone = bundleLeastExcess(amounts, 60, kNo);
    EXPECT_EQ(observer.openings, 2);
    EXPECT_EQ(observer.finishes, 2);
    EXPECT_EQ(observer.records, 1) << "the first search records its exact pass; the second none";
    ASSERT_EQ(told.bundles.size(), alone.bundles.size());
    for (size_t b = 0; b < told.bundles.size(); ++b)
        EXPECT_EQ(told.bundles[b].positions, alone.bundles[b].positions);
}

}  // namespace
