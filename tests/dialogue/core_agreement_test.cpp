// The calculation core alone gives the bundles that the dialogue reports for the same list and
// answers, with no corrections and Enter at every pause: random lists, kept-out receipts,
// raised goals and calculations without a bundle.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "search/bundling.h"

namespace {

const std::string kRule(77, '-');
const std::string kChosenHeader =
    "Follows are minimum combination of receipts' values that is more than equal goal";

std::vector<std::string> rowsOf(const std::string& page) {
    std::vector<std::string> rows;
    std::istringstream in(page);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

// Returns the amounts of the list that starts after row from, up to its rule: the rows are one
// stream of 9-column fields wrapped at column 80.
std::vector<int32_t> listedAmounts(const std::vector<std::string>& rows, size_t from) {
    std::string stream;
    for (size_t r = from; r < rows.size() && rows[r] != kRule; ++r) {
        stream += rows[r];
        if (r + 1 < rows.size() && rows[r + 1] != kRule) stream.resize(80 * ((r - from) + 1), ' ');
    }
    std::vector<int32_t> amounts;
    std::istringstream in(stream);
    for (int32_t a; in >> a;)
        amounts.push_back(a);
    return amounts;
}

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
    std::vector<std::string> lines = {std::to_string(goal), file.name(), ""};
    // Per calculation: no correction, the goal answers, Enter at the pause. After the last one
    // the continue question takes the N of the next block.
    for (size_t k = 0; k < amounts.size() + 2; ++k) {
        lines.push_back("N");
        lines.push_back(answers.multiple ? "Y" : "N");
        if (answers.multiple) lines.push_back(answers.joinOverGoal ? "Y" : "N");
        lines.push_back("");
    }
    const DialogueResult run = runDialogue(lines);
    Reported reported;
    reported.status = run.status;
    for (const std::string& page : transcriptPages(run.transcript)) {
        if (page.rfind("Follows are input receipts value\n", 0) != 0) continue;
        ++reported.calculations;
        const std::vector<std::string> rows = rowsOf(page);
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r] == kChosenHeader) reported.bundles.push_back(listedAmounts(rows, r + 2));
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
