#include "console/screen.h"

#include <algorithm>

std::string trimmedRow(const ScreenRow& row) {
    int end = kScreenColumns;
    while (end > 0 && row[end - 1] == ' ')
        --end;
    return std::string(row.data(), end);
}

std::string Screen::rowText(int r) const {
    return trimmedRow(cells[r - 1]);
}

namespace {

// Moves everything up one row; the old row 1 is gone and row 25 becomes blank.
void scrollUp(Screen& screen) {
    if (screen.listener) screen.listener->rowScrolledOff(screen.cells[0]);
    std::move(screen.cells.begin() + 1, screen.cells.end(), screen.cells.begin());
    screen.cells[kScreenRows - 1].fill(' ');
}

// Puts the cursor at column 1 of the next row, scrolling when it would leave row 25.
void nextRow(Screen& screen) {
    screen.column = 1;
    if (screen.row == kScreenRows) {
        scrollUp(screen);
    } else {
        ++screen.row;
    }
}

}  // namespace

void clearScreen(Screen& screen) {
    if (screen.listener) screen.listener->screenCleared(screen);
    for (auto& r : screen.cells)
        r.fill(' ');
    screen.row = 1;
    screen.column = 1;
    screen.wrapPending = false;
}

void locate(Screen& screen, int row, int column) {
    const int targetRow = row < 1 ? screen.row : row;
    const int targetColumn = column < 1 ? screen.column : column;
    if (targetRow > kScreenRows || targetColumn > kScreenColumns) return;
    screen.row = targetRow;
    screen.column = targetColumn;
    screen.wrapPending = false;
}

void printText(Screen& screen, std::string_view text, PrintEnding ending) {
    // The bottom-right case only arises for a print that begins on row 25.
    const bool beganOnBottomRow = screen.row == kScreenRows;
    for (size_t i = 0; i < text.size(); ++i) {
        if (screen.wrapPending) {
            screen.wrapPending = false;
            nextRow(screen);
        }
        screen.cells[screen.row - 1][screen.column - 1] = text[i];
        if (screen.column < kScreenColumns) {
            ++screen.column;
        } else if (beganOnBottomRow && screen.row == kScreenRows && i + 1 == text.size() &&
                   ending == PrintEnding::None) {
            screen.wrapPending = true;
        } else {
            nextRow(screen);
        }
    }
    if (ending == PrintEnding::Newline) {
        // A held-back wrap and the newline together make one move to a fresh bottom row.
        screen.wrapPending = false;
        nextRow(screen);
    }
}

void skipColumns(Screen& screen, int n) {
    if (n == 0) return;
    int target = screen.column + n;
    if (target > kScreenColumns) target %= kScreenColumns;
    if (target < 1) return;
    screen.column = target;
    screen.wrapPending = false;
}
