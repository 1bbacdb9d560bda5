#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dialogue.h"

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

// The pages of a first calculation with a refund, from the sorting message to the report.
struct RefundDialogue {
    const char* name;
    const char* goal;
    const char* receipts;
    std::string sorting;   // the sorting message above the opening message
    std::string progress;  // the progress screen as the search leaves it
    std::string report;    // the report page up to the times
};

std::string sortingPage(const std::string& sorting, const std::string& opening) {
    return sorting + "\n" + std::string(10, '\n') + std::string(30, ' ') + opening + "\n";
}

std::string reportPage(const std::string& inputs, const std::string& goal,
                       const std::string& chosen, const std::string& rest,
                       const std::string& sumLine, const std::string& restSum) {
    const std::string rule(77, '-');
    return "Follows are input receipts value\n" + inputs + "\n" + rule +
           "\nFollows are receipts over  " + goal + " yen itself.\n\n" + rule +
           "\nFollows are minimum combination of receipts' values that is more than equal goal\n"
           " value.\n" +
           chosen + "\n" + rule + "\nFollows are the rest.\n" + rest + "\n" + rule + "\n" +
           sumLine + "\nSum of the rest receipts is " + restSum + " yen\n" +
           "Calculation time start= 12:34:56 , end= 12:34:56 .\n";
}

TEST(RefundSearch, ShowsTheLeastTotalAsTheOneRecord) {
    const std::string addOpening = "Calculating is in progress. Wait a moment";
    const std::string delOpening = "Calculating is in progress. Wait a moment.";
    const std::vector<RefundDialogue> runs = {
        // Sorted: -10 40 70 80 190 240; the combination skips the 80 between its members.
        {"Add", "287", "40,190,80,-10,240,70\n", sortingPage("Sorting is in progress.", addOpening),
         "Calculating is in progress.\n"
         "Target = 6 / Goal =  287yen (Add method)\n"
         "I = 1\n"
         "Temp Min.: 290\n"
         "00100\n",
         reportPage("       40      190       80      -10      240       70", "287",
                    "       40      190      -10       70", "       80      240",
                    "Sum of receipts is        290", "       320")},
        // Sorted: -120 90 150 170 250 290; what is taken away skips 150 and 170.
        {"del, something taken away", "604", "-120,290,170,90,250,150\n",
         sortingPage("Sorting is in progress", delOpening),
         "Calculating is in progress\n"
         "Target = 6 / Goal =  604yen (del method)\n"
         "I = 1\n"
         "Temp Min.: 6\n"
         "01100\n",
         reportPage("     -120      290      170       90      250      150", "604",
                    "      290      170      150", "     -120       90      250",
                    "Sum of receipts is        610", "       220")},
        // Nothing is taken away: row 3 shows n, and nothing is recorded.
        {"del, every candidate kept", "5000", "3480,2980,-1200\n",
         sortingPage("Sorting is in progress", delOpening),
         "Calculating is in progress\n"
         "Target = 3 / Goal =  5000yen (del method)\n"
         "I = 3\n",
         reportPage("     3480     2980    -1200", "5000", "     3480     2980    -1200", "",
                    "Sum of receipts is       5260", "         0")},
        // Sorted: -10 30 40 40 40 (receipts 2, 5, 3, 4, 1); receipts 4 and 5 are taken away.
        {"exact hit", "70", "40,-10,40,40,30\n", sortingPage("Sorting is in progress", delOpening),
         "Calculating is in progress\n"
         "Target = 5 / Goal =  70yen (del method)\n"
         "I = 2\n"
         "Temp Min.: 0\n"
         "0100\n",
         reportPage("       40      -10       40       40       30", "70",
                    "       40      -10       40", "       40       30",
                    "Sum is just         70 yen", "        70")},
    };
    for (const RefundDialogue& run : runs) {
        SCOPED_TRACE(run.name);
        TempFile file(run.receipts);
        std::vector<std::string> lines = {run.goal, file.name(), "", "N", "N"};
        lines.insert(lines.end(), 12, "N");
        const DialogueResult result = runDialogue(lines);
        const std::vector<std::string> pages = transcriptPages(result.transcript);
        const auto sorting = std::find(pages.begin(), pages.end(), run.sorting);
        ASSERT_NE(sorting, pages.end()) << result.transcript;
        ASSERT_LT(sorting + 2, pages.end());
        EXPECT_EQ(*(sorting + 1), run.progress);
        EXPECT_EQ((sorting + 2)->substr(0, run.report.size()), run.report);
    }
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
