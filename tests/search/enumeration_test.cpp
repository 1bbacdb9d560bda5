#include "search/enumeration.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

struct EnumerationCase {
    const char* name;
    const PassRules* rules;
    std::vector<int32_t> sorted;  // candidate k has receipt position and state k
    int64_t goal;
    int64_t passes;
    int64_t tempMin;
    std::vector<int32_t> states;
};

TEST(EnumerateCombinations, VisitsThePassesTheRulesLeave) {
    const std::vector<EnumerationCase> cases = {
        {"Add, exact at start position 2", &kAddPassRules, {2, 3, 5, 7}, 8, 4, 8, {-1, 2, 3, -4}},
        {"Add, equal totals", &kAddPassRules, {3, 3, 3}, 4, 3, 6, {-1, 2, 3}},
        {"Add, goal out of reach", &kAddPassRules, {1, 1, 1}, 10, 6, 3, {1, 2, 3}},
        {"del, best at the last start position",
         &kDelPassRules,
         {4, 6, 9, 11},
         31 - 13,
         5,
         1,
         {1, 2, 3, -4}},
        {"del, equal rooms", &kDelPassRules, {3, 3, 3}, 5, 3, 1, {-1, 2, 3}},
        {"del, exact after a skip",
         &kDelPassRules,
         {30, 45, 60, 75, 90},
         150,
         2,
         0,
         {-1, -2, 3, -4, 5}},
    };
    for (const EnumerationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedKeyboard keyboard;
        useConsole(keyboard);
        CandidateList candidates;
        ReceiptState states{};
        int64_t total = 0;
        const int32_t n = static_cast<int32_t>(c.sorted.size());
        for (int32_t k = 1; k <= n; ++k) {
            candidates.amounts[k] = c.sorted[k - 1];
            candidates.receiptPos[k] = k;
            states[k] = k;
            total += c.sorted[k - 1];
        }
        candidates.candidateCount = n;
        std::string startTime, endTime;
        ProgressScreen screen(startTime, endTime);
        SearchFrame frame;
        frame.observer = &screen;
        frame.skipFlags.assign(n + 1, 0);
        const int64_t passes =
            enumerateCombinations(candidates, states, c.goal, total, frame, *c.rules);
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(frame.tempMin, c.tempMin);
        EXPECT_EQ(std::vector<int32_t>(states.begin() + 1, states.begin() + 1 + n), c.states);
        EXPECT_EQ(console().screen.rowText(3).rfind("I =", 0), 0u);
    }
}

// Returns the least total of a subset of the amounts that reaches the goal, or the total of
// all of them when none does.
int64_t leastTotalReaching(const std::vector<int32_t>& amounts, int64_t goal) {
    int64_t all = 0;
    for (int32_t a : amounts)
        all += a;
    if (all <= goal) return all;
    int64_t best = all;
    for (uint32_t mask = 0; mask < (1u << amounts.size()); ++mask) {
        int64_t total = 0;
        for (size_t k = 0; k < amounts.size(); ++k) {
            if (mask & (1u << k)) total += amounts[k];
        }
        if (total >= goal && total < best) best = total;
    }
    return best;
}

TEST(EnumerateCombinations, BothMethodsFindTheLeastExcess) {
    std::mt19937 random(20240601);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + static_cast<int>(random() % 11);
        std::vector<int32_t> amounts;
        int64_t total = 0;
        for (int k = 0; k < n; ++k) {
            amounts.push_back(static_cast<int32_t>(random() % 40));
            total += amounts.back();
        }
        const int64_t goal = 1 + static_cast<int64_t>(random() % (total + 1));
        std::vector<int32_t> candidates;
        for (int32_t a : amounts) {
            if (a < goal) candidates.push_back(a);
        }
        if (candidates.empty()) continue;
        SCOPED_TRACE("round " + std::to_string(round) + ", goal " + std::to_string(goal));
        Calculation calc(amounts, goal);
        runSearch(calc, {"N"});
        EXPECT_EQ(calc.chosenSum, leastTotalReaching(candidates, goal));
        int64_t chosen = 0;
        for (int32_t i = 1; i <= calc.receipts.count; ++i) {
            if (isChosen(calc.receiptState[i])) chosen += calc.receipts.amounts[i];
            EXPECT_EQ(isExcluded(calc.receiptState[i]), calc.receipts.amounts[i] >= goal);
        }
        EXPECT_EQ(chosen, calc.chosenSum);
    }
}

}  // namespace

TEST(Enumeration, LetsTheDisplayCatchUpDuringLongStartPositions) {
    // Counts the chances the enumeration gives the display while it prints nothing.
    struct CountingDisplay : Display {
        int catchUps = 0;
        void duringWork(const Screen&) override { ++catchUps; }
    } display;
    resetConsole(nullptr, &display);
    CandidateList candidates;
    ReceiptState states{};
    const int32_t n = 16;
    int64_t total = 0;
    for (int32_t j = 1; j <= n; ++j) {
        candidates.amounts[j] = 2 * j;  // even amounts against an odd goal: nothing is exact
        candidates.receiptPos[j] = j;
        states[j] = j;
        total += candidates.amounts[j];
    }
    candidates.candidateCount = n;
    std::string startTime, endTime;
    ProgressScreen screen(startTime, endTime);
    SearchFrame frame;
    frame.observer = &screen;
    frame.skipFlags.assign(n + 1, 0);
    const int64_t passes =
        enumerateCombinations(candidates, states, total / 2 - 1, total, frame, kAddPassRules);
    resetConsole(nullptr, nullptr);
    ASSERT_GT(passes, 10000);
    EXPECT_GE(display.catchUps, passes / 2048);
}
