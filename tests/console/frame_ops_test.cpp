#include "console/frame_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/random_changes.h"
#include "console/renderer.h"

namespace {

using Kind = FrameOp::Kind;

// An operation as the tests spell it.
std::string describe(const FrameOp& op) {
    switch (op.kind) {
        case Kind::Text:
            return "text:" + std::string(op.text);
        case Kind::MoveTo:
            return "move:" + std::to_string(op.row) + "," + std::to_string(op.column);
        case Kind::EraseLine:
            return "erase line";
        case Kind::EraseDisplay:
            return "erase display";
        case Kind::CarriageReturn:
            return "CR";
        case Kind::LineFeed:
            return "LF";
        case Kind::Ignored:
            return "ignored";
    }
    return "?";
}

std::vector<std::string> described(std::string_view frame) {
    std::vector<std::string> out;
    for (const FrameOp& op : parseFrame(frame))
        out.push_back(describe(op));
    return out;
}

struct ParseCase {
    const char* name;
    std::string frame;
    std::vector<std::string> ops;
};

TEST(ParseFrame, TakesTheRenderersSequencesApart) {
    const std::vector<ParseCase> cases = {
        {"empty", "", {}},
        {"text", "Hit Enter key", {"text:Hit Enter key"}},
        {"cursor position", "\x1b[12;70H", {"move:12,70"}},
        {"cursor home", "\x1b[H", {"move:1,1"}},
        {"row only", "\x1b[7H", {"move:7,1"}},
        {"a frame", "\x1b[?25l\x1b[1;17H5\x1b[2;1H\x1b[?25h", {"move:1,17", "text:5", "move:2,1"}},
        {"erase in line and display",
         "\x1b[H\x1b[2J\x1b[3;5H\x1b[K",
         {"move:1,1", "erase display", "move:3,5", "erase line"}},
        {"below the screen", "\x1b[25;1H\r\n\x1b[?25h", {"move:25,1", "CR", "LF"}},
        {"the resize request is not drawn", "\x1b[8;25;80tx", {"text:x"}},
        {"other sequences are dropped", "a\x1b[31mb\x1b[1Kc", {"text:a", "text:b", "text:c"}},
        {"control bytes are dropped",
         "a\x07\x1b"
         "b\x7f",
         {"text:a", "text:b"}},
        {"a cut-off sequence ends the frame", "ab\x1b[12;", {"text:ab"}},
        {"a huge row is kept within reach", "\x1b[123456;2H", {"move:9999,2"}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(described(c.frame), c.ops) << c.name;
}

// A console driven by calls, as the Windows display drives it: text goes into the cells from
// the cursor without moving past the right edge or scrolling.
struct CallConsole {
    int rows;
    int columns;
    std::vector<std::string> cells;
    int row = 1;
    int column = 1;

    CallConsole(int r, int c) : rows(r), columns(c), cells(r, std::string(c, ' ')) {}

    void apply(std::string_view frame) {
        for (const FrameOp& op : parseFrame(frame)) {
            switch (op.kind) {
                case Kind::Text:
                    for (char ch : op.text) {
                        ASSERT_LE(column, columns) << "text past the right edge";
                        cells[row - 1][column - 1] = ch;
                        if (column < columns) ++column;
                    }
                    break;
                case Kind::MoveTo:
                    row = std::min(op.row, rows);
                    column = std::min(op.column, columns);
                    break;
                case Kind::EraseLine:
                    cells[row - 1].replace(column - 1, std::string::npos, columns - column + 1,
                                           ' ');
                    break;
                case Kind::EraseDisplay:
                    for (std::string& r : cells)
                        r.assign(columns, ' ');
                    break;
                case Kind::CarriageReturn:
                    column = 1;
                    break;
                case Kind::LineFeed:
                    if (row < rows) ++row;
                    break;
                case Kind::Ignored:
                    break;
            }
        }
    }
};

// After any sequence of changes, the console shows exactly what the renderer meant: the calls
// stand for the sequences without losing a cell.
TEST(ParseFrame, DrivesACallConsoleToTheScreenThroughRandomChanges) {
    const std::vector<TerminalSize> sizes = {{25, 80}, {24, 80}, {30, 100}, {10, 30}};
    for (const TerminalSize size : sizes) {
        std::mt19937 random(1234);
        Screen screen;
        TerminalView view;
        view.size = size;
        CallConsole console(size.rows, size.columns);
        for (int step = 0; step < 300; ++step) {
            makeRandomChange(screen, random, 32, 95);
            std::string frame;
            renderFrame(screen, view, frame);
            ASSERT_NO_FATAL_FAILURE(console.apply(frame));
            const TerminalSize area = shownArea(size);
            for (int r = 1; r <= size.rows; ++r) {
                std::string wanted(size.columns, ' ');
                for (int c = 1; c <= area.columns && r <= area.rows; ++c)
                    wanted[c - 1] = screen.at(view.top + r - 1, view.left + c - 1);
                ASSERT_EQ(console.cells[r - 1], wanted)
                    << size.rows << "x" << size.columns << " step " << step << " row " << r;
            }
            ASSERT_EQ(console.row, screen.row - view.top + 1) << "step " << step;
            ASSERT_EQ(console.column, screen.column - view.left + 1) << "step " << step;
        }
    }
}

}  // namespace
