#include "console/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/fake_terminal.h"
#include "console/random_changes.h"

namespace {

TEST(RenderFrame, FirstFrameErasesTheTerminalAndDrawsTheScreen) {
    Screen screen;
    printText(screen, "Input Minimum Goal Line (=ref)? ", PrintEnding::None);
    locate(screen, 25, 78);
    printText(screen, "end", PrintEnding::None);  // a wrap held in the bottom-right cell
    TerminalView view;
    view.size = {30, 100};
    std::string frame;
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame.find("\x1b[H\x1b[2J"), frame.find("\x1b[?25l") + 6);
    FakeTerminal terminal(30, 100);
    terminal.cells[27] = std::string(100, '#');  // old content beyond the screen is erased
    terminal.feed(frame);
    expectShows(terminal, screen, 1, 1);
}

TEST(RenderFrame, AOneCellChangeWritesOnlyThatCell) {
    Screen screen;
    printText(screen, "Amount of Data= 4", PrintEnding::Newline);
    TerminalView view;
    std::string frame;
    renderFrame(screen, view, frame);

    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame, "") << "nothing changed, nothing is sent";

    screen.cells[0][16] = '5';
    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame, "\x1b[?25l\x1b[1;17H5\x1b[2;1H\x1b[?25h");

    locate(screen, 10, 20);
    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame, "\x1b[10;20H");
}

TEST(RenderFrame, BlankingTheEndOfARowErasesTheLine) {
    Screen screen;
    printText(screen, "Hit Enter key", PrintEnding::None);
    TerminalView view;
    std::string frame;
    renderFrame(screen, view, frame);
    locate(screen, 1, 5);
    printText(screen, spaces(76), PrintEnding::None);
    locate(screen, 1, 5);
    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame, "\x1b[?25l\x1b[1;5H\x1b[K\x1b[1;5H\x1b[?25h");
}

TEST(RenderFrame, ControlAndEightBitBytesAreShownAsQuestionMarks) {
    Screen screen;
    printText(screen,
              "a\x1b[2Jb\x07\x9b"
              "c\xff\x7f",
              PrintEnding::None);
    TerminalView view;
    std::string frame;
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame.find('\x07'), std::string::npos);
    EXPECT_EQ(frame.find('\x9b'), std::string::npos);
    EXPECT_EQ(frame.find('\xff'), std::string::npos);
    EXPECT_EQ(frame.find('\x7f'), std::string::npos);
    FakeTerminal terminal(25, 80);
    terminal.feed(frame);
    EXPECT_EQ(terminal.cells[0].substr(0, 11), "a?[2Jb??c??");
}

TEST(RenderFrame, ASmallerTerminalShowsThePartThatHoldsTheCursor) {
    Screen screen;
    for (int r = 1; r <= kScreenRows; ++r) {
        locate(screen, r, 1);
        printText(screen, "row " + std::to_string(r), PrintEnding::None);
    }
    TerminalView view;
    view.size = {24, 80};
    FakeTerminal terminal(24, 80);
    std::string frame;
    renderFrame(screen, view, frame);  // the cursor is on row 25
    terminal.feed(frame);
    EXPECT_EQ(view.top, 2);
    expectShows(terminal, screen, 2, 1);

    locate(screen, 1, 5);
    frame.clear();
    renderFrame(screen, view, frame);
    terminal.feed(frame);
    EXPECT_EQ(view.top, 1);
    expectShows(terminal, screen, 1, 1);

    locate(screen, 12, 70);  // inside the shown rows: the view stays
    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(view.top, 1);
    EXPECT_EQ(frame, "\x1b[12;70H");
}

TEST(RenderFrame, ANarrowTerminalShowsTheColumnsThatHoldTheCursor) {
    Screen screen;
    printText(screen, std::string(75, '-') + "abcd", PrintEnding::None);
    TerminalView view;
    view.size = {25, 60};
    FakeTerminal terminal(25, 60);
    std::string frame;
    renderFrame(screen, view, frame);
    terminal.feed(frame);
    EXPECT_EQ(view.left, 21);
    expectShows(terminal, screen, 1, 21);
}

// After any sequence of changes, the terminal shows exactly the screen: the diff never loses
// a cell, whatever joins, erases and view moves it chose.
TEST(RenderFrame, KeepsTheTerminalEqualToTheScreenThroughRandomChanges) {
    const std::vector<TerminalSize> sizes = {{25, 80}, {24, 80}, {40, 132}, {10, 30}};
    for (const TerminalSize size : sizes) {
        std::mt19937 random(2024);
        Screen screen;
        TerminalView view;
        view.size = size;
        FakeTerminal terminal(size.rows, size.columns);
        for (int step = 0; step < 400; ++step) {
            makeRandomChange(screen, random, 0, 256);
            std::string frame;
            renderFrame(screen, view, frame);
            terminal.feed(frame);
            ASSERT_NO_FATAL_FAILURE(expectShows(terminal, screen, view.top, view.left))
                << size.rows << "x" << size.columns << " step " << step;
        }
    }
}

}  // namespace
