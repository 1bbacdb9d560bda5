#include "search/fast_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "calculation/progress_screen.h"
#include "console/console.h"
#include "search/search_methods.h"

namespace {

// Everything a search leaves for the report and the screen.
struct Outcome {
    ReceiptState states{};
    int64_t chosenSum = 0;
    std::vector<std::string> rows;  // the screen as the search leaves it
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.states == b.states && a.chosenSum == b.chosenSum && a.rows == b.rows;
}

// One calculation set up the way the preparation leaves it: candidates in receipt order,
// states numbered, the goal possibly raised.
struct Instance {
    std::vector<int32_t> amounts;
    int64_t goal = 0;
    bool multiple = false;  // the first goal question answered yes
    bool joinOver = false;  // the second one answered yes
};

std::string describe(const Instance& in) {
    std::string text = "goal " + std::to_string(in.goal) + (in.multiple ? " multiple" : "") +
                       (in.joinOver ? " join" : "") + " amounts";
    for (int32_t a : in.amounts)
        text += " " + std::to_string(a);
    return text;
}

Outcome run(const Instance& in, CombinationSearch search) {
    resetConsole(nullptr, nullptr);
    ReceiptList receipts;
    CandidateList candidates;
    Outcome out;
    receipts.count = static_cast<int32_t>(in.amounts.size());
    for (int32_t i = 1; i <= receipts.count; ++i)
        receipts.amounts[i] = in.amounts[i - 1];
    int64_t goal = in.goal;
    int64_t total = 0;
    for (int32_t i = 1; i <= receipts.count; ++i) {
        const int32_t a = receipts.amounts[i];
        const bool takesPart = in.joinOver ? !(a >= goal && a % goal == 0) : a < goal;
        if (!takesPart) {
            out.states[i] = kExcludedMarker;
            continue;
        }
        const int32_t k = ++candidates.candidateCount;
        out.states[i] = k;
        candidates.receiptPos[k] = i;
        candidates.amounts[k] = a;
        total += a;
    }
    out.chosenSum = total;
    if (in.multiple && goal < total) goal = total / goal * goal;
    std::string startTime, endTime;
    ProgressScreen screen(startTime, endTime);
    if (candidates.candidateCount >= 1) {
        if (goal < out.chosenSum - goal) {
            searchAddMethod(receipts, candidates, out.states, goal, out.chosenSum, screen, search);
        } else {
            searchDelMethod(receipts, candidates, out.states, goal, out.chosenSum, screen, search);
        }
    }
    for (int r = 1; r <= kScreenRows; ++r)
        out.rows.push_back(console().screen.rowText(r));
    resetConsole(nullptr, nullptr);
    return out;
}

// How often the fast search was called, and how often it had to leave the work to the
// enumeration.
int fastCalls = 0;
int fastDeclined = 0;

int64_t fastSearchCounted(CandidateList& candidates, ReceiptState& receiptState,
                          int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                          const PassRules& rules) {
    ++fastCalls;
    const int64_t passes =
        searchFastOrEnumerate(candidates, receiptState, workingGoal, chosenSum, frame, rules);
    if (passes != 0) ++fastDeclined;
    return passes;
}

void expectSameAsEnumeration(const Instance& in) {
    const Outcome literal = run(in, enumerateCombinations);
    fastDeclined = 0;
    const Outcome fast = run(in, fastSearchCounted);
    ASSERT_TRUE(literal == fast) << describe(in);
    // Every amount here is 0 or more and small: the enumeration must never have been needed.
    ASSERT_EQ(fastDeclined, 0) << describe(in);
}

}  // namespace

TEST(FastSearch, TieCasesMatchTheEnumeration) {
    const Instance cases[] = {
        {{2, 2, 5, 5}, 6},
        {{3, 3, 3}, 4},
        {{3, 3, 3}, 5},
        {{5, 2, 7, 3}, 8},
        {{10, 20, 30, 40, 50}, 60},
        {{4, 6, 9, 11, 13}, 31},
        {{30, 60, 90, 45, 200, 75}, 150},
        {{1, 2, 9, 10}, 15},
        {{30, 120, 50, 200, 70}, 100, true, true},
        {{300, 250, 400, 100, 950}, 300, true, false},
        {{0, 0, 7, 0, 5}, 6},
        {{10, 20, 30, 40, 50, 60, 70}, 95},
    };
    for (const Instance& in : cases)
        expectSameAsEnumeration(in);
}

