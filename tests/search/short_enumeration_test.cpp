#include "search/short_enumeration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "search/memory_shortfall.h"
#include "search/search.h"

namespace {

// What the observer was told of the start positions and the records.
struct Told : SearchObserver {
    std::vector<int32_t> starts;
    std::vector<std::vector<int32_t>> recordFlags;
    std::vector<int64_t> recordValues;
    void startPosition(int32_t start) override { starts.push_back(start); }
    void record(const std::vector<int32_t>& skipFlags, int64_t tempMin, int32_t n) override {
        recordFlags.emplace_back(skipFlags.begin(), skipFlags.begin() + n + 1);
        recordValues.push_back(tempMin);
    }
};

// One search's working values, set up as the method leaves them before its search: the
// candidates selected and sorted, the skip flags made.
struct Prepared {
    CandidateList candidates;
    ReceiptState receiptState{};
    int64_t workingGoal = 0;
    int64_t chosenSum = 0;
    SearchFrame frame;
    const PassRules* rules = &kAddPassRules;

    Prepared(const std::vector<int32_t>& amounts, int64_t goal) : workingGoal(goal) {
        ReceiptList receipts;
        for (const int32_t amount : amounts)
            receipts.amounts[++receipts.count] = amount;
        selectCandidates(receipts, {}, candidates, receiptState, workingGoal, chosenSum);
        if (methodFor(workingGoal, chosenSum) == SearchMethod::Del) rules = &kDelPassRules;
        frame.skipFlags.assign(static_cast<size_t>(candidates.candidateCount) + 1, 0);
        sortCandidates(candidates.amounts, candidates.receiptPos, candidates.candidateCount);
    }
};

bool sameValues(const Prepared& a, const Prepared& b) {
    return a.candidates.receiptPos == b.candidates.receiptPos && a.receiptState == b.receiptState &&
           a.frame.tempMin == b.frame.tempMin;
}

// Returns count amounts drawn from low to high, the same for the same seed; step makes them
// multiples of it.
std::vector<int32_t> drawn(int count, int32_t low, int32_t high, int32_t step, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> amount(low / step, high / step);
    std::vector<int32_t> amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(amount(random) * step);
    return amounts;
}

std::vector<int32_t> alternating(int count, int32_t base, int32_t period) {
    std::vector<int32_t> amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(base + i % period);
    return amounts;
}

}  // namespace

// Where the try ends in its steps, it leaves what the whole enumeration leaves and shows its
// last start position and last record only; where it does not, it leaves everything as it was
// and shows nothing.
TEST(ShortEnumeration, AnswersAsTheEnumerationOrLeavesAllAsItWas) {
    const struct {
        const char* name;
        std::vector<int32_t> amounts;
        int64_t goal;
        bool answers;
    } cases[] = {
        {"exact pairs of 1001 near a half", alternating(1001, 499999, 2), 999999, true},
        {"seven values: the smallest start no exact pair", alternating(1001, 499996, 7), 999999,
         false},
        {"1001 uniform, no exact hit early", drawn(1001, 1, 999999, 1, 23001), 1000000, false},
        {"few candidates run to the end", drawn(12, 2, 10000, 2, 5), 20001, true},
        {"del method, exact room early", drawn(250, 10, 100000, 10, 6), 11000000, true},
        {"even amounts, odd goal: no exact hit", drawn(300, 2, 100000, 2, 7), 1000001, false},
        {"del method, no exact room", drawn(300, 10, 100000, 10, 8), 14000005, false},
        {"tens with a goal ending in 5", drawn(60, 10, 50000, 10, 9), 821475, false},
    };
    for (const auto& c : cases) {
        Prepared enumerated(c.amounts, c.goal);
        Told enumerationTold;
        enumerated.frame.observer = &enumerationTold;
        Prepared tried(c.amounts, c.goal);
        const Prepared before(c.amounts, c.goal);
        Told tryTold;
        tried.frame.observer = &tryTold;
        tried.frame.tempMin = 12345;  // a value the try must restore when it gives up
        const bool answered =
            tryShortEnumeration(tried.candidates, tried.receiptState, tried.workingGoal,
                                tried.chosenSum, tried.frame, *tried.rules, kShortEnumerationSteps);
        EXPECT_EQ(answered, c.answers) << c.name;
        EXPECT_EQ(tried.frame.observer, &tryTold) << c.name;
        if (answered) {
            enumerateCombinations(enumerated.candidates, enumerated.receiptState,
                                  enumerated.workingGoal, enumerated.chosenSum, enumerated.frame,
                                  *enumerated.rules);
            EXPECT_TRUE(sameValues(tried, enumerated)) << c.name;
            ASSERT_EQ(tryTold.starts.size(), 1u) << c.name;
            EXPECT_EQ(tryTold.starts.back(), enumerationTold.starts.back()) << c.name;
            ASSERT_EQ(tryTold.recordValues.size(), enumerationTold.recordValues.empty() ? 0u : 1u)
                << c.name;
            if (!tryTold.recordValues.empty()) {
                EXPECT_EQ(tryTold.recordValues.back(), enumerationTold.recordValues.back())
                    << c.name;
                EXPECT_EQ(tryTold.recordFlags.back(), enumerationTold.recordFlags.back()) << c.name;
            }
        } else {
            EXPECT_EQ(tried.candidates.receiptPos, before.candidates.receiptPos) << c.name;
            EXPECT_EQ(tried.receiptState, before.receiptState) << c.name;
            EXPECT_EQ(tried.frame.skipFlags, before.frame.skipFlags) << c.name;
            EXPECT_EQ(tried.frame.tempMin, 12345) << c.name;
            EXPECT_TRUE(tryTold.starts.empty()) << c.name;
            EXPECT_TRUE(tryTold.recordValues.empty()) << c.name;
        }
    }
}

