#include <gtest/gtest.h>

#include "dialogue/dialogue.h"

TEST(TypicalRun, LoadsTheFileAndEndsOnNo) {
    TempFile file("30,50,70,40\n");
    const DialogueResult run = runDialogue({"100", file.name(), "", "N", "N", "N"});
    EXPECT_EQ(run.status, 0);
    const auto pages = transcriptPages(run.transcript);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0], "Input Minimum Goal Line (=ref)? 100\n");
}

TEST(TypicalRun, EndOfInputEndsWithStatusOne) {
    const DialogueResult run = runDialogue({"100"});
    EXPECT_EQ(run.status, 1);
}
