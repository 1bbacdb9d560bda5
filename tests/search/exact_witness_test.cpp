#include "search/exact_witness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/fast_search.h"

namespace {

// Amounts as the module takes them: entry 0 unused, entries 1 to n sorted.
std::vector<int64_t> sortedAmounts(std::vector<int64_t> values) {
    std::sort(values.begin(), values.end());
    values.insert(values.begin(), 0);
    return values;
}

// Returns, for each position from, which sums the amounts from it on can make (up to their total).
std::vector<std::vector<char>> bruteSums(const std::vector<int64_t>& a, int32_t n) {
    std::vector<std::vector<char>> sums(n + 2);
    sums[n + 1] = {1};
    for (int32_t from = n; from >= 1; --from) {
        sums[from] = sums[from + 1];
        sums[from].resize(sums[from + 1].size() + a[from], 0);
        for (size_t x = 0; x < sums[from + 1].size(); ++x)
            if (sums[from + 1][x]) sums[from][x + a[from]] = 1;
    }
    return sums;
}

// A Yes must come with a witness from `from` on that sums to x.
template <class Witness>
void expectTrueWitness(const Witness& rest, const std::vector<int64_t>& a, int32_t from,
                       int64_t x, const std::string& where) {
    int64_t total = 0;
    for (const int32_t position : rest.witness()) {
        EXPECT_GE(position, from) << where;
        total += a[position];
    }
    EXPECT_EQ(total, x) << where;
}

}  // namespace

// Every Yes and No is the true answer, and every Yes comes with its witness: small lists asked
// about every sum, in the walk's order (positions rising, so the witnesses are repaired) and
// from scratch, with the steps plentiful and nearly none.
TEST(ExactWitness, AnswersAgreeWithEverySubset) {
    struct Shape {
        const char* name;
        int32_t low, high;
        int64_t stepsPerQuestion;
        int32_t most;  // the most amounts in a list
    };
    const Shape shapes[] = {
        {"zeros and ones", 0, 1, 1 << 17, 14},
        {"small amounts", 1, 12, 1 << 17, 14},
        {"wide amounts", 1, 3000, 1 << 17, 9},
        {"amounts in tens with zeros", 0, 40, 1 << 17, 14},
        {"wide amounts, few steps", 1, 3000, 40, 9},
    };
    std::mt19937 random(23);
    for (const Shape& shape : shapes) {
        int unknown = 0, asked = 0;
        for (int round = 0; round < 24; ++round) {
            const int32_t n = 1 + static_cast<int32_t>(random() % shape.most);
            std::uniform_int_distribution<int64_t> amount(shape.low, shape.high);
            std::vector<int64_t> values;
            for (int32_t k = 0; k < n; ++k)
                values.push_back(amount(random) * (shape.high == 40 ? 10 : 1));
            const std::vector<int64_t> a = sortedAmounts(values);
            const std::vector<std::vector<char>> sums = bruteSums(a, n);
            // The walked one answers every question of the list, far more than a walk asks.
            ExactWitness walked(a, n,
                                {.stepsPerQuestion = shape.stepsPerQuestion,
                                 .stepsInAll = INT64_MAX});
            for (int32_t from = 1; from <= n + 1; ++from) {
                const int64_t top = static_cast<int64_t>(sums[from].size()) + 1;
                for (int64_t x = -1; x <= top; ++x) {
                    const bool truth = x >= 0 && x < top - 1 && sums[from][x];
                    ExactWitness fresh(a, n, {.stepsPerQuestion = shape.stepsPerQuestion});
                    for (ExactWitness* rest : {&walked, &fresh}) {
                        const std::string where = std::string(shape.name) + ", from " +
                                                  std::to_string(from) + ", x " +
                                                  std::to_string(x);
                        const Witnessed answer = rest->contains(from, x);
                        ++asked;
                        if (answer == Witnessed::Unknown) {
                            ++unknown;
                            continue;
                        }
                        ASSERT_EQ(answer == Witnessed::Yes, truth) << where;
                        if (truth) expectTrueWitness(*rest, a, from, x, where);
                    }
                }
            }
        }
        // With plenty of steps, lists this small are answered outright.
        if (shape.stepsPerQuestion > 1000) {
            EXPECT_EQ(unknown, 0) << shape.name;
        } else {
            EXPECT_GT(unknown, 0) << shape.name;
        }
        EXPECT_GT(asked, 1000) << shape.name;
    }
}

