#include "console/transcript.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace {

struct TranscriptFixture : ::testing::Test {
    std::string out;
    TranscriptDisplay display{[this](std::string_view t) { out.append(t); }};
    void SetUp() override { resetConsole(nullptr, &display); }
    void TearDown() override { resetConsole(nullptr, nullptr); }
};

}  // namespace

TEST_F(TranscriptFixture, ClearWritesThePageUpToItsLastNonBlankRow) {
    locate(3, 5);
    printText("abc   ", PrintEnding::None);
    clearScreen();
    EXPECT_EQ(out, "\n\n    abc\n\f\n");
}

TEST_F(TranscriptFixture, BlankPagesAreNotWritten) {
    clearScreen();
    clearScreen();
    display.finish(console().screen);
    EXPECT_EQ(out, "");
}

TEST_F(TranscriptFixture, ScrolledRowsAreWrittenAtOnceAndKeepTheirPage) {
    for (int i = 1; i <= 26; ++i) {
        printText("line " + std::to_string(i), PrintEnding::Newline);
    }
    EXPECT_EQ(out, "line 1\nline 2\n");
    // Everything left on the screen scrolled off too: only the form feed follows.
    for (int i = 0; i < 25; ++i)
        printText("", PrintEnding::Newline);
    out.clear();
    clearScreen();
    EXPECT_EQ(out, "\f\n");
}

TEST_F(TranscriptFixture, ControlBytesAreWrittenAsQuestionMarks) {
    printText(std::string("a\x1b[2Jb\x7f\x01\xe9", 9), PrintEnding::None);
    display.finish(console().screen);
    EXPECT_EQ(out, "a?[2Jb??\xe9\n\f\n");
}
