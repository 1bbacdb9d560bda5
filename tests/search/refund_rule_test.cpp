// Both methods with refunds among the candidates, against every subset of the candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "refund_rule_check.h"

namespace {

constexpr int32_t X = kExcludedMarker;

struct RuleCase {
    const char* name;
    std::vector<int32_t> amounts;
    int64_t goal;
    GoalAnswers answers;
    std::vector<int32_t> states;  // what the rule leaves, worked out by hand
    int64_t chosenSum;
};

TEST(RefundRule, ChoosesTheLeastTotalEarliestCandidatesFirst) {
    const bool Y = true, N = false;
    const std::vector<RuleCase> cases = {
        // del, and keeping all three beats every removal.
        {"del keeps every candidate", {3480, 2980, -1200}, 5000, {N, N}, {1, 2, 3}, 5260},
        {"del keeps every candidate, refund between",
         {2710, -290, 2010},
         3100,
         {N, N},
         {1, 2, 3},
         4430},
        // 560 + 450 = 1010; nothing with the refund comes between 1005 and 1010.
        {"Add with one refund",
         {120, -500, 340, 560, 780, 910, 230, 450},
         1005,
         {N, N},
         {-1, -2, -3, 4, -5, -6, -7, 8},
         1010},
        // 600 three times and -1000 meet 800; only the refunds lie below the removal target.
        {"only refunds below the removal target",
         {600, 600, 600, 600, 600, -1000, -900},
         800,
         {N, N},
         {1, 2, 3, -4, -5, 6, -7},
         800},
        // Both zeros belong to the combination: with them it holds the earliest candidates.
        {"zeros", {0, -7, 13, 0, 21, -7, 34, 8}, 50, {N, N}, {1, 2, 3, 4, 5, 6, 7, -8}, 54},
        // 40 + 40 - 10 = 70 three ways; the first holds candidates 1 to 3.
        {"equal amounts", {40, -10, 40, 40, 30}, 70, {N, N}, {1, 2, 3, -4, -5}, 70},
        {"exact hit", {5, -3, 9, 4}, 10, {N, N}, {-1, 2, 3, 4}, 10},
        // 300 is kept out and the goal becomes 400; leaving out the 75 gives 410.
        {"raised goal, both answers Yes",
         {130, 250, -40, 300, 90, 75, -20},
         100,
         {Y, Y},
         {1, 2, 3, X, 4, -5, 6},
         410},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Selected selected(c.amounts, c.goal, c.answers);
        const RuleOutcome searched = searchedOutcome(selected);
        const RuleOutcome expected = expectedOutcome(selected);
        EXPECT_EQ(searched, expected) << "searched: " << describeOutcome(searched)
                                      << "\nexpected: " << describeOutcome(expected);
        EXPECT_EQ(expected.states, c.states) << describeOutcome(expected);
        EXPECT_EQ(expected.chosenSum, c.chosenSum);
    }
}

// Random lists of up to 14 candidates with one to four refunds, both methods, the goal raised
// now and then, amounts small enough for many equal totals.
TEST(RefundRule, RandomListsMatchEverySubset) {
    std::mt19937 random(18);
    int addRuns = 0, delRuns = 0, keptAll = 0;
    for (int round = 0; round < 4000; ++round) {
        const int32_t high = round % 2 == 0 ? 12 : 3000;
        std::uniform_int_distribution<int32_t> amount(0, high);
        const int n = 1 + static_cast<int>(random() % 14);
        const int refunds = 1 + static_cast<int>(random() % std::min(4, n));
        std::vector<int32_t> amounts;
        int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            amounts.push_back(i < refunds ? -1 - amount(random) / 2 : amount(random));
            total += amounts.back();
        }
        std::shuffle(amounts.begin(), amounts.end(), random);
        const int64_t goal = 1 + static_cast<int64_t>(random() % std::max<int64_t>(total, 1));
        const bool multiple = random() % 4 == 0;
        const GoalAnswers answers{multiple, multiple && random() % 2 == 0};
        const Selected selected(amounts, goal, answers);
        const RuleOutcome searched = searchedOutcome(selected);
        const RuleOutcome expected = expectedOutcome(selected);
        ASSERT_EQ(searched, expected)
            << "goal " << goal << " round " << round << "\nsearched: " << describeOutcome(searched)
            << "\nexpected: " << describeOutcome(expected);
        if (expected.headerCount < 0) continue;
        (methodFor(selected.workingGoal, selected.chosenSum) == SearchMethod::Add ? addRuns
                                                                                  : delRuns)++;
        keptAll += expected.records == 0;
    }
    // Both methods ran the rule often, and del kept every candidate on some lists.
    EXPECT_GT(addRuns, 300);
    EXPECT_GT(delRuns, 300);
    EXPECT_GT(keptAll, 20);
}

}  // namespace
