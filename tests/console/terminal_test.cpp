/*
 * Checks the bytes that renderFrame produces to bring a terminal in line with a Screen, and the
 * TerminalDisplay that sends such frames. The TerminalView passed to each call carries what the
 * terminal already shows, its size and which part of the screen is visible, so a view and a
 * FakeTerminal must go through the same frames together. Some tests compare exact bytes, to show
 * that no more than needed is sent; others feed the frame to the FakeTerminal, and expectShows
 * compares its cells and cursor with the screen.
 */
#include "console/terminal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A terminal that understands exactly the sequences the renderer may send, and fails the test
// on any other byte, on an unknown sequence, and on a write past the right edge (which a real
// terminal would wrap).
struct FakeTerminal {
    int rows;
    int columns;
    // Indexed from 0, while row and column below count from 1 as in the escape sequences.
    std::vector<std::string> cells;
    int row = 1;
    int column = 1;
    bool cursorVisible = true;
    int resizeRequests = 0;

    FakeTerminal(int r, int c) : rows(r), columns(c), cells(r, std::string(c, ' ')) {}

    // A failed ASSERT here or in sequence returns from that function alone; the test that called
    // feed goes on.
    void feed(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char b = bytes[i];
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                // Parameters start after the two bytes ESC and '[' and run up to a final byte from
                // 0x40 to 0x7e. In ESC[1;17H they are "1;17" and the final byte is 'H'.
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
                    ++end;
                ASSERT_LT(end, bytes.size());
                sequence(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
                // The loop's own increment then steps past the final byte.
                i = end;
            } else if (b == '\r') {
                column = 1;
            } else if (b == '\n') {
                // On the bottom row the cursor stays put and nothing scrolls.
                row = std::min(row + 1, rows);
            } else {
                ASSERT_TRUE(b >= 32 && b <= 126) << "byte " << int(b);
                // After the last cell of a row is written, column is columns + 1. That is accepted
                // until another character follows without a cursor move.
                ASSERT_LE(column, columns) << "wrote past the right edge";
                cells[row - 1][column - 1] = static_cast<char>(b);
                ++column;
            }
        }
    }

    void sequence(const std::string& parameters, char final) {
        if (final == 'H') {
            int r = 1, c = 1;
            // A bare ESC[H goes to the top-left corner; otherwise both numbers have to be there.
            if (!parameters.empty()) {
                ASSERT_EQ(std::sscanf(parameters.c_str(), "%d;%d", &r, &c), 2);
            }
            row = std::clamp(r, 1, rows);
            column = std::clamp(c, 1, columns);
        } else if (final == 'K' && parameters.empty()) {
            // Erases from the cursor to the right edge and leaves the cursor where it is.
            for (int c = column; c <= columns; ++c)
                cells[row - 1][c - 1] = ' ';
        } else if (final == 'J' && parameters == "2") {
            for (auto& r : cells)
                r.assign(columns, ' ');
        } else if ((final == 'l' || final == 'h') && parameters == "?25") {
            cursorVisible = final == 'h';
        } else if (final == 't' && parameters == "8;25;80") {
            // Counts the request but keeps the size, as a terminal may ignore it.
            ++resizeRequests;
        } else {
            FAIL() << "unexpected sequence " << parameters << final;
        }
    }
};

// Expects the fake terminal to show the screen rows from top on, as the renderer draws them.
void expectShows(const FakeTerminal& terminal, const Screen& screen, int top, int left) {
    for (int r = 1; r <= terminal.rows; ++r) {
        std::string wanted(terminal.columns, ' ');
        for (int c = 1; c <= terminal.columns; ++c) {
            // Screen cell that belongs at this terminal cell: with top 2, terminal row 24 shows
            // screen row 25.
            const int sr = top + r - 1, sc = left + c - 1;
            // Terminal cells beyond the screen must be blank, such as columns 81 to 100 of a
            // 100-column terminal.
            if (sr <= kScreenRows && sc <= kScreenColumns)
                wanted[c - 1] = shownCell(screen.at(sr, sc));
        }
        ASSERT_EQ(terminal.cells[r - 1], wanted) << "terminal row " << r;
    }
    EXPECT_EQ(terminal.row, screen.row - top + 1);
    // With a wrap held in column 80 the terminal cursor must be in column 80 too, so a frame that
    // has just written that cell has to move the cursor back.
    EXPECT_EQ(terminal.column, screen.column - left + 1);
    EXPECT_TRUE(terminal.cursorVisible);
}

TEST(RenderFrame, FirstFrameErasesTheTerminalAndDrawsTheScreen) {
    Screen screen;
    printText(screen, "Input Minimum Goal Line (=ref)? ", PrintEnding::None);
    locate(screen, 25, 78);
    printText(screen, "end", PrintEnding::None);  // a wrap held in the bottom-right cell
    TerminalView view;
    view.size = {30, 100};
    std::string frame;
    renderFrame(screen, view, frame);
    // The cursor hide is 6 bytes long, so home and erase must follow it directly. If neither text
    // were found, npos would be compared with 5 and the test would fail.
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

    // Row 1, column 17, the digit 4. The change goes straight into the cells, so the cursor stays
    // at row 2, column 1, where the frame has to return it.
    screen.cells[0][16] = '5';
    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame, "\x1b[?25l\x1b[1;17H5\x1b[2;1H\x1b[?25h");

    locate(screen, 10, 20);
    frame.clear();
    renderFrame(screen, view, frame);
    // A move of the cursor alone needs no hiding and showing around it.
    EXPECT_EQ(frame, "\x1b[10;20H");
}