// The same for amounts in any order, with refunds' magnitudes among them: every Yes and No is
// true, a Yes comes with its witness, and too few steps give Unknown, never a wrong answer.
TEST(UnsortedWitness, AnswersAgreeWithEverySubset) {
    struct Shape {
        const char* name;
        int32_t high;
        int64_t stepsPerQuestion, stepsInAll;
        bool someUnknown;
    };
    const Shape shapes[] = {
        {"small amounts and zeros", 9, 1 << 17, INT64_MAX, false},
        {"wide amounts", 3000, 1 << 17, INT64_MAX, false},
        {"wide amounts, few steps per question", 3000, 40, INT64_MAX, true},
        {"wide amounts, few steps in all", 3000, 1 << 17, 60, true},
    };
    std::mt19937 random(2323);
    for (const Shape& shape : shapes) {
        int unknown = 0;
        for (int round = 0; round < 24; ++round) {
            const int32_t n = 1 + static_cast<int32_t>(random() % 11);
            std::uniform_int_distribution<int64_t> amount(0, shape.high);
            std::vector<int64_t> a(1, 0);
            for (int32_t k = 0; k < n; ++k)
                a.push_back(amount(random));
            const std::vector<std::vector<char>> sums = bruteSums(a, n);
            UnsortedWitness walked(a, n, {shape.stepsPerQuestion, shape.stepsInAll});
            for (int32_t from = 1; from <= n + 1; ++from) {
                const int64_t top = static_cast<int64_t>(sums[from].size()) + 1;
                for (int64_t x = -1; x <= top; ++x) {
                    const bool truth = x >= 0 && x < top - 1 && sums[from][x];
                    UnsortedWitness fresh(a, n, {shape.stepsPerQuestion, shape.stepsInAll});
                    for (UnsortedWitness* rest : {&walked, &fresh}) {
                        const std::string where = std::string(shape.name) + ", from " +
                                                  std::to_string(from) + ", x " +
                                                  std::to_string(x);
                        const Witnessed answer = rest->contains(from, x);
                        if (answer == Witnessed::Unknown) {
                            ++unknown;
                            continue;
                        }
                        ASSERT_EQ(answer == Witnessed::Yes, truth) << where;
                        if (truth) expectTrueWitness(*rest, a, from, x, where);
                    }
                }
            }
        }
        EXPECT_EQ(unknown > 0, shape.someUnknown) << shape.name;
    }
}

// The ways a question is answered on long lists: a witness for a large sum, a cheap No where
// too few or too many amounts are left, No by searching every pair, No from the narrow bitset,
// and Unknown where no cheap step can tell.
TEST(ExactWitness, AnswersLongListsCheaplyOrSaysItCannot) {
    std::mt19937 random(1001);
    std::vector<int64_t> uniform, tripled;
    for (int k = 0; k < 1001; ++k) {
        uniform.push_back(1 + static_cast<int64_t>(random() % 1000000));
        tripled.push_back(3 * (1 + static_cast<int64_t>(random() % 1000000)));
    }
    tripled.push_back(1);
    const std::vector<int64_t> a = sortedAmounts(uniform);
    const std::vector<int64_t> b = sortedAmounts(tripled);
    int64_t aTotal = 0;
    for (int32_t k = 1; k <= 1001; ++k)
        aTotal += a[k];
    // Two amounts of the upper half never sum to a value between them and twice the smallest.
    const int32_t half = 700;
    struct Case {
        const char* name;
        const std::vector<int64_t>* amounts;
        int32_t n, from;
        int64_t x;
        Witnessed expected;
    };
    const Case cases[] = {
        {"a large sum has a witness", &a, 1001, 2, 20'000'000, Witnessed::Yes},
        {"a sum near the total has a witness", &a, 1001, 1, aTotal - a[17] - a[400],
         Witnessed::Yes},
        {"below the smallest amount left", &a, 1001, half, a[half] - 1, Witnessed::No},
        {"above the total left", &a, 1001, 900, aTotal, Witnessed::No},
        {"odd against multiples of three, small", &b, 1001, 2, 3 * 5000 + 1, Witnessed::No},
        {"odd against multiples of three, large", &b, 1001, 2, 3 * 5'000'000 + 1,
         Witnessed::Unknown},
        {"the 1 and multiples of three", &b, 1001, 1, 3 * 5'000'000 + 1, Witnessed::Yes},
    };
    for (const Case& c : cases) {
        ExactWitness rest(*c.amounts, c.n);
        EXPECT_EQ(rest.contains(c.from, c.x), c.expected) << c.name;
        if (c.expected == Witnessed::Yes) expectTrueWitness(rest, *c.amounts, c.from, c.x, c.name);
    }
    // A value that only one amount or a pair could make, and none does: every pair searched.
    for (int64_t x = a[half] + 1; x < 2 * a[half]; ++x) {
        const bool single = std::binary_search(a.begin() + half, a.end(), x);
        bool pair = false;
        for (int32_t i = half; i <= 1001 && !pair; ++i)
            pair = std::binary_search(a.begin() + i + 1, a.end(), x - a[i]);
        if (single || pair) continue;
        ExactWitness rest(a, 1001);
        EXPECT_EQ(rest.contains(half, x), Witnessed::No) << "pairs of the upper half, x " << x;
        break;
    }
}

