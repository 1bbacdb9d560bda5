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
#include "refund_rule_check.h"
#include "search/memory_budget.h"
#include "search/memory_shortfall.h"
#include "search/short_enumeration.h"
#include "search/search.h"
#include "search/sum_sets.h"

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
                                {.budgetBytes = wanted / divisor});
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

// How the next run of fastSearchHeldAs holds its sums, and how often the lists alone answered.
SumSearchOptions heldAs;
int listsAlone = 0;

// The fast search with the sums held as heldAs says; the enumeration where it declines.
int64_t fastSearchHeldAs(CandidateList& candidates, ReceiptState& receiptState,
                         int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                         const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    const int64_t target =
        rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    const std::optional<RecordedPass> pass =
        findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum, heldAs);
    if (!pass) {
        return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame,
                                     rules);
    }
    listsAlone += pass->sumLists;
    applyRecordedPass(*pass, candidates, receiptState, chosenSum, frame, rules);
    return 0;
}

// The first positions that the lists of fastSearchLists leave out.
int32_t listsLeftOut = 0;

// The fast search over the sorted lists of the sums, which the search itself takes only for
// huge amounts; every list here fits them.
int64_t fastSearchLists(CandidateList& candidates, ReceiptState& receiptState, int64_t workingGoal,
                        int64_t chosenSum, SearchFrame& frame, const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    const int64_t target =
        rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    const std::optional<RecordedPass> pass =
        findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum,
                         {.budgetBytes = kMaxSearchBudget,
                          .way = SumsWay::SumLists,
                          .lists = {.positionsLeftOut = listsLeftOut}});
    if (!pass) {
        ++fastDeclined;
        return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame,
                                     rules);
    }
    if (!pass->sumLists) ADD_FAILURE() << "the lists asked for were not used";
    applyRecordedPass(*pass, candidates, receiptState, chosenSum, frame, rules);
    return 0;
}

// How often the short try of the enumeration ran, and how often it gave up.
int tryCalls = 0;
int tryGaveUp = 0;

// The short try with the fewest steps it takes (it gives up at its first chance, after 1024
// passes), then the fast search: lists of few passes end in the try, the others need it to
// undo what it did.
int64_t searchAfterShortTry(CandidateList& candidates, ReceiptState& receiptState,
                            int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                            const PassRules& rules) {
    ++tryCalls;
    if (tryShortEnumeration(candidates, receiptState, workingGoal, chosenSum, frame, rules, 0))
        return 0;
    ++tryGaveUp;
    return searchFastOrEnumerate(candidates, receiptState, workingGoal, chosenSum, frame, rules);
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
    // Every list kept; the first three read through their subset sums; every position so.
    for (const int32_t leftOut : {0, 3, 16}) {
        listsLeftOut = leftOut;
        const Outcome lists = run(in, fastSearchLists);
        ASSERT_TRUE(literal == lists) << "sum lists, " << leftOut << " left out: " << describe(in);
        ASSERT_EQ(fastDeclined, 0) << "sum lists: " << describe(in);
    }
    const Outcome tried = run(in, searchAfterShortTry);
    ASSERT_TRUE(literal == tried) << "after a short try: " << describe(in);
    const Outcome product = run(in, searchWithinMemory);
    ASSERT_TRUE(literal == product) << "within memory: " << describe(in);
    // Bitsets alone, lists alone where they pay, and lists that give way to the bitsets after
    // one to five sums a list, wherever that leaves the two to meet.
    struct HeldAs {
        const char* name;
        SumSearchOptions options;
    };
    const HeldAs ways[] = {
        {"bitsets alone", {.budgetBytes = kMaxSearchBudget, .checkpointSpacing = 1}},
        {"lists alone",
         {.budgetBytes = kMaxSearchBudget,
          .way = SumsWay::SumLists,
          .lists = {.payingOnly = true}}},
        {"lists above bitsets",
         {.budgetBytes = kMaxSearchBudget,
          .lists = {.sumsPerList = 1 + in.amounts.size() % 5}}},
    };
    for (const HeldAs& way : ways) {
        heldAs = way.options;
        const Outcome held = run(in, fastSearchHeldAs);
        ASSERT_TRUE(literal == held) << way.name << ": " << describe(in);
    }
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
    int refundRuns = 0;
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
        // A refund always takes part, and then the rule for refunds stands in for the
        // enumeration: it is checked against every subset of the candidates.
        if (std::any_of(in.amounts.begin(), in.amounts.end(), [](int32_t a) { return a < 0; })) {
            const Selected selected(in.amounts, in.goal, {in.multiple, in.joinOver});
            const RuleOutcome searched = searchedOutcome(selected);
            const RuleOutcome expected = expectedOutcome(selected);
            ASSERT_EQ(searched, expected)
                << describe(in) << "\nsearched: " << describeOutcome(searched)
                << "\nexpected: " << describeOutcome(expected);
            refundRuns += expected.headerCount >= 0;
            continue;
        }
        expectSameAsEnumeration(in);
        if (HasFatalFailure()) return;
    }
    // A good share of the instances get past the preamble to the search itself, the tight
    // budget sends many of those through sorted sums, and many lists with refunds get as far
    // as the rule for refunds.
    EXPECT_GT(fastCalls, total / 8);
    EXPECT_GT(heldSorted, total / 50);
    EXPECT_GT(listsAlone, total / 8);
    EXPECT_GT(refundRuns, total / 8);
    // The try both answers and gives up on a good share of them.
    EXPECT_GT(tryGaveUp, total / 100);
    EXPECT_GT(tryCalls - tryGaveUp, total / 100);
}