TEST(RenderFrame, BlankingTheEndOfARowErasesTheLine) {
    Screen screen;
    printText(screen, "Hit Enter key", PrintEnding::None);
    TerminalView view;
    std::string frame;
    renderFrame(screen, view, frame);
    locate(screen, 1, 5);
    // 76 blanks fill columns 5 to 80. Nine of them replace text, and one erase to the end of the
    // line stands for them all.
    printText(screen, spaces(76), PrintEnding::None);
    locate(screen, 1, 5);
    frame.clear();
    renderFrame(screen, view, frame);
    EXPECT_EQ(frame, "\x1b[?25l\x1b[1;5H\x1b[K\x1b[1;5H\x1b[?25h");
}

TEST(RenderFrame, ControlAndEightBitBytesAreShownAsQuestionMarks) {
    Screen screen;
    // The literal is split after \x9b because the letter c is a hex digit and would become part of
    // the escape.
    printText(screen,
              "a\x1b[2Jb\x07\x9b"
              "c\xff\x7f",
              PrintEnding::None);
    TerminalView view;
    std::string frame;
    renderFrame(screen, view, frame);
    // ESC is not searched for, since the frame's own sequences contain it. The cells checked below
    // show that the ESC in the text became '?' and its "[2J" plain characters.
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
    // The view moves just far enough to show the cursor: 25 - 24 + 1 = 2.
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
    // The 79 characters leave the cursor in column 80, and 80 - 60 + 1 = 21.
    EXPECT_EQ(view.left, 21);
    expectShows(terminal, screen, 1, 21);
}

// After any sequence of changes, the terminal shows exactly the screen: the diff never loses
// a cell, whatever joins, erases and view moves it chose.
TEST(RenderFrame, KeepsTheTerminalEqualToTheScreenThroughRandomChanges) {
    const std::vector<TerminalSize> sizes = {{25, 80}, {24, 80}, {40, 132}, {10, 30}};
    for (const TerminalSize size : sizes) {
        // The fixed seed makes a failure repeatable, and seeding anew gives each size the same
        // changes.
        std::mt19937 random(2024);
        Screen screen;
        TerminalView view;
        view.size = size;
        FakeTerminal terminal(size.rows, size.columns);
        for (int step = 0; step < 400; ++step) {
            // Out of ten values, one clears, three move the cursor and six print.
            const int action = random() % 10;
            if (action == 0) {
                clearScreen(screen);
            } else if (action < 4) {
                locate(screen, 1 + random() % kScreenRows, 1 + random() % kScreenColumns);
            } else {
                // Lengths run from 0 to 89, so prints can be empty or longer than a row. About a
                // third of the characters are blanks, and the others may be any byte, control
                // bytes included.
                std::string text(random() % 90, ' ');
                for (char& c : text)
                    c = random() % 3 == 0 ? ' ' : static_cast<char>(random() % 256);
                printText(screen, text, random() % 2 ? PrintEnding::Newline : PrintEnding::None);
            }
            std::string frame;
            renderFrame(screen, view, frame);
            terminal.feed(frame);
            // A fatal failure inside expectShows ends just that function; this wrapper stops the
            // test at the first step that differs.
            ASSERT_NO_FATAL_FAILURE(expectShows(terminal, screen, view.top, view.left))
                << size.rows << "x" << size.columns << " step " << step;
        }
    }
}

// Stands in for the terminal behind a display: sent collects the output, and size is what the
// display is told.
struct Recorded {
    std::string sent;
    TerminalSize size;
};

// The display keeps references into recorded, so recorded has to live longer.
TerminalDisplay recordingDisplay(Recorded& recorded) {
    return TerminalDisplay([&recorded](std::string_view text) { recorded.sent.append(text); },
                           [&recorded] { return recorded.size; });
}

TEST(TerminalDisplay, AsksASmallerTerminalToGrowOnce) {
    Recorded recorded{"", {24, 80}};
    TerminalDisplay display = recordingDisplay(recorded);
    Screen screen;
    display.screenSizeSet(screen);
    display.screenSizeSet(screen);
    EXPECT_EQ(recorded.sent, "\x1b[8;25;80t");

    // A terminal with room for 25 by 80 is not asked to change.
    Recorded large{"", {50, 200}};
    TerminalDisplay fits = recordingDisplay(large);
    fits.screenSizeSet(screen);
    EXPECT_EQ(large.sent, "");
}

TEST(TerminalDisplay, FinishLeavesTheLastScreenAndPutsTheCursorBelowIt) {
    Recorded recorded{"", {30, 80}};
    TerminalDisplay display = recordingDisplay(recorded);
    Screen screen;
    printText(screen, "Will you continue (Y..Yes/N..No)?", PrintEnding::None);
    display.finish(screen);
    FakeTerminal terminal(30, 80);
    terminal.feed(recorded.sent);
    EXPECT_EQ(terminal.cells[0].substr(0, 33), "Will you continue (Y..Yes/N..No)?");
    // The row just below the 25 screen rows, which a 30-row terminal has.
    EXPECT_EQ(terminal.row, 26);
    EXPECT_EQ(terminal.column, 1);
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(recorded.sent.find("\x1b[2J", 10), std::string::npos) << "only one erase";
}

TEST(TerminalDisplay, DrawsBeforeEveryWait) {
    Recorded recorded{"", {25, 80}};
    TerminalDisplay display = recordingDisplay(recorded);
    Screen screen;
    display.beforeWait(screen);
    printText(screen, "x", PrintEnding::None);
    // Drops the first full frame, so the comparison sees the second one alone.
    recorded.sent.clear();
    display.beforeWait(screen);
    EXPECT_EQ(recorded.sent, "\x1b[?25l\x1b[1;1Hx\x1b[1;2H\x1b[?25h");
}

}  // namespace
