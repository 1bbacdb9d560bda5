#include "console/renderer.h"

#include <algorithm>

#include "console/control_bytes.h"

// ---- Sequences ----

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kEraseDisplay = "\x1b[H\x1b[2J";
constexpr std::string_view kResizeRequest = "\x1b[8;25;80t";
constexpr std::string_view kBelowScreenEnd = ";1H\r\n";
constexpr char kLineFeed = '\n';
// Unchanged cells between two changes that are cheaper to write again than to jump over.
constexpr int kJoinGap = 4;

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendCursorPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, column);
    out += 'H';
}

}  // namespace

// ---- Rendering ----

char shownCell(char cell) {
    // A cell holds one byte, so a byte of a longer UTF-8 character cannot be drawn alone.
    const bool ascii = static_cast<unsigned char>(cell) < 128;
    return ascii ? shownByte(cell) : kStandInByte;
}

TerminalSize shownArea(const TerminalSize& size) {
    return {std::clamp(size.rows, 1, kScreenRows), std::clamp(size.columns, 1, kScreenColumns)};
}

namespace {

// Moves view.top and view.left the least that puts the cursor inside the shown area.
void followCursor(const Screen& screen, const TerminalSize& area, TerminalView& view) {
    view.top = std::min(view.top, screen.row);
    view.top = std::max(view.top, screen.row - area.rows + 1);
    view.top = std::clamp(view.top, 1, kScreenRows - area.rows + 1);
    view.left = std::min(view.left, screen.column);
    view.left = std::max(view.left, screen.column - area.columns + 1);
    view.left = std::clamp(view.left, 1, kScreenColumns - area.columns + 1);
}

// Where the terminal's cursor is while a frame is built; row 0 means not known.
struct FrameCursor {
    int row = 0;
    int column = 0;
};

void moveTo(std::string& body, FrameCursor& at, int row, int column) {
    if (at.row == row && at.column == column) return;
    appendCursorPosition(body, row, column);
    at = {row, column};
}

// Appends what turns terminal row r (1-based) from shown into wanted, columns 1 to columns.
void renderRow(std::string& body, FrameCursor& at, int r, const ScreenRow& wanted, ScreenRow& shown,
               int columns, int terminalColumns) {
    int lastText = 0;  // the last column that holds a non-blank, 0 when none
    for (int c = columns; c >= 1; --c) {
        if (wanted[c - 1] != ' ') {
            lastText = c;
            break;
        }
    }
    const auto differs = [&](int c) { return wanted[c - 1] != shown[c - 1]; };
    int c = 1;
    while (c <= columns) {
        if (!differs(c)) {
            ++c;
            continue;
        }
        if (c > lastText) {
            // Only blanks are wanted from here to the edge; beyond column 80 is blank anyway.
            moveTo(body, at, r, c);
            body += kEraseToEnd;
            std::fill(shown.begin() + (c - 1), shown.begin() + columns, ' ');
            return;
        }
        int end = c;
        for (int k = c + 1; k <= lastText && k - end <= kJoinGap; ++k) {
            if (differs(k)) end = k;
        }
        moveTo(body, at, r, c);
        body.append(wanted.data() + (c - 1), end - c + 1);
        std::copy(wanted.begin() + (c - 1), wanted.begin() + end, shown.begin() + (c - 1));
        // Writing into the terminal's last column leaves its cursor in a held wrap.
        at = end < terminalColumns ? FrameCursor{r, end + 1} : FrameCursor{};
        c = end + 1;
    }
}

// Returns the columns of a screen row that the terminal shows, from left on, as drawn; blank
// beyond them.
ScreenRow shownRow(const ScreenRow& source, int left, int columns) {
    ScreenRow shown;
    shown.fill(' ');
    for (int c = 1; c <= columns; ++c)
        shown[c - 1] = shownCell(source[left + c - 2]);
    return shown;
}

// Puts a row that left the screen into the terminal's scrollback: writes it on the top row
// (where, as a rule, the terminal shows it already) and scrolls the whole terminal up by one
// with a line feed on its bottom row. Everything shown moves up a row, as the screen did, and
// the row that comes in at the bottom is blank, as the rows below the screen always are.
void scrollIntoScrollback(std::string& body, FrameCursor& at, const ScreenRow& row,
                          TerminalView& view, const TerminalSize& area) {
    renderRow(body, at, 1, shownRow(row, view.left, area.columns), view.drawn[0], area.columns,
              view.size.columns);
    moveTo(body, at, view.size.rows, 1);
    body += kLineFeed;
    std::move(view.drawn.begin() + 1, view.drawn.begin() + area.rows, view.drawn.begin());
    view.drawn[area.rows - 1].fill(' ');
}

}  // namespace

void renderFrame(const Screen& screen, TerminalView& view, std::string& frame,
                 std::span<const ScreenRow> scrolledOff) {
    const TerminalSize area = shownArea(view.size);
    std::string body;
    FrameCursor at;
    if (!view.known) {
        body += kEraseDisplay;
        for (ScreenRow& row : view.drawn)
            row.fill(' ');
        view.known = true;
        view.cursorRow = 0;
        at = {1, 1};
    }
    for (const ScreenRow& row : scrolledOff)
        scrollIntoScrollback(body, at, row, view, area);
    followCursor(screen, area, view);
    for (int r = 1; r <= area.rows; ++r) {
        const ScreenRow wanted = shownRow(screen.cells[view.top + r - 2], view.left, area.columns);
        renderRow(body, at, r, wanted, view.drawn[r - 1], area.columns, view.size.columns);
    }
    const int cursorRow = screen.row - view.top + 1;
    const int cursorColumn = screen.column - view.left + 1;
    if (body.empty()) {
        if (cursorRow == view.cursorRow && cursorColumn == view.cursorColumn) return;
        appendCursorPosition(frame, cursorRow, cursorColumn);
    } else {
        frame += kHideCursor;
        frame += body;
        appendCursorPosition(frame, cursorRow, cursorColumn);
        frame += kShowCursor;
    }
    view.cursorRow = cursorRow;
    view.cursorColumn = cursorColumn;
}

// ---- Around the frames ----

void appendResizeRequest(std::string& frame) {
    frame += kResizeRequest;
}

size_t belowScreenText(int rows, char* out) {
    size_t length = 0;
    const auto put = [&](std::string_view text) {
        for (char c : text)
            out[length++] = c;
    };
    if (rows > 0) {
        rows = std::min(rows, kScreenRows);
        put("\x1b[");
        if (rows >= 10) out[length++] = static_cast<char>('0' + rows / 10);
        out[length++] = static_cast<char>('0' + rows % 10);
        put(kBelowScreenEnd);
    }
    put(kShowCursor);
    return length;
}
