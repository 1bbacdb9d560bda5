#include "search/memory_shortfall.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "search/search.h"

namespace {

// One calculation of a list, both goal answers No, by the given search; the states and the sum
// it leaves.
struct Outcome {
    std::vector<int32_t> states;
    int64_t chosenSum = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome calculate(const std::vector<int32_t>& amounts, int64_t goal, CombinationSearch search) {
    ReceiptList receipts;
    for (const int32_t amount : amounts)
        receipts.amounts[++receipts.count] = amount;
    CandidateList candidates;
    ReceiptState receiptState{};
    int64_t workingGoal = goal;
    Outcome outcome;
    selectCandidates(receipts, {}, candidates, receiptState, workingGoal, outcome.chosenSum);
    searchCandidates(receipts, candidates, receiptState, workingGoal, outcome.chosenSum,
                     nullSearchObserver(), search);
    outcome.states.assign(receiptState.begin() + 1, receiptState.begin() + 1 + receipts.count);
    return outcome;
}

// A budget in which no list fits its bitsets or sorted sums.
constexpr size_t kTinyBudget = 0;
// Enough for the enumeration of the short lists below, far too little for the long one; a
// sixteenth of the product's limit keeps the test short.
constexpr int64_t kFewSteps = kEnumerationStepLimit / 16;

int64_t searchInTinyBudget(CandidateList& candidates, ReceiptState& receiptState,
                           int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                           const PassRules& rules) {
    return searchWithinBudget(candidates, receiptState, workingGoal, chosenSum, frame, rules,
                              {kTinyBudget, kFewSteps});
}

// Returns count even amounts from 2 to most, the same for the same seed.
std::vector<int32_t> evenAmounts(int count, int32_t most, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int32_t> amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(2 * static_cast<int32_t>(1 + random() % static_cast<uint32_t>(most / 2)));
    return amounts;
}

}  // namespace

TEST(MemoryShortfall, MessageRoundsTheNeedUpAndWhatItHadDown) {
    constexpr size_t MB = size_t{1} << 20;
    const struct {
        const char* name;
        size_t needed;
        size_t available;
        const char* line;
    } cases[] = {
        {"whole megabytes", 445 * MB, 330 * MB,
         "not enough memory: the search needs 445 MB and has 330 MB"},
        {"a byte over and a byte short", 445 * MB + 1, 330 * MB - 1,
         "not enough memory: the search needs 446 MB and has 329 MB"},
        {"one byte apart stays apart", 224 * MB - 100, 224 * MB - 101,
         "not enough memory: the search needs 224 MB and has 223 MB"},
        {"nothing at all", 1, 0, "not enough memory: the search needs 1 MB and has 0 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memoryShortfallMessage(c.needed, c.available), c.line) << c.name;
        const MemoryShortfall shortfall(c.needed, c.available);
        EXPECT_EQ(std::string(shortfall.what()), c.line) << c.name;
        EXPECT_EQ(shortfall.neededBytes, c.needed) << c.name;
        EXPECT_EQ(shortfall.availableBytes, c.available) << c.name;
    }
}

// Where the sums do not fit, what the enumeration finds in time is the answer, the same as the
// fast search's with room to spare.
TEST(MemoryShortfall, EnumerationThatEndsInTimeGivesTheUsualAnswer) {
    const struct {
        const char* name;
        std::vector<int32_t> amounts;
        int64_t goal;
    } cases[] = {
        {"few candidates, no exact sum", evenAmounts(14, 10000, 1), 20001},
        {"few candidates, del method", evenAmounts(14, 10000, 2), 50001},
        {"many candidates, an exact sum at once", evenAmounts(300, 1000000, 3), 1000000},
    };
    for (const auto& c : cases) {
        const Outcome tight = calculate(c.amounts, c.goal, searchInTinyBudget);
        EXPECT_EQ(tight, calculate(c.amounts, c.goal, searchFastOrEnumerate)) << c.name;
        EXPECT_NE(tight.chosenSum, 0) << c.name;
    }
}

// Many candidates, no exact sum: the enumeration would not end, so the search says how much
// it needed and how much it had.
TEST(MemoryShortfall, EnumerationThatWouldNotEndReportsTheShortfall) {
    const std::vector<int32_t> amounts = evenAmounts(200, 1000000, 4);
    const int64_t goal = 10000001;
    CandidateList candidates;
    {
        ReceiptList receipts;
        for (const int32_t amount : amounts)
            receipts.amounts[++receipts.count] = amount;
        ReceiptState receiptState{};
        int64_t workingGoal = goal;
        int64_t chosenSum = 0;
        selectCandidates(receipts, {}, candidates, receiptState, workingGoal, chosenSum);
    }
    std::vector<int32_t> sorted(amounts);
    std::sort(sorted.begin(), sorted.end());
    AmountArray sortedAmounts{};
    std::copy(sorted.begin(), sorted.end(), sortedAmounts.begin() + 1);
    const size_t needed = leastFastSearchBytes(sortedAmounts, 200, SearchMethod::Add, goal);
    ASSERT_GT(needed, kTinyBudget);
    EXPECT_GT(fastSearchBytes(sortedAmounts, 200, SearchMethod::Add, goal, {.budgetBytes = needed}), 0u);
    EXPECT_EQ(fastSearchBytes(sortedAmounts, 200, SearchMethod::Add, goal, {.budgetBytes = needed - 1}), 0u);
    try {
        calculate(amounts, goal, searchInTinyBudget);
        FAIL() << "no shortfall reported";
    } catch (const MemoryShortfall& shortfall) {
        EXPECT_EQ(shortfall.neededBytes, needed);
        EXPECT_EQ(shortfall.availableBytes, kTinyBudget);
    }
}

// An amount at or above the goal leaves the fast search out whatever the memory.
TEST(MemoryShortfall, LeastBytesIsZeroWhereTheFastSearchDeclinesAnyway) {
    AmountArray amounts{};
    amounts[1] = 5;
    amounts[2] = 12;
    EXPECT_EQ(leastFastSearchBytes(amounts, 2, SearchMethod::Add, 10), 0u);
    EXPECT_GT(leastFastSearchBytes(amounts, 2, SearchMethod::Add, 13), 0u);
}
