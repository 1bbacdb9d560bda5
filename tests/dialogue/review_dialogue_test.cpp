#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"

namespace {

const std::string kRule(77, '-');
const std::string kReviewTitle = "<< Calclution of receipt (untill 80 sheets)>>";

using PageLines = std::vector<std::string>;

// Returns the transcript pages that begin with the text, each split into its rows.
std::vector<PageLines> pagesStartingWith(const std::string& transcript, const std::string& text) {
    std::vector<PageLines> found;
    for (const std::string& page : transcriptPages(transcript)) {
        if (page.rfind(text, 0) != 0) continue;
        PageLines lines;
        size_t start = 0;
        for (size_t at; (at = page.find('\n', start)) != std::string::npos; start = at + 1)
            lines.push_back(page.substr(start, at - start));
        found.push_back(lines);
    }
    return found;
}

// The list is corrected on the review screen and the calculation then works on the corrected
// list: 30 50 70 40 becomes 30 55 40 60, in which only 40 and 60 make the goal of 100.
TEST(ReviewDialogue, CalculatesOnTheCorrectedList) {
    TempFile file("30,50,70,40\n");
    const DialogueResult run = runDialogue({
        "100", file.name(), "",  // goal, file, and the Enter after loading
        "Y", "1", "60",          // Add 60 as entry 5
        "Y", "2", "2", "55",     // Change entry 2 to 55
        "Y", "3", "3",           // Delete entry 3, the 70
        "N",                     // the list is right now
        "N",                     // no multiple of the goal
        "N",                     // do not continue
    });
    EXPECT_EQ(run.status, 0);

    // Each review page as it stood when the next one cleared it: the correction typed at the
    // entry's place, then the list drawn again with it.
    const std::vector<PageLines> review = pagesStartingWith(run.transcript, kReviewTitle);
    ASSERT_EQ(review.size(), 4u);
    ASSERT_EQ(review[0].size(), 8u);
    EXPECT_EQ(review[0][7], " 5 : 60");
    ASSERT_EQ(review[1].size(), 8u);
    EXPECT_EQ(review[1][4], " 2 : 55");
    EXPECT_EQ(review[1][7], "  5 :        60");
    ASSERT_EQ(review[2].size(), 8u);
    EXPECT_EQ(review[2][5], "  3 :        70");
    EXPECT_EQ(
        review[3],
        (PageLines{kReviewTitle, std::string(39, ' ') + "Do you want to correct these? (Y..Yes/N..",
                   "No)N", "  1 :        30", "  2 :        55", "  3 :        40",
                   "  4 :        60"}));

    const std::vector<PageLines> reports =
        pagesStartingWith(run.transcript, "Follows are input receipts value");
    ASSERT_EQ(reports.size(), 1u);
    const PageLines& report = reports[0];
    ASSERT_GE(report.size(), 16u);
    EXPECT_EQ(report[1], "       30       55       40       60");
    EXPECT_EQ(report[2], kRule);
    EXPECT_EQ(report[3], "Follows are receipts over  100 yen itself.");
    EXPECT_EQ(report[4], "");
    EXPECT_EQ(report[8], "       40       60");
    EXPECT_EQ(report[10], "Follows are the rest.");
    EXPECT_EQ(report[11], "       30       55");
    EXPECT_EQ(report[13], "Sum is just        100 yen");
    EXPECT_EQ(report[14], "Sum of the rest receipts is         85 yen");
    EXPECT_EQ(report[15], "Calculation time start= 12:34:56 , end= 12:34:56 .");
}

}  // namespace