TEST(FastSearch, ReceiptsTwoTwoFiveFiveGoalSixChooseTheSecondAndThird) {
    const Outcome fast = run({{2, 2, 5, 5}, 6}, searchFastOrEnumerate);
    EXPECT_EQ(fast.states[1], -1);
    EXPECT_EQ(fast.states[2], 2);
    EXPECT_EQ(fast.states[3], 3);
    EXPECT_EQ(fast.states[4], -4);
    EXPECT_EQ(fast.chosenSum, 7);
}

TEST(FastSearch, RandomInstancesMatchTheEnumeration) {
    std::mt19937 random(20261220);
    struct Range {
        int32_t low, high;
    };
    const Range ranges[] = {{0, 3}, {0, 10}, {1, 40}, {10, 10000}, {1, 1000000}};
    // scripts/differential.sh sets these for a long run: how many instances, and the seed.
    const char* rounds = std::getenv("RB_DIFFERENTIAL_ROUNDS");
    const char* seed = std::getenv("RB_DIFFERENTIAL_SEED");
    const int total = rounds ? std::atoi(rounds) : 20000;
    random.seed(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 20261220u);
    for (int round = 0; round < total; ++round) {
        const Range range = ranges[round % std::size(ranges)];
        const int n = 1 + static_cast<int>(random() % 16);
        Instance in;
        std::uniform_int_distribution<int32_t> amount(range.low, range.high);
        int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            int32_t a = amount(random);
            if (round % 3 == 0) a = a / 10 * 10;  // yen amounts: mostly multiples of ten
            in.amounts.push_back(a);
            total += a;
        }
        in.goal =
            1 + static_cast<int64_t>(random() % static_cast<uint64_t>(std::max<int64_t>(total, 1)));
        in.multiple = random() % 4 == 0;
        in.joinOver = in.multiple && random() % 2 == 0;
        expectSameAsEnumeration(in);
        if (HasFatalFailure()) return;
    }
    // A good share of the instances get past the preamble to the search itself.
    EXPECT_GT(fastCalls, total / 4);
}

TEST(FastSearch, DeclinesWhereItCannotStandIn) {
    struct Case {
        const char* name;
        std::vector<int32_t> amounts;  // sorted
        SearchMethod method;
        int64_t target;
        size_t budget;
    };
    const Case cases[] = {
        {"a negative amount", {-5, 3, 4, 9}, SearchMethod::Add, 10, kFastSearchBudget},
        {"bitsets beyond the budget", {3, 5, 7, 11}, SearchMethod::Add, 10, 64},
        {"an Add amount at the goal", {3, 5, 10}, SearchMethod::Add, 10, kFastSearchBudget},
        {"a del amount at the target", {3, 5, 10}, SearchMethod::Del, 10, kFastSearchBudget},
    };
    for (const Case& c : cases) {
        AmountArray amounts{};
        const int32_t n = static_cast<int32_t>(c.amounts.size());
        for (int32_t j = 1; j <= n; ++j)
            amounts[j] = c.amounts[j - 1];
        EXPECT_FALSE(findRecordedPass(amounts, n, c.method, c.target, c.budget).has_value())
            << c.name;
    }
}

TEST(FastSearch, NegativeAmountsFallBackToTheEnumeration) {
    const Instance cases[] = {
        {{-20, 30, 45, 10, 25, 60}, 50},
        {{-5, 40, 35, 20, 15}, 80},
        {{7, -3, 9, 4, 12, 6}, 20},
    };
    for (const Instance& in : cases) {
        fastDeclined = 0;
        fastCalls = 0;
        const Outcome literal = run(in, enumerateCombinations);
        const Outcome fast = run(in, fastSearchCounted);
        EXPECT_TRUE(literal == fast) << describe(in);
        EXPECT_EQ(fastDeclined, fastCalls) << describe(in);
        EXPECT_GT(fastCalls, 0) << describe(in);
    }
}

// A search of many candidates gives its observer a chance to redraw while it sweeps, not only
// when it is over, so that a progress display keeps moving during a long fast search.
TEST(FastSearch, TellsTheObserverItIsWorkingAtEveryStepOfTheSweep) {
    struct Counting : SearchObserver {
        int calls = 0;
        void working() override { ++calls; }
    };
    struct Case {
        const char* name;
        SearchMethod method;
        int64_t target;
    };
    const Case cases[] = {
        {"Add", SearchMethod::Add, 25'000},
        {"del", SearchMethod::Del, 40'000},
    };
    constexpr int32_t n = 300;
    AmountArray amounts{};
    for (int32_t j = 1; j <= n; ++j)
        amounts[j] = 100 + 3 * j;
    for (const Case& c : cases) {
        Counting observer;
        ASSERT_TRUE(findRecordedPass(amounts, n, c.method, c.target, kFastSearchBudget, &observer)
                        .has_value())
            << c.name;
        EXPECT_GE(observer.calls, n) << c.name;
    }
}