// Whether the try answers or gives up to the fast search, the search within memory leaves
// what the enumeration leaves.
TEST(ShortEnumeration, SearchWithinMemoryGivesTheEnumerationsStates) {
    const struct {
        const char* name;
        std::vector<int32_t> amounts;
        int64_t goal;
        int64_t trySteps;
    } cases[] = {
        {"400 amounts, the usual steps", drawn(400, 1, 100000, 1, 11), 5000000,
         kShortEnumerationSteps},
        {"no exact sum, no steps", drawn(24, 2, 10000, 2, 12), 60001, 0},
        {"del method, no steps", drawn(22, 10, 10000, 10, 13), 80005, 0},
        {"del method, steps for the whole enumeration", drawn(22, 10, 10000, 10, 13), 80005,
         int64_t{1} << 40},
    };
    for (const auto& c : cases) {
        Prepared enumerated(c.amounts, c.goal);
        enumerateCombinations(enumerated.candidates, enumerated.receiptState,
                              enumerated.workingGoal, enumerated.chosenSum, enumerated.frame,
                              *enumerated.rules);
        Prepared searched(c.amounts, c.goal);
        searchWithinBudget(searched.candidates, searched.receiptState, searched.workingGoal,
                           searched.chosenSum, searched.frame, *searched.rules,
                           {.budgetBytes = kMinSearchBudget, .trySteps = c.trySteps});
        EXPECT_EQ(searched.receiptState, enumerated.receiptState) << c.name;
        EXPECT_EQ(searched.frame.tempMin, enumerated.frame.tempMin) << c.name;
    }
}

// After a search of some candidates without an exact pass, a try on candidates among them with
// the same goal gives up at once, changing nothing, and the search still leaves what the
// enumeration leaves; another goal or an amount not among them is tried as before.
TEST(ShortEnumeration, GivesUpAtOnceWhereNoExactPassCanBe) {
    // Even amounts and an odd goal: no exact pass, and the whole enumeration ends within the
    // try's steps, so the try answers wherever it runs.
    const std::vector<int32_t> noted = drawn(12, 2, 10000, 2, 31);
    std::vector<int32_t> fewer = noted;
    fewer.erase(fewer.begin() + 3, fewer.begin() + 5);
    std::vector<int32_t> another = fewer;
    another.push_back(9998);
    const struct {
        const char* name;
        std::vector<int32_t> amounts;
        int64_t goal;
        int64_t startAbove;  // added to the candidates' total that the search starts from
        bool triesAtAll;
    } cases[] = {
        {"the same candidates", noted, 20001, 0, false},
        {"two of them taken away", fewer, 20001, 0, false},
        {"another goal", noted, 20003, 0, true},
        {"an amount not among them", another, 20001, 0, true},
        {"from more than their total", noted, 20001, 2, true},
    };
    for (const auto& c : cases) {
        Prepared first(noted, 20001);
        noteNoExactPass(first.candidates, first.workingGoal, first.chosenSum);
        Prepared tried(c.amounts, c.goal);
        tried.chosenSum += c.startAbove;
        const Prepared before(c.amounts, c.goal);
        tried.frame.tempMin = 12345;
        const bool answered =
            tryShortEnumeration(tried.candidates, tried.receiptState, tried.workingGoal,
                                tried.chosenSum, tried.frame, *tried.rules, kShortEnumerationSteps);
        EXPECT_EQ(answered, c.triesAtAll) << c.name;
        if (!answered) {
            EXPECT_EQ(tried.candidates.receiptPos, before.candidates.receiptPos) << c.name;
            EXPECT_EQ(tried.receiptState, before.receiptState) << c.name;
            EXPECT_EQ(tried.frame.tempMin, 12345) << c.name;
        }
        Prepared enumerated(c.amounts, c.goal);
        enumerated.chosenSum += c.startAbove;
        enumerateCombinations(enumerated.candidates, enumerated.receiptState,
                              enumerated.workingGoal, enumerated.chosenSum, enumerated.frame,
                              *enumerated.rules);
        noteNoExactPass(first.candidates, first.workingGoal, first.chosenSum);
        Prepared searched(c.amounts, c.goal);
        searched.chosenSum += c.startAbove;
        searchWithinBudget(searched.candidates, searched.receiptState, searched.workingGoal,
                           searched.chosenSum, searched.frame, *searched.rules,
                           {.budgetBytes = kMinSearchBudget});
        EXPECT_EQ(searched.receiptState, enumerated.receiptState) << c.name;
        EXPECT_EQ(searched.frame.tempMin, enumerated.frame.tempMin) << c.name;
    }
}
