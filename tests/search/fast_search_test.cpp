#include "search/fast_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calculation/progress_screen.h"
#include "console/console.h"
#include "search/memory_budget.h"
#include "search/search.h"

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

// Selects the candidates of the instance as the preparation does and searches them, telling
// observer every step; leaves the states and chosenSum in out.
void searchInstance(const Instance& in, CombinationSearch search, SearchObserver& observer,
                    Outcome& out) {
    ReceiptList receipts;
    CandidateList candidates;
    receipts.count = static_cast<int32_t>(in.amounts.size());
    for (int32_t i = 1; i <= receipts.count; ++i)
        receipts.amounts[i] = in.amounts[i - 1];
    int64_t goal = in.goal;
    selectCandidates(receipts, {in.multiple, in.joinOver}, candidates, out.states, goal,
                     out.chosenSum);
    searchCandidates(receipts, candidates, out.states, goal, out.chosenSum, observer, search);
}

Outcome run(const Instance& in, CombinationSearch search) {
    resetConsole(nullptr, nullptr);
    Outcome out;
    std::string startTime, endTime;
    ProgressScreen screen(startTime, endTime);
    searchInstance(in, search, screen, out);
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

// How the tightly budgeted searches held their sums.
int heldSorted = 0;

// The fast search with less memory than it would like: the first of a half, a third, ... of it
// that makes it keep fewer checkpoints (so the walk rebuilds blocks from them) or hold sorted
// sums instead of bitsets.
int64_t fastSearchTight(CandidateList& candidates, ReceiptState& receiptState, int64_t workingGoal,
                        int64_t chosenSum, SearchFrame& frame, const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    const int64_t target =
        rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    const size_t wanted = fastSearchBytes(candidates.amounts, n, rules.method, target);
    std::optional<RecordedPass> pass;
    for (const size_t divisor : {2, 3, 4, 6, 8, 12, 16}) {
        pass = findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum,
                                wanted / divisor);
        if (pass && (pass->sortedSums || pass->checkpointSpacing > 1)) break;
    }
    if (!pass) pass = findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum);
    if (!pass) {
        ++fastDeclined;
        return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame,
                                     rules);
    }
    heldSorted += pass->sortedSums;
    applyRecordedPass(*pass, candidates, receiptState, chosenSum, frame, rules);
    return 0;
}

void expectSameAsEnumeration(const Instance& in) {
    const Outcome literal = run(in, enumerateCombinations);
    fastDeclined = 0;
    const Outcome fast = run(in, fastSearchCounted);
    ASSERT_TRUE(literal == fast) << describe(in);
    // Every list here is small: the enumeration must never have been needed.
    ASSERT_EQ(fastDeclined, 0) << describe(in);
    const Outcome tight = run(in, fastSearchTight);
    ASSERT_TRUE(literal == tight) << "tight budget: " << describe(in);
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
        // Every other list holds one to four refunds, up to the largest amount of its range.
        const int refunds = round % 2 == 1 ? 1 + static_cast<int>(random() % 4) : 0;
        Instance in;
        std::uniform_int_distribution<int32_t> amount(range.low, range.high);
        int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            int32_t a = amount(random);
            if (i < refunds)
                a = -std::max<int32_t>(1, a / (1 + static_cast<int32_t>(random() % 4)));
            if (round % 3 == 0) a = a / 10 * 10;  // yen amounts: mostly multiples of ten
            in.amounts.push_back(a);
            total += a;
        }
        std::shuffle(in.amounts.begin(), in.amounts.end(), random);
        in.goal =
            1 + static_cast<int64_t>(random() % static_cast<uint64_t>(std::max<int64_t>(total, 1)));
        in.multiple = random() % 4 == 0;
        in.joinOver = in.multiple && random() % 2 == 0;
        expectSameAsEnumeration(in);
        if (HasFatalFailure()) return;
    }
    // A good share of the instances get past the preamble to the search itself, and the tight
    // budget sends many of those through sorted sums.
    EXPECT_GT(fastCalls, total / 4);
    EXPECT_GT(heldSorted, total / 50);
}

bool operator==(const RecordedPass& a, const RecordedPass& b) {
    return a.start == b.start && a.inPass == b.inPass && a.skipFlags == b.skipFlags &&
           a.value == b.value && a.exact == b.exact && a.lastStartShown == b.lastStartShown &&
           a.recorded == b.recorded;
}

