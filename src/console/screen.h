// The 80x25 screen model. Every print of the program lands here; the terminal and the plain
// transcript are drawn from it. It implements the wrap at column 80, the scroll at row 25,
// the held-back wrap in the bottom-right cell, and the refusals of locate and skipColumns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// How a print ends: the cursor stays behind the output, or goes to column 1 of the next row.
enum class PrintEnding { None, Newline };

using ScreenRow = std::array<char, kScreenColumns>;

struct Screen;

// Returns the cells of a row as text, trailing blanks removed.
std::string trimmedRow(const ScreenRow& row);

// Told about the two moments at which content leaves the screen for good.
struct ScreenListener {
    virtual ~ScreenListener() = default;
    // Called with row 1 just before a scroll drops it.
    virtual void rowScrolledOff(const ScreenRow& row) = 0;
    // Called with the screen as it was, just before clearScreen blanks it.
    virtual void screenCleared(const Screen& before) = 0;
};

struct Screen {
    std::array<ScreenRow, kScreenRows> cells;  // cells[row - 1][column - 1]; blank is ' '
    int row = 1;                               // cursor row, 1 to 25
    int column = 1;                            // cursor column, 1 to 80
    bool wrapPending = false;  // a print filled row 25 up to column 80; the wrap is held back
    ScreenListener* listener = nullptr;  // not owned; may be null

    Screen() {
        for (auto& r : cells)
            r.fill(' ');
    }
    // Returns the character in the cell at row and column, both counted from 1.
    char at(int r, int c) const { return cells[r - 1][c - 1]; }
    // Returns row r as text, trailing blanks removed.
    std::string rowText(int r) const;
};

// Blanks every cell and puts the cursor at row 1, column 1.
void clearScreen(Screen& screen);
// Moves the cursor; a row or column below 1 keeps the current one, a place off the screen
// is refused as a whole.
void locate(Screen& screen, int row, int column);
// Prints text at the cursor, then applies the ending.
void printText(Screen& screen, std::string_view text, PrintEnding ending);
// Moves the cursor along its row by n columns without printing (see the .cpp for the rule).
void skipColumns(Screen& screen, int n);
