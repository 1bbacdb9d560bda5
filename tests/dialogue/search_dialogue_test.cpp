#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"

namespace {

// Returns the pages that begin with the given line.
std::vector<std::string> pagesStartingWith(const std::string& transcript, const std::string& line) {
    std::vector<std::string> found;
    for (const std::string& page : transcriptPages(transcript)) {
        if (page.rfind(line + "\n", 0) == 0) found.push_back(page);
    }
    return found;
}

// The page of the opening message alone, or with the sorting message above it.
std::string openingPage(const std::string& firstRow, const std::string& message) {
    return firstRow + "\n" + std::string(10, '\n') + std::string(30, ' ') + message + "\n";
}

struct SearchRun {
    const char* name;
    const char* goal;
    const char* receipts;
    std::vector<std::string> answers;  // to the goal questions of the first calculation
    std::string openingOrSorting;      // the page that the opening message ends up on
    std::string progress;              // the progress page, or "" when the search shows none
};

TEST(SearchDialogue, ShowsTheSearchPages) {
    const std::vector<SearchRun> runs = {
        {"Add method",
         "8",
         "5,2,7,3\n",
         {"N"},
         openingPage("Sorting is in progress.", "Calculating is in progress. Wait a moment"),
         "Calculating is in progress.\n"
         "Target = 4 / Goal =  8yen (Add method)\n"
         "I = 2\n"
         "Temp Min.: 8\n"
         "000\n"},
        {"del method",
         "150",
         "30 60 90 45 200 75\n",
         {"N"},
         openingPage("Sorting is in progress", "Calculating is in progress. Wait a moment."),
         "Calculating is in progress\n"
         "Target = 5 / Goal =  150yen (del method)\n"
         "I = 1\n"
         "Temp Min.: 0\n"
         "0100\n"},
        {"del method, all removables at once",
         "15",
         "1,2,9,10\n",
         {"N"},
         openingPage("Sorting is in progress", "Calculating is in progress. Wait a moment."),
         "Calculating is in progress\n"
         "Target = 2 / Goal =  15yen (del method)\n"
         "I = 2\n"
         "Temp Min.: 4\n"
         "0\n"},
        {"del method, single removal",
         "100",
         "30,120,50,200,70\n",
         {"N"},
         openingPage("", "Calculating is in progress. Wait a moment."),
         ""},
    };
    for (const SearchRun& run : runs) {
        SCOPED_TRACE(run.name);
        TempFile file(run.receipts);
        std::vector<std::string> lines = {run.goal, file.name(), "", "N"};
        lines.insert(lines.end(), run.answers.begin(), run.answers.end());
        lines.insert(lines.end(), 12, "N");
        const DialogueResult result = runDialogue(lines);
        const std::string firstRow =
            run.openingOrSorting.substr(0, run.openingOrSorting.find('\n'));
        const auto opening = pagesStartingWith(result.transcript, firstRow);
        ASSERT_FALSE(opening.empty());
        EXPECT_EQ(opening.front(), run.openingOrSorting);
        const auto progress =
            pagesStartingWith(result.transcript, run.progress.substr(0, run.progress.find('\n')));
        if (run.progress.empty()) {
            EXPECT_TRUE(pagesStartingWith(result.transcript, "Calculating is in progress").empty());
        } else {
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.front(), run.progress);
        }
    }
}

TEST(SearchDialogue, AsksTheNextCalculationWithTheRaisedGoal) {
    TempFile file("30,120,50,200,70\n");
    std::vector<std::string> lines = {"100", file.name(), "", "N", "Y", "Y"};
    lines.insert(lines.end(), 12, "N");
    const DialogueResult result = runDialogue(lines);
    const auto preparations =
        pagesStartingWith(result.transcript, "Sum of input receipt value is        470 yen");
    ASSERT_EQ(preparations.size(), 1u);
    EXPECT_NE(preparations.front().find("goal value ( 100 yen)?"), std::string::npos);
    bool raisedShown = false;
    for (const std::string& page : transcriptPages(result.transcript)) {
        if (page.rfind("Sum of input receipt value is        270 yen\n", 0) == 0)
            raisedShown = page.find("goal value ( 200 yen)?") != std::string::npos;
    }
    EXPECT_TRUE(raisedShown);
}

}  // namespace
