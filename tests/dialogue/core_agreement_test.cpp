// The calculation core alone gives the bundles that the dialogue reports for the same list and
// answers, with no corrections and Enter at every pause: random lists, kept-out receipts,
// raised goals and calculations without a bundle.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue.h"
#include "dialogue/report_pages.h"
#include "search/bundling.h"

namespace {

// What the dialogue reported: the amounts of every bundle, and the last rest's total.
struct Reported {
    int status = -1;
    size_t calculations = 0;
    std::vector<std::vector<int32_t>> bundles;
    std::string lastRestLine;
};

Reported runTheDialogue(const std::vector<int32_t>& amounts, int32_t goal, GoalAnswers answers) {
    std::string content;
    for (const int32_t a : amounts)
        content += std::to_string(a) + "\n";
    TempFile file(content);
    const DialogueResult run =
        runDialogue(bundlingAnswers(file.name(), goal, answers, amounts.size() + 2));
    Reported reported;
    reported.status = run.status;
    for (const std::string& page : transcriptPages(run.transcript)) {
        if (page.rfind("Follows are input receipts value\n", 0) != 0) continue;
        ++reported.calculations;
        const std::vector<std::string> rows = rowsOf(page);
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r] == report_pages::kChosenHeader)
                reported.bundles.push_back(listedAmounts(rows, r + 2));
            if (rows[r].rfind("Sum of the rest receipts is", 0) == 0)
                reported.lastRestLine = rows[r];
        }
    }
    return reported;
}

TEST(CoreAgreement, RandomListsGiveTheDialoguesBundles) {
    std::mt19937 random(20261220);
    const GoalAnswers answerSets[] = {{false, false}, {true, false}, {true, true}};
    for (int round = 0; round < 400; ++round) {
        const int32_t goal = std::uniform_int_distribution<int32_t>(50, 400)(random);
        const int n = std::uniform_int_distribution<int>(0, 14)(random);
        // Some receipts at or above the goal, so that some are kept out.
        std::uniform_int_distribution<int32_t> amount(1, goal * 3 / 2);
        std::vector<int32_t> amounts;
        for (int i = 0; i < n; ++i)
            amounts.push_back(amount(random));
        const GoalAnswers answers = answerSets[round % 3];
        SCOPED_TRACE("round " + std::to_string(round) + ", goal " + std::to_string(goal));

        const BundlingResult result = bundleLeastExcess(amounts, goal, answers);
        const Reported reported = runTheDialogue(amounts, goal, answers);
        ASSERT_EQ(reported.status, 0);
        ASSERT_EQ(reported.bundles.size(), result.bundles.size());
        for (size_t b = 0; b < result.bundles.size(); ++b)
            EXPECT_EQ(reported.bundles[b], result.bundles[b].amounts) << "bundle " << b + 1;
        // A calculation without a bundle ends the loop: at most one report has none.
        EXPECT_LE(reported.calculations - result.bundles.size(), 1u);
        char restLine[64];
        std::snprintf(restLine, sizeof restLine, "Sum of the rest receipts is  %9lld yen",
                      static_cast<long long>(result.restSum));
        EXPECT_EQ(reported.lastRestLine, restLine);
    }
}

}  // namespace
