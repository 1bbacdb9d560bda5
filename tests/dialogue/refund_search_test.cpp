#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "dialogue.h"
#include "report/report.h"
#include "search/enumeration.h"

namespace {

// Receipts of 100 to 9990 yen in tens with one refund of 500 among them, and a goal ending in
// 5: no combination meets it exactly.
struct RefundList {
    std::vector<int32_t> amounts;
    int64_t goal = 0;
    std::string file;
};

RefundList makeRefundList(int receipts, int64_t goal, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> tens(10, 999);
    RefundList list;
    list.goal = goal;
    for (int i = 0; i < receipts; ++i)
        list.amounts.push_back(tens(random) * 10);
    list.amounts.insert(list.amounts.begin() + receipts / 3, -500);
    for (int32_t a : list.amounts)
        list.file += std::to_string(a) + "\n";
    return list;
}

// The script of one goal: the goal, the file, Enter after loading, no corrections, no goal
// multiple; then, while the rest reaches the goal, Enter at the pause and the same answers.
std::vector<std::string> scriptFor(const RefundList& list, const std::string& fileName) {
    std::vector<std::string> script = {std::to_string(list.goal), fileName, "", "N", "N"};
    for (int i = 0; i < 400; ++i)
        script.insert(script.end(), {"", "N", "N"});
    return script;
}

// Returns the pages that the first calculation shows, from the goal questions to the report,
// with the enumeration as the search.
std::vector<std::string> firstCalculationByEnumeration(const RefundList& list) {
    std::string transcript;
    ScriptedKeyboard keyboard({"N"});
    TranscriptDisplay display([&](std::string_view text) { transcript.append(text); });
    resetConsole(&keyboard, &display);
    console().clock = [] { return std::string(kFixedTime); };
    ReceiptList receipts;
    for (int32_t a : list.amounts)
        receipts.amounts[++receipts.count] = a;
    CandidateList candidates;
    ReceiptState states{};
    int64_t workingGoal = list.goal;
    int64_t chosenSum = 0;
    std::string startTime, endTime;
    searchCombination(receipts, candidates, states, workingGoal, chosenSum, startTime, endTime,
                      enumerateCombinations);
    reportResult(receipts, states, workingGoal, chosenSum, startTime, endTime);
    display.finish(console().screen);
    resetConsole(nullptr, nullptr);
    return transcriptPages(transcript);
}

// Returns the least subset sum at or above the goal, by a plain table of reachable sums over
// the amounts, refunds included.
int64_t leastSumReaching(const std::vector<int32_t>& amounts, int64_t goal) {
    int64_t low = 0, high = 0;
    for (int32_t a : amounts)
        (a < 0 ? low : high) += a;
    std::vector<char> reachable(static_cast<size_t>(high - low) + 1, 0);
    reachable[static_cast<size_t>(-low)] = 1;
    for (int32_t a : amounts) {
        std::vector<char> next = reachable;
        for (int64_t s = 0; s < static_cast<int64_t>(reachable.size()); ++s) {
            const int64_t to = s + a;
            if (reachable[s] && to >= 0 && to < static_cast<int64_t>(reachable.size()))
                next[to] = 1;
        }
        reachable.swap(next);
    }
    for (int64_t s = goal; s <= high; ++s) {
        if (reachable[static_cast<size_t>(s - low)]) return s;
    }
    return -1;
}

std::string sumLine(int64_t sum) {
    const std::string digits = std::to_string(sum);
    return "Sum of receipts is  " + std::string(9 - digits.size(), ' ') + digits + "\n";
}

}  // namespace

// The first calculation's pages, progress screen and report included, are the enumeration's.
TEST(RefundSearch, SmallListShowsTheEnumerationsPages) {
    const RefundList list = makeRefundList(18, 9995, 18);
    TempFile receipts(list.file);
    const DialogueResult run = runDialogue(scriptFor(list, receipts.name()));
    const std::vector<std::string> expected = firstCalculationByEnumeration(list);
    ASSERT_GE(expected.size(), 3u);
    const std::vector<std::string> pages = transcriptPages(run.transcript);
    // The last page, the report, goes on in the dialogue with the pause prompt.
    const auto found =
        std::search(pages.begin(), pages.end(), expected.begin(), expected.end() - 1);
    ASSERT_NE(found, pages.end()) << run.transcript;
    const auto report = found + static_cast<std::ptrdiff_t>(expected.size() - 1);
    ASSERT_NE(report, pages.end());
    EXPECT_EQ(report->rfind(expected.back(), 0), 0u) << *report;
}

// 300 receipts and a refund: the enumeration would take minutes; the answer is the least sum
// that reaches the goal.
TEST(RefundSearch, ThreeHundredReceiptsWithARefundAreAnsweredAtOnce) {
    const RefundList list = makeRefundList(300, 10005, 300);
    TempFile receipts(list.file);
    const DialogueResult run = runDialogue(scriptFor(list, receipts.name()));
    const std::string expected = sumLine(leastSumReaching(list.amounts, list.goal));
    EXPECT_NE(run.transcript.find(expected), std::string::npos) << run.transcript.substr(0, 4000);
    EXPECT_NE(run.transcript.find("Will you continue (Y..Yes/N..No)?"), std::string::npos)
        << run.transcript.substr(run.transcript.size() - 3000);
}