// Lists too long for the enumeration: every bitset kept, every seventh kept with the blocks
// between rebuilt along the walk, and the way the search chooses (sorted sums for the few
// large amounts) must give the same pass.
TEST(FastSearch, HoldingFewerBitsetsGivesTheSamePass) {
    std::mt19937 random(1001);
    struct Kind {
        const char* name;
        int32_t n, high, refunds;
        SearchMethod method;
    };
    const Kind kinds[] = {
        {"Add, 1..2000", 120, 2000, 0, SearchMethod::Add},
        {"del, 1..2000", 120, 2000, 0, SearchMethod::Del},
        {"Add, 1..30000, refunds", 300, 30000, 3, SearchMethod::Add},
        {"del, 1..30000, refunds", 300, 30000, 3, SearchMethod::Del},
        {"Add, few and large", 36, 1000000, 0, SearchMethod::Add},
        {"del, few and large, a refund", 36, 1000000, 1, SearchMethod::Del},
    };
    for (const Kind& kind : kinds) {
        for (int round = 0; round < 12; ++round) {
            std::uniform_int_distribution<int32_t> amount(1, kind.high);
            std::vector<int32_t> sorted;
            int64_t total = 0;
            for (int32_t j = 0; j < kind.n; ++j) {
                sorted.push_back(j < kind.refunds ? -amount(random) / 4 - 1 : amount(random));
                total += sorted.back();
            }
            std::sort(sorted.begin(), sorted.end());
            AmountArray amounts{};
            for (int32_t j = 1; j <= kind.n; ++j)
                amounts[j] = sorted[j - 1];
            // Goals on either side of half, odd against even totals now and then.
            const int64_t goal = total / 3 + static_cast<int64_t>(random() % (total / 3));
            const int64_t target = kind.method == SearchMethod::Add ? goal : total - goal;
            if (amounts[kind.n] >= target) continue;
            const std::optional<RecordedPass> all =
                findRecordedPass(amounts, kind.n, kind.method, target, total, kMaxSearchBudget, 1);
            ASSERT_TRUE(all.has_value()) << kind.name;
            const std::optional<RecordedPass> chosen =
                findRecordedPass(amounts, kind.n, kind.method, target, total, kMaxSearchBudget);
            ASSERT_TRUE(chosen.has_value()) << kind.name;
            EXPECT_TRUE(*all == *chosen) << kind.name << " round " << round;
            const std::optional<RecordedPass> fewer =
                findRecordedPass(amounts, kind.n, kind.method, target, total, kMaxSearchBudget, 7);
            ASSERT_TRUE(fewer.has_value()) << kind.name;
            EXPECT_TRUE(*all == *fewer) << kind.name << " round " << round;
        }
    }
}

// Windows wide enough to be shared out between threads: one, two, three or eight threads, and
// fewer checkpoints, give the same pass.
TEST(FastSearch, ThreadsDoNotChangeThePass) {
    struct Case {
        const char* name;
        int32_t n, high;
        SearchMethod method;
        bool oddGoal;
    };
    const Case cases[] = {
        {"Add, goal just under half", 400, 48000, SearchMethod::Add, false},
        {"del, even amounts and an odd goal", 400, 48000, SearchMethod::Del, true},
        {"Add, even amounts and an odd goal", 300, 60000, SearchMethod::Add, true},
    };
    std::mt19937 random(8);
    for (const Case& c : cases) {
        std::uniform_int_distribution<int32_t> amount(1, c.high);
        std::vector<int32_t> sorted;
        int64_t total = 0;
        for (int32_t j = 0; j < c.n; ++j) {
            sorted.push_back(amount(random) * (c.oddGoal ? 2 : 1));
            total += sorted.back();
        }
        std::sort(sorted.begin(), sorted.end());
        AmountArray amounts{};
        for (int32_t j = 1; j <= c.n; ++j)
            amounts[j] = sorted[j - 1];
        int64_t goal = c.method == SearchMethod::Add ? total / 2 - 1 : total / 2 + 1;
        if (c.oddGoal && goal % 2 == 0) ++goal;
        const int64_t target = c.method == SearchMethod::Add ? goal : total - goal;
        const std::optional<RecordedPass> one =
            findRecordedPass(amounts, c.n, c.method, target, total, kMaxSearchBudget, 0, 1);
        ASSERT_TRUE(one.has_value()) << c.name;
        EXPECT_FALSE(one->sortedSums) << c.name;
        for (const unsigned threads : {2u, 3u, 8u}) {
            for (const int32_t spacing : {0, 13}) {
                const std::optional<RecordedPass> many = findRecordedPass(
                    amounts, c.n, c.method, target, total, kMaxSearchBudget, spacing, threads);
                ASSERT_TRUE(many.has_value()) << c.name;
                EXPECT_TRUE(*one == *many) << c.name << ", " << threads << " threads";
            }
        }
    }
}

