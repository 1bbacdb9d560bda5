// Whole runs of the executable with piped answers, as a new user's script would drive it: the
// ways a dialogue must end, and what it must show on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dialogue/executable_run.h"

namespace {

// Returns count lines that each hold the answer.
std::string repeatedLines(const std::string& answer, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += answer + "\n";
    return lines;
}

// Returns count amounts from low to high, one per line, the same for every run.
std::string spreadAmounts(int count, int32_t low, int32_t high) {
    uint32_t seed = 12345;
    std::string text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text += std::to_string(low + static_cast<int32_t>((seed >> 8) % (high - low + 1))) + "\n";
    }
    return text;
}

struct PipedCase {
    const char* name;
    std::map<std::string, std::string> files;  // the receipt files in the run's folder
    std::string input;                         // standard input
    std::string outputDevice;                  // "" for a file that is read back
    int status;
    std::string errors;              // standard error, exactly
    std::vector<std::string> shows;  // pieces of the transcript, in this order
    std::string endsWith;            // how the transcript ends
};

void PrintTo(const PipedCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kContinueAnswered = "\n\nWill you continue (Y..Yes/N..No)?N\n\f\n";

const std::vector<PipedCase> kCases = {
    // After 30 + 70 the rest, 120, 50 and 200, still reaches the goal through the kept-out
    // receipts, but 50 alone can make no bundle: the calculations end there.
    {.name = "KeptOutReceiptsEndTheCalculations",
     .files = {{"r.txt", "30,120,50,200,70\n"}},
     .input = "100\nr.txt\n\nN\nN\n\nN\nN\nN\n",
     .outputDevice = "",
     .status = 0,
     .errors = "",
     .shows = {"Sum is just        100 yen\n",
               "I will calclulate the rest. Please type Enter key\n",
               "Follows are the rest.\n       50\n", "Sum needs        50 yen to a goal value\n",
               "Sum of the rest receipts is        370 yen\n"},
     .endsWith = kContinueAnswered},
    // 300 and 400 reach no goal: they are no bundle, and stay in the list as part of the rest.
    {.name = "ReceiptsThatReachNoGoalStayInTheRest",
     .files = {{"r.txt", "300\n400\n1500\n"}},
     .input = "1000\nr.txt\n\nN\nN\nN\n",
     .outputDevice = "",
     .status = 0,
     .errors = "",
     .shows = {"Follows are receipts over  1000 yen itself.\n     1500\n",
               "Follows are the rest.\n      300      400\n", "Sum of receipts is        700\n",
               "Sum needs       300 yen to a goal value\n",
               "Sum of the rest receipts is       2200 yen\n"},
     .endsWith = kContinueAnswered},
    // A typing error in the name is shown with its reason, and the name is asked again.
    {.name = "MissingFileIsAskedAgain",
     .files = {{"receipts.txt", "30,50,70,40\n"}},
     .input = "100\nrecipts.txt\n\nreceipts.txt\n\nN\nN\nN\n",
     .outputDevice = "",
     .status = 0,
     .errors = "",
     .shows = {"Input a name of receipt file -->? recipts.txt\n"
               "Cannot open \"recipts.txt\": No such file or directory\n"
               "Hit Enter key\n\f\n"
               "Input a name of receipt file -->? receipts.txt\n\n\n  1 :        30\n",
               "Sum is just        100 yen\n"},
     .endsWith = kContinueAnswered},
    // The values are all shown, and then the program ends as for bad data, not as a success.
    {.name = "MoreThan1001ValuesEndWithStatus4",
     .files = {{"many.txt", repeatedLines("7", 1002)}},
     .input = "100\nmany.txt\n\n",
     .outputDevice = "",
     .status = 4,
     .errors = "receipt-bundler: the file holds more than 1001 receipts\n",
     .shows = {"1002 :         7\nAmount of Data= 1002\nNo. of data  = 1002\n"
               "* Error: Data number is out of limit. Plese change until  1001 . *\n"},
     .endsWith = "Hit Enter key\n\f\n"},
    // A transcript that cannot be written is a failure, reported with its reason.
    {.name = "FullDiskEndsWithStatus3",
     .files = {{"receipts.txt", "30,50,70,40\n"}},
     .input = "100\nreceipts.txt\n\nN\nN\nN\n",
     .outputDevice = "/dev/full",
     .status = 3,
     .errors = "receipt-bundler: cannot write the output: No space left on device\n",
     .shows = {},
     .endsWith = ""},
    // A spreadsheet's text file starts with a byte-order mark, which is no part of the amount.
    {.name = "ByteOrderMarkGivesTheFirstAmount",
     .files = {{"receipts.txt",
                "\xEF\xBB\xBF"
                "30\r\n50\r\n70\r\n40\r\n"}},
     .input = "100\nreceipts.txt\n\nN\nN\nN\n",
     .outputDevice = "",
     .status = 0,
     .errors = "",
     .shows =
         {"  1 :        30\n  2 :        50\n  3 :        70\n  4 :        40\nAmount of Data= 4\n",
          "Sum is just        100 yen\n"},
     .endsWith = kContinueAnswered},
    {.name = "ManyReceiptsUpToThreeTimesTheGoal",
     .files = {{"r.txt", spreadAmounts(300, 100, 30000)}},
     .input = "10000\nr.txt\n" + repeatedLines("N", 3000),
     .outputDevice = "",
     .status = 0,
     .errors = "",
     .shows = {"Sum of the rest receipts is"},
     .endsWith = kContinueAnswered},
};

class PipedRuns : public ::testing::TestWithParam<PipedCase> {};

TEST_P(PipedRuns, EndAsTheyShould) {
    const PipedCase& c = GetParam();
    const RunFolder folder(c.files);
    const ExecutableRun run = runExecutable(folder, c.input, c.outputDevice);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.errors);
    size_t at = 0;
    for (const std::string& piece : c.shows) {
        const size_t found = run.output.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "not shown, or not in this order: " << piece;
        at = found + piece.size();
    }
    ASSERT_GE(run.output.size(), c.endsWith.size());
    EXPECT_EQ(run.output.substr(run.output.size() - c.endsWith.size()), c.endsWith);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, PipedRuns, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
