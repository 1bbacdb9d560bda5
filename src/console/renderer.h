// The renderer: turns the screen model into the bytes that bring a terminal from what it shows
// to the screen, writing only the cells that changed since the last frame. The screen takes the
// terminal's top-left 80x25 cells; a smaller terminal shows the part that holds the cursor. A
// row that scrolls off the screen goes into the terminal's own scrollback: the terminal is
// scrolled with the screen, so a user can scroll back to it, and a scroll costs a line feed
// rather than a redraw. It knows no terminal itself: every platform's display sends what it
// builds.
//
// Escape sequences used, and no others:
//   CSI row ; col H    cursor position (CUP), 1-based
//   CSI K              erase in line, from the cursor to the right edge (EL)
//   CSI 2 J            erase in display, the whole terminal (ED)
//   CSI ? 25 l         hide the cursor, while a frame is drawn
//   CSI ? 25 h         show the cursor
//   CSI 8 ; 25 ; 80 t  ask the terminal to resize to 25 rows by 80 columns (sent at most once)
//   LF                 line feed, sent on the terminal's bottom row only: scrolls the terminal
//                      up by one row, its top row going into the scrollback
//   CR LF              after the last frame, puts the cursor on the row below the screen
// A cell whose byte is outside 32..126 is drawn as "?", so no control byte (C0, DEL or an
// 8-bit C1 byte) ever reaches the terminal from the screen's content.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "console/screen.h"

struct TerminalSize {
    int rows = kScreenRows;
    int columns = kScreenColumns;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the terminal shows, as far as the renderer knows it.
struct TerminalView {
    TerminalSize size;  // the terminal's size
    int top = 1;        // the screen row shown on the terminal's first row
    int left = 1;       // the screen column shown in the terminal's first column
    std::array<ScreenRow, kScreenRows> drawn;  // drawn[r][c]: terminal cell r+1, c+1 as shown
    bool known = false;  // false: the terminal's content is unknown, erase it first
    int cursorRow = 0;   // the terminal cursor after the last frame (0: not placed yet)
    int cursorColumn = 0;
};

// Room that belowScreenText needs.
constexpr size_t kBelowScreenCapacity = 32;

// Returns the byte a cell is drawn with: itself when printable ASCII, else "?".
char shownCell(char cell);
// Returns the rows and columns of the terminal that show the screen: at most 25 by 80.
TerminalSize shownArea(const TerminalSize& size);
// Appends to frame what brings the terminal from view to the screen (nothing when it already
// shows it) and updates view. The rows that scrolled off the screen since the last frame, oldest
// first, go into the terminal's scrollback before: each is written on the terminal's top row,
// and a line feed on its bottom row scrolls it off. Moves the view so that it holds the cursor.
void renderFrame(const Screen& screen, TerminalView& view, std::string& frame,
                 std::span<const ScreenRow> scrolledOff = {});
// Appends the request that the terminal become 25 rows by 80 columns.
void appendResizeRequest(std::string& frame);
// Writes to out (kBelowScreenCapacity bytes) what puts the cursor, shown, at column 1 of the
// row below the top rows of the terminal (rows 0: only shows it); returns the length. Calls
// nothing that a signal handler may not call.
size_t belowScreenText(int rows, char* out);
