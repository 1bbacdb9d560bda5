// The dialogue with the most-bundles strategy: each calculation plans on the list as it stands
// and reports the plan's first bundle on the usual report page; the next one plans again on the
// rest, corrections of the review screen included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"
#include "dialogue/report_pages.h"

namespace {

using Amounts = std::vector<int32_t>;

struct StrategyRun {
    const char* name;
    Strategy strategy;
    std::vector<std::string> lines;  // typed after the goal and the file name
    std::vector<Amounts> chosen;     // per report, the bundle
    std::vector<int64_t> restSums;   // per report, the rest's total
    size_t openingPages;             // pages with the opening message alone
};

// The opening message of the method that the candidates call for, alone on its page: the Add
// method's has no full stop.
bool isOpeningPage(const std::string& page) {
    const std::string above = std::string(11, '\n') + std::string(30, ' ');
    return page == above + "Calculating is in progress. Wait a moment\n" ||
           page == above + "Calculating is in progress. Wait a moment.\n";
}

TEST(MostBundlesDialogue, ReportsThePlansFirstBundleEachCalculation) {
    // The least-excess loop takes 100 + 550 + 350 first and ends with two bundles; the plan
    // makes three.
    TempFile file("800, 100, 900, 550, 350, 650\n");
    const std::vector<std::string> threeCalculations = {"", "N", "N", "", "N", "N",
                                                        "", "N", "N", "", "N"};
    const std::vector<StrategyRun> runs = {
        {"least excess",
         Strategy::LeastExcess,
         threeCalculations,
         {{100, 550, 350}, {800, 650}},
         {2350, 900},
         0},  // the search writes its sorting message above the opening one
        {"most bundles",
         Strategy::MostBundles,
         threeCalculations,
         {{100, 900}, {800, 350}, {550, 650}},
         {2350, 1200, 0},
         3},
        // 900 becomes 90 on the review screen: 100 + 900 is gone, and the plan of the
        // corrected list, 2540 in all, makes two bundles.
        {"most bundles on the corrected list",
         Strategy::MostBundles,
         {"", "Y", "2", "3", "90", "N", "N", "", "N", "N", "", "N"},
         {{800, 350}, {550, 650}},
         {1390, 190},
         2},
    };
    for (const StrategyRun& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> lines = {"1000", file.name()};
        lines.insert(lines.end(), run.lines.begin(), run.lines.end());
        const DialogueResult result = runDialogue(lines, run.strategy);
        EXPECT_EQ(result.status, 0);
        const std::vector<ReportPage> pages = reportPages(result.transcript);
        ASSERT_EQ(pages.size(), run.chosen.size());
        for (size_t k = 0; k < pages.size(); ++k) {
            SCOPED_TRACE("calculation " + std::to_string(k + 1));
            ASSERT_TRUE(pages[k].chosen.has_value());
            EXPECT_EQ(*pages[k].chosen, run.chosen[k]);
            EXPECT_EQ(pages[k].goal, 1000);
            EXPECT_EQ(pages[k].restSum, run.restSums[k]);
        }
        size_t openings = 0;
        for (const std::string& page : transcriptPages(result.transcript))
            if (isOpeningPage(page)) ++openings;
        EXPECT_EQ(openings, run.openingPages);
    }
}

}  // namespace
