// A fake terminal for the renderer and display tests: it keeps the cells and the cursor that the
// bytes sent to it give, and fails the test on anything the renderer must never send.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/renderer.h"

// A terminal that understands exactly the sequences the renderer may send, and fails the test
// on any other byte, on an unknown sequence, and on a write past the right edge (which a real
// terminal would wrap).
struct FakeTerminal {
    int rows;
    int columns;
    std::vector<std::string> cells;
    int row = 1;
    int column = 1;
    bool cursorVisible = true;
    int resizeRequests = 0;
    std::vector<std::string> scrollback;  // rows that a line feed on the bottom row pushed off

    FakeTerminal(int r, int c) : rows(r), columns(c), cells(r, std::string(c, ' ')) {}

    void feed(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char b = bytes[i];
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
                    ++end;
                ASSERT_LT(end, bytes.size());
                sequence(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
                i = end;
            } else if (b == '\r') {
                column = 1;
            } else if (b == '\n') {
                if (row < rows) {
                    ++row;
                } else {
                    scrollback.push_back(cells.front());
                    cells.erase(cells.begin());
                    cells.emplace_back(columns, ' ');
                }
            } else {
                ASSERT_TRUE(b >= 32 && b <= 126) << "byte " << int(b);
                ASSERT_LE(column, columns) << "wrote past the right edge";
                cells[row - 1][column - 1] = static_cast<char>(b);
                ++column;
            }
        }
    }

    void sequence(const std::string& parameters, char final) {
        if (final == 'H') {
            int r = 1, c = 1;
            if (!parameters.empty()) {
                ASSERT_EQ(std::sscanf(parameters.c_str(), "%d;%d", &r, &c), 2);
            }
            row = std::clamp(r, 1, rows);
            column = std::clamp(c, 1, columns);
        } else if (final == 'K' && parameters.empty()) {
            for (int c = column; c <= columns; ++c)
                cells[row - 1][c - 1] = ' ';
        } else if (final == 'J' && parameters == "2") {
            for (auto& r : cells)
                r.assign(columns, ' ');
        } else if ((final == 'l' || final == 'h') && parameters == "?25") {
            cursorVisible = final == 'h';
        } else if (final == 't' && parameters == "8;25;80") {
            ++resizeRequests;
        } else {
            FAIL() << "unexpected sequence " << parameters << final;
        }
    }
};

// Expects the fake terminal to show the screen rows from top on, as the renderer draws them.
inline void expectShows(const FakeTerminal& terminal, const Screen& screen, int top, int left) {
    for (int r = 1; r <= terminal.rows; ++r) {
        std::string wanted(terminal.columns, ' ');
        for (int c = 1; c <= terminal.columns; ++c) {
            const int sr = top + r - 1, sc = left + c - 1;
            if (sr <= kScreenRows && sc <= kScreenColumns)
                wanted[c - 1] = shownCell(screen.at(sr, sc));
        }
        ASSERT_EQ(terminal.cells[r - 1], wanted) << "terminal row " << r;
    }
    EXPECT_EQ(terminal.row, screen.row - top + 1);
    EXPECT_EQ(terminal.column, screen.column - left + 1);
    EXPECT_TRUE(terminal.cursorVisible);
}