// Few candidates, which sorted sums would serve, with so many refunds that asking the sorted
// sums once per refund choice would be slow: the search holds bitsets instead, and answers as
// it does with bitsets of a spacing set from outside.
TEST(FastSearch, ManyRefundsAmongFewCandidatesTurnToBitsets) {
    std::mt19937 random(40);
    std::uniform_int_distribution<int32_t> large(100000, 500000), refund(1000, 30000);
    std::vector<int32_t> sorted;
    int64_t total = 0;
    for (int32_t j = 0; j < 40; ++j) {
        sorted.push_back(j < 12 ? -refund(random) : large(random) * 2);
        total += sorted.back();
    }
    std::sort(sorted.begin(), sorted.end());
    AmountArray amounts{};
    for (int32_t j = 1; j <= 40; ++j)
        amounts[j] = sorted[j - 1];
    const int64_t goal = total / 2 + (total / 2 % 2 == 0 ? 1 : 2);  // odd: never met exactly
    const int64_t target = total - goal;
    const std::optional<RecordedPass> chosen =
        findRecordedPass(amounts, 40, SearchMethod::Del, target, total, kMaxSearchBudget);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->sortedSums);
    const std::optional<RecordedPass> spaced =
        findRecordedPass(amounts, 40, SearchMethod::Del, target, total, kMaxSearchBudget, 5);
    ASSERT_TRUE(spaced.has_value());
    EXPECT_TRUE(*chosen == *spaced);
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
        {"bitsets beyond the budget", {3, 5, 7, 11}, SearchMethod::Add, 10, 64},
        {"an Add amount at the goal", {3, 5, 10}, SearchMethod::Add, 10, kMinSearchBudget},
        {"a del amount at the target", {3, 5, 10}, SearchMethod::Del, 10, kMinSearchBudget},
        {"amounts out of order", {5, 3, 4}, SearchMethod::Add, 10, kMinSearchBudget},
    };
    for (const Case& c : cases) {
        AmountArray amounts{};
        const int32_t n = static_cast<int32_t>(c.amounts.size());
        for (int32_t j = 1; j <= n; ++j)
            amounts[j] = c.amounts[j - 1];
        EXPECT_FALSE(
            findRecordedPass(amounts, n, c.method, c.target, INT64_MAX, c.budget).has_value())
            << c.name;
    }
}

