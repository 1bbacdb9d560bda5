#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dialogue.h"

namespace {

// Returns the least subset sum at or above the goal, by a plain table of reachable sums.
int64_t leastSumReaching(const std::vector<int32_t>& amounts, int64_t goal) {
    int64_t total = 0;
    for (int32_t a : amounts)
        total += a;
    std::vector<char> reachable(static_cast<size_t>(total) + 1, 0);
    reachable[0] = 1;
    for (int32_t a : amounts) {
        for (int64_t s = total; s >= a; --s)
            reachable[s] |= reachable[s - a];
    }
    for (int64_t s = goal; s <= total; ++s) {
        if (reachable[s]) return s;
    }
    return -1;
}

}  // namespace

// Sixty yen receipts, all multiples of ten, with a goal that is not: no combination meets the
// goal exactly, which would leave the skip-flag enumeration some 10^17 passes to make.
TEST(LargeSearch, SixtyReceiptsWithoutAnExactCombinationAreAnsweredAtOnce) {
    std::mt19937 random(60);
    std::uniform_int_distribution<int32_t> amount(10, 3000);
    std::vector<int32_t> amounts;
    std::string file;
    int64_t total = 0;
    for (int i = 0; i < 60; ++i) {
        amounts.push_back(amount(random) / 10 * 10);
        total += amounts.back();
        file += std::to_string(amounts.back()) + "\n";
    }
    const int64_t goal = total / 4 + 5 - (total / 4) % 10;  // ends in 5: never reached exactly
    ASSERT_LT(goal, total - goal) << "the Add method runs";
    TempFile receipts(file);

    // No goal multiple; then, while the rest reaches the goal, Enter at every pause.
    std::vector<std::string> script = {std::to_string(goal), receipts.name(), "", "N", "N"};
    for (int i = 0; i < 10; ++i) {
        script.insert(script.end(), {"", "N", "N"});
    }
    const DialogueResult run = runDialogue(script);
    const std::string expected =
        "Sum of receipts is  " +
        std::string(9 - std::to_string(leastSumReaching(amounts, goal)).size(), ' ') +
        std::to_string(leastSumReaching(amounts, goal)) + "\n";
    EXPECT_NE(run.transcript.find(expected), std::string::npos) << run.transcript;
    EXPECT_NE(run.transcript.find("Will you continue (Y..Yes/N..No)?"), std::string::npos);
}
