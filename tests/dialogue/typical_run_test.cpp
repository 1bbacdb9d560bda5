#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"

namespace {

const std::string kRule(77, '-');

// The whole transcript of the typical run: goal 100, receipts 30, 50, 70 and 40, no
// corrections, no multiple of the goal, no new goal.
std::string typicalTranscript(const std::string& fileName) {
    return "Input Minimum Goal Line (=ref)? 100\n"
           "\f\n"
           "Input a name of receipt file -->? " +
           fileName +
           "\n"
           "\n"
           "\n"
           "  1 :        30\n"
           "  2 :        50\n"
           "  3 :        70\n"
           "  4 :        40\n"
           "Amount of Data= 4\n"
           "No. of data  = 4\n"
           "Hit Enter key\n"
           "\f\n"
           "<< Calclution of receipt (untill 80 sheets)>>\n" +
           std::string(39, ' ') +
           "Do you want to correct these? (Y..Yes/N..\n"
           "No)N\n"
           "  1 :        30\n"
           "  2 :        50\n"
           "  3 :        70\n"
           "  4 :        40\n"
           "\f\n"
           "Sum of input receipt value is        190 yen\n"
           "Do you set calculation goal to multiple of goal value ( 100 yen)?\n"
           "\n"
           "Y..Yes / N..NoN\n"
           "\f\n"
           "Sorting is in progress\n" +
           std::string(10, '\n') + std::string(30, ' ') +
           "Calculating is in progress. Wait a moment.\n"
           "\f\n"
           "Calculating is in progress\n"
           "Target = 4 / Goal =  100yen (del method)\n"
           "I = 2\n"
           "Temp Min.: 0\n"
           "000\n"
           "\f\n"
           "Follows are input receipts value\n"
           "       30       50       70       40\n" +
           kRule +
           "\n"
           "Follows are receipts over  100 yen itself.\n"
           "\n" +
           kRule +
           "\n"
           "Follows are minimum combination of receipts' values that is more than equal goal\n"
           " value.\n"
           "       30       70\n" +
           kRule +
           "\n"
           "Follows are the rest.\n"
           "       50       40\n" +
           kRule +
           "\n"
           "Sum is just        100 yen\n"
           "Sum of the rest receipts is         90 yen\n"
           "Calculation time start= 12:34:56 , end= 12:34:56 .\n"
           "\n"
           "Will you continue (Y..Yes/N..No)?N\n"
           "\f\n";
}

}  // namespace

TEST(TypicalRun, GivesTheWholeTranscript) {
    TempFile file("30,50,70,40\n");
    const DialogueResult run = runDialogue({"100", file.name(), "", "N", "N", "N"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.transcript, typicalTranscript(file.name()));
}

TEST(TypicalRun, InputCutShortEndsWithStatusOne) {
    TempFile file("30,50,70,40\n");
    const std::vector<std::string> script = {"100", file.name(), "", "N", "N", "N"};
    for (size_t lines = 0; lines < script.size(); ++lines) {
        const DialogueResult run =
            runDialogue(std::vector<std::string>(script.begin(), script.begin() + lines));
        EXPECT_EQ(run.status, 1) << lines << " lines";
        // The screen at the end is written like at any other end.
        EXPECT_EQ(run.transcript.substr(run.transcript.size() - 2), "\f\n") << lines << " lines";
    }
}

TEST(TypicalRun, GoalBelowOneIsAskedAgain) {
    TempFile file("30,50,70,40\n");
    const DialogueResult run =
        runDialogue({"0", "-5", "", "abc", "100", file.name(), "", "N", "N", "N"});
    EXPECT_EQ(run.status, 0);
    const auto pages = transcriptPages(run.transcript);
    ASSERT_GE(pages.size(), 5u);
    EXPECT_EQ(pages[0], "Input Minimum Goal Line (=ref)? 0\n");
    EXPECT_EQ(pages[1], "Input Minimum Goal Line (=ref)? -5\n");
    EXPECT_EQ(pages[2], "Input Minimum Goal Line (=ref)?\n");
    EXPECT_EQ(pages[3], "Input Minimum Goal Line (=ref)? abc\n");
    EXPECT_EQ(pages[4], "Input Minimum Goal Line (=ref)? 100\n");
}

// The goal is read by the token rules, like a field of the receipt file.
TEST(TypicalRun, GoalIsTheNumberAtTheStartOfTheAnswer) {
    const struct {
        const char* typed;
        const char* question;
    } cases[] = {
        {"1,000", "Do you set calculation goal to multiple of goal value ( 1 yen)?"},
        {"12.5", "Do you set calculation goal to multiple of goal value ( 12 yen)?"},
        {" 40yen", "Do you set calculation goal to multiple of goal value ( 40 yen)?"},
    };
    TempFile file("30,50,70,40\n");
    for (const auto& c : cases) {
        const DialogueResult run = runDialogue({c.typed, file.name(), "", "N", "N", "N"});
        EXPECT_EQ(run.status, 0) << c.typed;
        EXPECT_NE(run.transcript.find(std::string(c.question) + "\n"), std::string::npos)
            << c.typed;
    }
}