TEST(FastSearch, RefundsAreAnsweredWithTheEnumerationsPass) {
    struct Case {
        const char* name;
        Instance in;
    };
    const Case cases[] = {
        {"Add, one refund among the smallest", {{-20, 30, 45, 10, 25, 60}, 50}},
        {"Add, a refund and a goal near the total", {{-5, 40, 35, 20, 15}, 80}},
        {"refund in the middle of the list", {{7, -3, 9, 4, 12, 6}, 20}},
        {"del, three refunds hide an exact removal",
         {{-24, 1, 400, -20, 2, 15, 500, 36, -12, 350}, 870}},
        {"del, refunds and zeros", {{0, -7, 13, 0, 21, -7, 34, 8}, 50}},
        {"Add, two equal refunds", {{-10, -10, 35, 20, 45, 5, 70}, 60}},
        {"only refunds can be taken away", {{600, 600, 600, 600, 600, -1000, -900}, 800}},
        {"a refund larger than the rest", {{-400, 150, 160, 170, 180, 190, 195}, 200}},
    };
    for (const Case& c : cases) {
        fastDeclined = 0;
        fastCalls = 0;
        const Outcome literal = run(c.in, enumerateCombinations);
        const Outcome fast = run(c.in, fastSearchCounted);
        EXPECT_TRUE(literal == fast) << c.name;
        EXPECT_EQ(fastDeclined, 0) << c.name;
        EXPECT_GT(fastCalls, 0) << c.name;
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
        int32_t refunds;  // amounts 1 to refunds are below 0
    };
    const Case cases[] = {
        {"Add", SearchMethod::Add, 25'000, 0},
        {"del", SearchMethod::Del, 40'000, 0},
        {"AddWithRefunds", SearchMethod::Add, 25'001, 3},
        {"delWithRefunds", SearchMethod::Del, 40'001, 3},
    };
    constexpr int32_t n = 300;
    for (const Case& c : cases) {
        AmountArray amounts{};
        for (int32_t j = 1; j <= n; ++j)
            amounts[j] = j <= c.refunds ? -700 + 100 * j : 100 + 3 * j;
        Counting observer;
        const std::optional<RecordedPass> pass = findRecordedPass(
            amounts, n, c.method, c.target, INT64_MAX, kMinSearchBudget, 0, 0, &observer);
        ASSERT_TRUE(pass.has_value()) << c.name;
        EXPECT_GE(observer.calls, n) << c.name;
    }
}

// What an observer is left knowing when a search is over.
struct LastHooks : SearchObserver {
    int32_t lastStart = 0;
    bool recorded = false;
    std::vector<int32_t> skipFlags;  // entries 1 to n of the last record
    int64_t tempMin = 0;
    void startPosition(int32_t start) override { lastStart = start; }
    void record(const std::vector<int32_t>& flags, int64_t value, int32_t n) override {
        recorded = true;
        skipFlags.assign(flags.begin() + 1, flags.begin() + 1 + n);
        tempMin = value;
    }
};

// With refunds among the receipts, an observer other than the screen hears the same last start
// position and the same last record from the fast search as from the enumeration, or, when no
// pass beats the start, no record from either.
TEST(FastSearch, RefundsTellTheObserverWhatTheEnumerationTells) {
    struct Case {
        const char* name;
        Instance in;
        bool recorded;
    };
    const Case cases[] = {
        {"AddOneRefundNoExactHit", {{120, -500, 340, 560, 780, 910, 230, 450}, 1005}, true},
        {"AddRefundsAndAZero", {{0, -30, 60, 90, -10, 150, 210, 270, 330}, 401}, true},
        {"delOneRefund", {{120, -500, 340, 560, 780, 910, 230, 450}, 1605}, true},
        {"delExactWithRefunds", {{-20, 40, 70, -10, 110, 130, 160}, 300}, true},
        {"delNoPassBeatsTheStart", {{600, 600, 600, 600, 600, -1000, -900}, 800}, false},
    };
    for (const Case& c : cases) {
        LastHooks literal, fast;
        Outcome literalOut, fastOut;
        searchInstance(c.in, enumerateCombinations, literal, literalOut);
        fastDeclined = 0;
        searchInstance(c.in, fastSearchCounted, fast, fastOut);
        ASSERT_EQ(fastDeclined, 0) << c.name;
        EXPECT_EQ(literal.recorded, c.recorded) << c.name;
        EXPECT_EQ(fast.recorded, literal.recorded) << c.name;
        EXPECT_EQ(fast.lastStart, literal.lastStart) << c.name;
        EXPECT_EQ(fast.tempMin, literal.tempMin) << c.name;
        EXPECT_EQ(fast.skipFlags, literal.skipFlags) << c.name;
        EXPECT_EQ(fastOut.states, literalOut.states) << c.name;
    }
}

// Taking away -24, 1, 15, 36 and 350 would remove exactly 378, but that set lies below a node
// from which everything fits, where the enumeration never looks: it ends with a room of 1.
TEST(FastSearch, RefundsBelowAFittingNodeAreNotTakenAway) {
    const std::vector<int32_t> sorted = {-24, -20, -12, 1, 2, 15, 36, 350};
    const int32_t n = static_cast<int32_t>(sorted.size());
    const int64_t goal = 622;
    const int64_t total = 1000;  // the removal target is 378
    CandidateList candidates;
    ReceiptState states{};
    for (int32_t j = 1; j <= n; ++j) {
        candidates.amounts[j] = sorted[j - 1];
        candidates.receiptPos[j] = j;
        states[j] = j;
    }
    candidates.candidateCount = n;
    SearchFrame frame;
    frame.skipFlags.assign(n + 1, 0);
    resetConsole(nullptr, nullptr);
    enumerateCombinations(candidates, states, goal, total, frame, kDelPassRules);
    ASSERT_EQ(frame.tempMin, 1);

    const std::optional<RecordedPass> pass =
        findRecordedPass(candidates.amounts, n, SearchMethod::Del, total - goal, total);
    ASSERT_TRUE(pass.has_value());
    EXPECT_EQ(pass->value, 1);
    EXPECT_FALSE(pass->exact);
    for (int32_t j = 1; j <= n; ++j)
        EXPECT_EQ(pass->inPass[j] != 0, states[j] < 0) << "candidate " << j;
}

// With only refunds removable, all of them are set aside at once, and every pass leaves more
// room than the candidate total: nothing is recorded and the last start position is on the
// screen, with no best value under it.
TEST(FastSearch, NoPassBeatingTheStartRecordsNothing) {
    const Outcome fast = run({{600, 600, 600, 600, 600, -1000, -900}, 800}, searchFastOrEnumerate);
    EXPECT_EQ(fast.chosenSum, 3000);
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(fast.states[i], i) << i;
    EXPECT_EQ(fast.states[6], 0);
    EXPECT_EQ(fast.states[7], 0);
    EXPECT_EQ(fast.rows[2], "I = 2");
    EXPECT_EQ(fast.rows[3], "");
}
