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

// Keeps the rows that scroll off a screen, as a terminal display does.
struct ScrolledRows : ScreenListener {
    std::vector<ScreenRow> rows;
    void rowScrolledOff(const ScreenRow& row) override { rows.push_back(row); }
    void screenCleared(const Screen&) override {}
};

// Returns the row as a terminal of that many columns, showing the screen from column left
// on, holds it.
std::string terminalRow(const ScreenRow& row, int left, int columns) {
    std::string shown(columns, ' ');
    for (int c = 1; c <= columns && left + c - 1 <= kScreenColumns; ++c)
        shown[c - 1] = shownCell(row[left + c - 2]);
    return shown;
}

// A scroll of the screen is a line feed on the terminal's bottom row: the rows move up on the
// terminal as they did on the screen, and the top row goes into its scrollback.
TEST(RenderFrame, AScrollIsALineFeedAtTheBottom) {
    Screen screen;
    ScrolledRows scrolled;
    screen.listener = &scrolled;
    for (int r = 1; r <= kScreenRows; ++r) {
        locate(screen, r, 1);
        printText(screen, "row " + std::to_string(r), PrintEnding::None);
    }
    TerminalView view;
    FakeTerminal terminal(25, 80);
    std::string frame;
    renderFrame(screen, view, frame);
    terminal.feed(frame);

    printText(screen, "", PrintEnding::Newline);
    frame.clear();
    renderFrame(screen, view, frame, scrolled.rows);
    EXPECT_EQ(frame, "\x1b[?25l\x1b[25;1H\n\x1b[25;1H\x1b[?25h");
    terminal.feed(frame);
    EXPECT_EQ(terminal.scrollback, std::vector<std::string>{terminalRow(scrolled.rows[0], 1, 80)});
    expectShows(terminal, screen, 1, 1);
}

// Whatever scrolled off between two frames goes into the scrollback, oldest first and each row
// once, also rows that were never shown (more than a screen of them, or above what a short
// terminal shows) and rows changed after the last frame; then the terminal shows the screen.
TEST(RenderFrame, RowsThatScrollOffGoIntoTheScrollbackInOrder) {
    const std::vector<TerminalSize> sizes = {{25, 80}, {40, 132}, {24, 80}, {10, 30}};
    for (const TerminalSize size : sizes) {
        Screen screen;
        ScrolledRows scrolled;
        screen.listener = &scrolled;
        TerminalView view;
        view.size = size;
        FakeTerminal terminal(size.rows, size.columns);
        std::vector<std::string> expected;
        const auto drawFrame = [&] {
            for (const ScreenRow& row : scrolled.rows)
                expected.push_back(terminalRow(row, view.left, size.columns));
            std::string frame;
            renderFrame(screen, view, frame, scrolled.rows);
            scrolled.rows.clear();
            terminal.feed(frame);
        };
        for (int line = 1; line <= 100; ++line) {
            printText(screen, "line " + std::to_string(line), PrintEnding::Newline);
            if (line == 30) {
                locate(screen, 1, 1);
                printText(screen, "changed", PrintEnding::None);
                locate(screen, kScreenRows, 1);
            }
            // Frames after 3, 10, 14, 50 (three screens at once) and 100 lines.
            if (line == 3 || line == 10 || line == 14 || line == 50 || line == 100) drawFrame();
        }
        const std::string name = std::to_string(size.rows) + "x" + std::to_string(size.columns);
        EXPECT_EQ(terminal.scrollback.size(), 76u) << name;
        EXPECT_EQ(terminal.scrollback, expected) << name;
        EXPECT_EQ(terminal.scrollback[6].substr(0, 7), "changed") << name;
        expectShows(terminal, screen, view.top, view.left);
    }
}

// After any sequence of changes, the terminal shows exactly the screen and its scrollback holds
// every row that scrolled off: the diff never loses a cell, whatever joins, erases, scrolls and
// view moves it chose.
TEST(RenderFrame, KeepsTheTerminalEqualToTheScreenThroughRandomChanges) {
    const std::vector<TerminalSize> sizes = {{25, 80}, {24, 80}, {40, 132}, {10, 30}};
    for (const TerminalSize size : sizes) {
        std::mt19937 random(2024);
        Screen screen;
        ScrolledRows scrolled;
        screen.listener = &scrolled;
        TerminalView view;
        view.size = size;
        FakeTerminal terminal(size.rows, size.columns);
        std::vector<std::string> expected;
        for (int step = 0; step < 400; ++step) {
            makeRandomChange(screen, random, 0, 256);
            for (const ScreenRow& row : scrolled.rows)
                expected.push_back(terminalRow(row, view.left, size.columns));
            std::string frame;
            renderFrame(screen, view, frame, scrolled.rows);
            scrolled.rows.clear();
            terminal.feed(frame);
            ASSERT_NO_FATAL_FAILURE(expectShows(terminal, screen, view.top, view.left))
                << size.rows << "x" << size.columns << " step " << step;
            ASSERT_EQ(terminal.scrollback, expected)
                << size.rows << "x" << size.columns << " step " << step;
        }
        EXPECT_GT(expected.size(), 10u) << "the changes scroll the screen";
    }
}

}  // namespace
