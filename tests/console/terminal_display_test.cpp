/*
 * Checks when a TerminalDisplay sends output and what that output does to a terminal. The display
 * gets a function that writes bytes and one that reports the terminal size, and optionally an
 * events object; here these append to a string, return a settable size and record calls. A test
 * changes the Screen or the size, calls beforeWait, duringWork or finish, and then compares the
 * bytes directly or feeds them to a FakeTerminal and looks at the result. Tests clear the sent
 * string between frames, so that what remains belongs to the next frame alone.
 */
#include "console/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "console/fake_terminal.h"

namespace {

struct Recorded {
    std::string sent;
    // Read again at each size query, so a test resizes the terminal by assigning here.
    TerminalSize size;
};

// Both functions hold a reference to recorded, which must therefore outlive the returned display.
TerminalDisplay recordingDisplay(Recorded& recorded) {
    return TerminalDisplay([&recorded](std::string_view text) { recorded.sent.append(text); },
                           [&recorded] { return recorded.size; });
}

TEST(TerminalDisplay, AsksASmallerTerminalToGrowOnce) {
    Recorded recorded{"", {24, 80}};
    TerminalDisplay display = recordingDisplay(recorded);
    Screen screen;
    display.screenSizeSet(screen);
    // The size still reads 24 rows, yet the request is not sent a second time.
    display.screenSizeSet(screen);
    EXPECT_EQ(recorded.sent, "\x1b[8;25;80t");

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
    EXPECT_EQ(terminal.row, 26);
    EXPECT_EQ(terminal.column, 1);
    EXPECT_TRUE(terminal.cursorVisible);
    // The first frame starts with the 6-byte cursor hide and the 3-byte home, so its erase begins
    // at byte 9. Searching from byte 10 finds just a further one.
    EXPECT_EQ(recorded.sent.find("\x1b[2J", 10), std::string::npos) << "only one erase";
}

TEST(TerminalDisplay, DrawsBeforeEveryWait) {
    Recorded recorded{"", {25, 80}};
    TerminalDisplay display = recordingDisplay(recorded);
    Screen screen;
    display.beforeWait(screen);
    printText(screen, "x", PrintEnding::None);
    recorded.sent.clear();
    display.beforeWait(screen);
    // Hide the cursor, write the changed cell, put the cursor after it, show it again: the
    // unchanged rest of the screen is not sent.
    EXPECT_EQ(recorded.sent, "\x1b[?25l\x1b[1;1Hx\x1b[1;2H\x1b[?25h");
}

// The rows that scroll off between two frames reach the terminal's scrollback with the next
// frame, in order, however many they are, up to the latest kScrollbackRowsKept; the screen
// then shows as it would without them.
TEST(TerminalDisplay, PutsTheRowsThatScrolledOffIntoTheScrollback) {
    const size_t kept = TerminalDisplay::kScrollbackRowsKept;
    const struct {
        const char* name;
        size_t lines;     // lines printed between the first frame and the next
        size_t scrolled;  // rows that reach the scrollback
    } cases[] = {
        {"a few", 30, 30 - (kScreenRows - 1)},
        {"more than are kept", 2 * kept + kept / 2, kept},
    };
    for (const auto& c : cases) {
        Recorded recorded{"", {25, 80}};
        TerminalDisplay display = recordingDisplay(recorded);
        Screen screen;
        // The display listens to the screen itself; this is how it learns of the rows that scroll
        // off between frames.
        screen.listener = &display;
        display.beforeWait(screen);
        for (size_t line = 1; line <= c.lines; ++line)
            printText(screen, std::to_string(line), PrintEnding::Newline);
        display.beforeWait(screen);
        FakeTerminal terminal(25, 80);
        terminal.feed(recorded.sent);
        // Must be fatal: front and back below need a scrollback that is not empty.
        ASSERT_EQ(terminal.scrollback.size(), c.scrolled) << c.name;
        // Number of the newest line that scrolled off. With 30 lines it is 6, and the oldest kept
        // one is 6 - 6 + 1 = 1.
        const size_t last = c.lines - (kScreenRows - 1);
        const auto trimmed = [](std::string row) {
            // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is
            // erased.
            return row.erase(row.find_last_not_of(' ') + 1);
        };
        EXPECT_EQ(trimmed(terminal.scrollback.front()), std::to_string(last - c.scrolled + 1))
            << c.name;
        EXPECT_EQ(trimmed(terminal.scrollback.back()), std::to_string(last)) << c.name;
        expectShows(terminal, screen, 1, 1);

        recorded.sent.clear();
        display.beforeWait(screen);
        EXPECT_EQ(recorded.sent, "") << c.name << ": the rows went once";
    }
}

// Events as a platform's guard would give them.
struct FakeEvents : TerminalEvents {
    int redrawRequests = 0;      // requests not yet taken
    std::vector<int> shownRows;  // every value the display reported, in order
    bool takeRedrawRequest() override {
        if (redrawRequests == 0) return false;
        --redrawRequests;
        return true;
    }
    void noteShownRows(int rows) override { shownRows.push_back(rows); }
};

// Member order matters: recorded and events come before the display that refers to them, so they
// are built first and destroyed last.
struct DisplayWithEvents : ::testing::Test {
    Recorded recorded{"", {25, 80}};
    FakeEvents events;
    TerminalDisplay display{[this](std::string_view text) { recorded.sent.append(text); },
                            [this] { return recorded.size; }, &events};
    Screen screen;