namespace {

// Returns the recorded pass with the witnesses allowed and without them.
void expectSamePass(const AmountArray& amounts, int32_t n, int64_t goal, int64_t total,
                    const std::string& where, int& witnessed) {
    const std::optional<RecordedPass> swept = findRecordedPass(
        amounts, n, SearchMethod::Add, goal, total,
        {.budgetBytes = kMaxSearchBudget, .exactWitnesses = false});
    const std::optional<RecordedPass> quick = findRecordedPass(
        amounts, n, SearchMethod::Add, goal, total, {.budgetBytes = kMaxSearchBudget});
    ASSERT_EQ(swept.has_value(), quick.has_value()) << where;
    if (!swept) return;
    EXPECT_FALSE(swept->witnessed) << where;
    witnessed += quick->witnessed;
    EXPECT_EQ(quick->start, swept->start) << where;
    EXPECT_EQ(quick->inPass, swept->inPass) << where;
    EXPECT_EQ(quick->skipFlags, swept->skipFlags) << where;
    EXPECT_EQ(quick->value, swept->value) << where;
    EXPECT_EQ(quick->exact, swept->exact) << where;
    EXPECT_EQ(quick->lastStartShown, swept->lastStartShown) << where;
    EXPECT_EQ(quick->recorded, swept->recorded) << where;
}

}  // namespace

// The pass found by witnesses is the one the sums give: lists that meet the goal exactly,
// answered by the witnesses, and lists that the witnesses leave to the sums (no exact pass, or
// one they cannot show), which the sums then answer as before.
TEST(ExactWitness, FirstExactPassIsTheSweptOne) {
    struct Shape {
        const char* name;
        int32_t n;
        int64_t high, step;
        int64_t goalDivisor;  // the goal is the total divided by this
        int64_t goalShift;    // no exact pass: the goal is this above a multiple of three
        bool witnessesAnswer;  // the witnesses answer every list of the shape
    };
    const Shape shapes[] = {
        {"uniform, a goal of a twentieth", 1001, 1000000, 1, 20, 0, true},
        {"uniform, a goal of a third", 400, 30000, 1, 3, 0, true},
        {"in tens, a goal in tens", 300, 3000, 10, 5, 0, true},
        {"few distinct values", 200, 7, 100, 4, 0, true},
        // Multiples of three beside a single 1 against a goal of 2 more than a multiple of
        // three: no exact pass, which no cheap step can show.
        {"multiples of three, a goal they miss", 300, 30000, 3, 4, 2, false},
    };
    std::mt19937 random(99);
    for (const Shape& shape : shapes) {
        int witnessed = 0;
        constexpr int kRounds = 6;
        for (int round = 0; round < kRounds; ++round) {
            std::vector<int64_t> values;
            int64_t total = 0;
            for (int32_t k = 0; k < shape.n; ++k) {
                values.push_back(shape.step * (1 + static_cast<int64_t>(random() % shape.high)));
                total += values.back();
            }
            if (!shape.witnessesAnswer) {
                values.push_back(1);
                ++total;
            }
            const std::vector<int64_t> a = sortedAmounts(values);
            const int32_t n = static_cast<int32_t>(values.size());
            AmountArray amounts{};
            for (int32_t k = 1; k <= n; ++k)
                amounts[k] = static_cast<int32_t>(a[k]);
            // A goal in whole steps, or one that multiples of three cannot meet.
            int64_t goal = total / shape.goalDivisor / shape.step * shape.step;
            if (!shape.witnessesAnswer) goal = goal / 3 * 3 + shape.goalShift;
            if (amounts[n] >= goal) continue;
            expectSamePass(amounts, n, goal, total,
                           std::string(shape.name) + ", round " + std::to_string(round),
                           witnessed);
        }
        EXPECT_EQ(witnessed, shape.witnessesAnswer ? kRounds : 0) << shape.name;
    }
}