bool operator==(const RecordedPass& a, const RecordedPass& b) {
    return a.start == b.start && a.inPass == b.inPass && a.skipFlags == b.skipFlags &&
           a.value == b.value && a.exact == b.exact && a.lastStartShown == b.lastStartShown &&
           a.recorded == b.recorded;
}

// Lists too long for the enumeration: every bitset kept, every seventh kept with the blocks
// between rebuilt along the walk, the way the search chooses (sorted sums for the few large
// amounts) and, for few candidates, sorted sums asked for must give the same pass.
// The largest amount of the kinds whose passes are also found over sum lists asked for.
constexpr int32_t kMostForListsAskedFor = 2000;

TEST(FastSearch, HoldingFewerBitsetsGivesTheSamePass) {
    std::mt19937 random(1001);
    struct Kind {
        const char* name;
        int32_t n, high;
        SearchMethod method;
    };
    const Kind kinds[] = {
        {"Add, 1..2000", 120, 2000, SearchMethod::Add},
        {"del, 1..2000", 120, 2000, SearchMethod::Del},
        {"Add, 1..30000", 300, 30000, SearchMethod::Add},
        {"del, 1..30000", 300, 30000, SearchMethod::Del},
        {"Add, few and large", 36, 1000000, SearchMethod::Add},
        {"del, few and large", 36, 1000000, SearchMethod::Del},
    };
    for (const Kind& kind : kinds) {
        for (int round = 0; round < 12; ++round) {
            std::uniform_int_distribution<int32_t> amount(1, kind.high);
            std::vector<int32_t> sorted;
            int64_t total = 0;
            for (int32_t j = 0; j < kind.n; ++j) {
                sorted.push_back(amount(random));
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
                findRecordedPass(amounts, kind.n, kind.method, target, total,
                                 {.budgetBytes = kMaxSearchBudget, .checkpointSpacing = 1});
            ASSERT_TRUE(all.has_value()) << kind.name;
            const std::optional<RecordedPass> chosen = findRecordedPass(
                amounts, kind.n, kind.method, target, total, {.budgetBytes = kMaxSearchBudget});
            ASSERT_TRUE(chosen.has_value()) << kind.name;
            EXPECT_TRUE(*all == *chosen) << kind.name << " round " << round;
            const std::optional<RecordedPass> fewer =
                findRecordedPass(amounts, kind.n, kind.method, target, total,
                                 {.budgetBytes = kMaxSearchBudget, .checkpointSpacing = 7});
            ASSERT_TRUE(fewer.has_value()) << kind.name;
            EXPECT_TRUE(*all == *fewer) << kind.name << " round " << round;
            // Dense sums take four bytes each as lists: only the narrow kinds ask for them.
            if (kind.high <= kMostForListsAskedFor) {
                const std::optional<RecordedPass> lists =
                    findRecordedPass(amounts, kind.n, kind.method, target, total,
                                     {.budgetBytes = kMaxSearchBudget, .way = SumsWay::SumLists});
                ASSERT_TRUE(lists.has_value() && lists->sumLists) << kind.name;
                EXPECT_TRUE(*all == *lists) << kind.name << " round " << round;
            }
            if (kind.n > kMaxSumSetCount) continue;
            const std::optional<RecordedPass> halves =
                findRecordedPass(amounts, kind.n, kind.method, target, total,
                                 {.budgetBytes = kMaxSearchBudget, .way = SumsWay::SortedSums});
            ASSERT_TRUE(halves.has_value() && halves->sortedSums) << kind.name;
            EXPECT_TRUE(*all == *halves) << kind.name << " round " << round;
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
        // Windows of some 400,000 words: wide enough for three bands.
        {"Add, windows shared out", 200, 600000, SearchMethod::Add, false},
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
        const std::optional<RecordedPass> one = findRecordedPass(
            amounts, c.n, c.method, target, total, {.budgetBytes = kMaxSearchBudget, .threads = 1});
        ASSERT_TRUE(one.has_value()) << c.name;
        EXPECT_FALSE(one->sortedSums) << c.name;
        for (const unsigned threads : {2u, 3u, 8u}) {
            for (const int32_t spacing : {0, 13}) {
                const std::optional<RecordedPass> many =
                    findRecordedPass(amounts, c.n, c.method, target, total,
                                     {.budgetBytes = kMaxSearchBudget,
                                      .checkpointSpacing = spacing,
                                      .threads = threads});
                ASSERT_TRUE(many.has_value()) << c.name;
                EXPECT_TRUE(*one == *many) << c.name << ", " << threads << " threads";
            }
        }
    }
}

TEST(FastSearch, DeclinesWhereItCannotStandIn) {
    struct Case {
        const char* name;
        std::vector<int32_t> amounts;  // sorted
        SearchMethod method;
        int64_t target;
        SumSearchOptions options;
    };
    const Case cases[] = {
        {"bitsets beyond the budget", {3, 5, 7, 11}, SearchMethod::Add, 10, {.budgetBytes = 64}},
        {"sorted sums beyond the budget",
         {3, 5, 7, 11},
         SearchMethod::Add,
         10,
         {.budgetBytes = 64, .way = SumsWay::SortedSums}},
        {"no sums held", {3, 5, 7, 11}, SearchMethod::Add, 10, {.way = SumsWay::DepthFirst}},
        {"an Add amount at the goal", {3, 5, 10}, SearchMethod::Add, 10, {}},
        {"a del amount at the target", {3, 5, 10}, SearchMethod::Del, 10, {}},
        {"amounts out of order", {5, 3, 4}, SearchMethod::Add, 10, {}},
        {"a refund", {-2, 3, 5, 7}, SearchMethod::Add, 10, {}},
    };
    for (const Case& c : cases) {
        AmountArray amounts{};
        const int32_t n = static_cast<int32_t>(c.amounts.size());
        for (int32_t j = 1; j <= n; ++j)
            amounts[j] = c.amounts[j - 1];
        EXPECT_FALSE(
            findRecordedPass(amounts, n, c.method, c.target, INT64_MAX, c.options).has_value())
            << c.name;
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
    for (const Case& c : cases) {
        AmountArray amounts{};
        for (int32_t j = 1; j <= n; ++j)
            amounts[j] = 100 + 3 * j;
        Counting observer;
        const std::optional<RecordedPass> pass =
            findRecordedPass(amounts, n, c.method, c.target, INT64_MAX, {.observer = &observer});
        ASSERT_TRUE(pass.has_value()) << c.name;
        EXPECT_GE(observer.calls, n) << c.name;
    }
}

// Huge amounts, too many for sorted sums, leave few sums inside their wide windows: the search
// holds them as sorted lists, in a small part of the bitsets' memory, and where sorted sums can
// serve too, the lists give the same pass.
TEST(FastSearch, HugeAmountsAreHeldAsSumLists) {
    struct Case {
        const char* name;
        int32_t n;
        int32_t high;
        SearchMethod method;
        int64_t goal;  // Add: the goal; del: the target is the smaller of it and a third
    };
    const Case cases[] = {
        {"Add, 42 up to 2^31 - 1", 42, INT32_MAX, SearchMethod::Add, INT32_MAX},
        {"del, 42 up to 2^31 - 1", 42, INT32_MAX, SearchMethod::Del, INT32_MAX},
        {"Add, 60 up to 848876999", 60, 848876999, SearchMethod::Add, 848876999},
        {"Add, 100 even up to 2^31 - 1", 100, INT32_MAX / 2, SearchMethod::Add, INT32_MAX},
    };
    std::mt19937 random(41);
    for (const Case& c : cases) {
        std::uniform_int_distribution<int32_t> amount(1, c.high);
        // Even amounts against an odd goal: no exact hit.
        const int32_t step = c.n == 100 ? 2 : 1;
        std::vector<int32_t> sorted;
        int64_t total = 0;
        for (int32_t j = 0; j < c.n; ++j) {
            sorted.push_back(amount(random) * step);
            total += sorted.back();
        }
        std::sort(sorted.begin(), sorted.end());
        AmountArray amounts{};
        for (int32_t j = 1; j <= c.n; ++j)
            amounts[j] = sorted[j - 1];
        const int64_t target =
            c.method == SearchMethod::Add ? c.goal : std::min<int64_t>(c.goal, total / 3);
        if (amounts[c.n] >= target) continue;
        const std::optional<RecordedPass> chosen = findRecordedPass(
            amounts, c.n, c.method, target, total, {.budgetBytes = kMaxSearchBudget});
        ASSERT_TRUE(chosen.has_value()) << c.name;
        const size_t bytes =
            fastSearchBytes(amounts, c.n, c.method, target, {.budgetBytes = kMaxSearchBudget});
        if (c.n > kMaxSumSetCount) {
            EXPECT_TRUE(chosen->sumLists) << c.name;
            EXPECT_LT(bytes, size_t{128} << 20) << c.name;
            continue;
        }
        const std::optional<RecordedPass> lists =
            findRecordedPass(amounts, c.n, c.method, target, total,
                             {.budgetBytes = kMaxSearchBudget, .way = SumsWay::SumLists});
        ASSERT_TRUE(lists.has_value() && lists->sumLists) << c.name;
        EXPECT_TRUE(*chosen == *lists) << c.name;
    }
}