    // Draws a first frame and forgets what it sent.
    void SetUp() override {
        printText(screen, "Input Minimum Goal Line (=ref)? ", PrintEnding::None);
        display.beforeWait(screen);
        recorded.sent.clear();
    }
    // An erase of the whole terminal marks a full redraw; a frame that sends just the differences
    // has none.
    bool erased() const { return recorded.sent.find("\x1b[2J") != std::string::npos; }
};

TEST_F(DisplayWithEvents, ARedrawRequestDrawsInFullOnce) {
    events.redrawRequests = 1;
    display.duringWork(screen);
    EXPECT_TRUE(erased()) << "no full redraw: " << recorded.sent;
    // This terminal starts blank and never saw the first frame, so the redraw has to carry the
    // whole screen by itself.
    FakeTerminal terminal(25, 80);
    terminal.feed(recorded.sent);
    expectShows(terminal, screen, 1, 1);

    recorded.sent.clear();
    display.duringWork(screen);
    display.beforeWait(screen);
    EXPECT_EQ(recorded.sent, "") << "drawn again with nothing new";
}

// A console may be resized without any event: the size asked before a frame decides.
TEST_F(DisplayWithEvents, ASizeChangedWithoutAnEventDrawsInFullAtTheNextFrame) {
    // Each size differs from the one before, starting from the fixture's 25 by 80, so each must
    // cause a full redraw.
    const std::vector<TerminalSize> sizes = {{24, 80}, {40, 120}, {25, 80}};
    for (const TerminalSize size : sizes) {
        recorded.size = size;
        recorded.sent.clear();
        display.beforeWait(screen);
        EXPECT_TRUE(erased()) << size.rows << "x" << size.columns;
        FakeTerminal terminal(size.rows, size.columns);
        terminal.feed(recorded.sent);
        expectShows(terminal, screen, display.view.top, display.view.left);
    }
    recorded.sent.clear();
    display.beforeWait(screen);
    EXPECT_EQ(recorded.sent, "") << "the same size drew again";
}

TEST_F(DisplayWithEvents, TellsTheWayOutTheShownRowsAndNoneAfterTheEnd) {
    recorded.size = {20, 80};
    printText(screen, "x", PrintEnding::None);
    display.beforeWait(screen);
    recorded.size = {30, 100};
    display.finish(screen);
    // 25 from the first frame in SetUp, 20 on the short terminal, 25 again because a 30-row
    // terminal still shows just the screen's 25 rows, and 0 once finish is done.
    const std::vector<int> expected = {25, 20, 25, 0};
    EXPECT_EQ(events.shownRows, expected);
}

TEST_F(DisplayWithEvents, AFailedWriteReachesTheCaller) {
    TerminalDisplay failing(
        [](std::string_view) {
            throw std::system_error(std::make_error_code(std::errc::no_space_on_device));
        },
        [] { return TerminalSize{}; }, &events);
    EXPECT_THROW(failing.beforeWait(screen), std::system_error);
    // The earlier failed write does not silence the display: finish writes again and passes on the
    // new error.
    EXPECT_THROW(failing.finish(screen), std::system_error);
}

}  // namespace
