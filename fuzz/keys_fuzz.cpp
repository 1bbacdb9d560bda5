// The key decoder and the line editor on arbitrary key streams, with every frame drawn on a
// small terminal model. The first three bytes give the cursor's row and column when typing
// starts and the terminal's size; the rest are the bytes the terminal sends.
//
// Checked: decoding always takes at least one byte of a complete stream and never more than it
// has, and a key decided on a partial stream stays the same when the stream is complete; the
// line never holds a control byte; the cursor stays on the screen; every frame holds only
// printable bytes, the escape sequences the renderer may use and line feeds on the bottom
// row, and leaves the terminal model showing exactly the cells of the screen that the view
// covers, with the cursor on the screen's cursor, and its scrollback holding every row that
// scrolled off the screen, in order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/renderer.h"
#include "fuzz_support.h"

namespace {

constexpr size_t kMaxKeys = 1024;
constexpr size_t kKeysDrawnSingly = 64;
constexpr size_t kKeysPerFrame = 8;

// A terminal that knows the sequences of the renderer: cursor position, erase to the end of the
// line, erase the display, cursor hide and show, and the line feed. Printing into the last
// column holds the wrap there until the next character, as terminals do. A scroll at the
// bottom puts the top row into the scrollback.
struct TerminalModel {
    int rows;
    int columns;
    std::vector<std::string> cells;
    std::vector<std::string> scrollback;
    int row = 1;
    int column = 1;
    bool wrapHeld = false;

    TerminalModel(int r, int c) : rows(r), columns(c), cells(r, std::string(c, ' ')) {}

    void scrollUp() {
        scrollback.push_back(cells.front());
        cells.erase(cells.begin());
        cells.emplace_back(columns, ' ');
    }

    void put(char c) {
        if (wrapHeld) {
            wrapHeld = false;
            column = 1;
            if (row < rows) {
                ++row;
            } else {
                scrollUp();
            }
        }
        cells[row - 1][column - 1] = c;
        if (column < columns) {
            ++column;
        } else {
            wrapHeld = true;
        }
    }

    // Applies one frame; fails on any byte or sequence the renderer must not send.
    __attribute__((no_sanitize("coverage"))) void apply(std::string_view frame) {
        size_t i = 0;
        while (i < frame.size()) {
            const unsigned char c = frame[i];
            if (c == '\n') {
                // The renderer scrolls with a line feed in column 1 of the bottom row only.
                FUZZ_CHECK(row == rows && column == 1 && !wrapHeld);
                scrollUp();
                ++i;
                continue;
            }
            if (c != kEscape) {
                FUZZ_CHECK(c >= 32 && c <= 126);
                put(static_cast<char>(c));
                ++i;
                continue;
            }
            FUZZ_CHECK(i + 1 < frame.size() && frame[i + 1] == '[');
            i += 2;
            std::string parameters;
            while (i < frame.size() &&
                   ((frame[i] >= '0' && frame[i] <= '9') || frame[i] == ';' || frame[i] == '?'))
                parameters.push_back(frame[i++]);
            FUZZ_CHECK(i < frame.size());
            const char final = frame[i++];
            if (final == 'H') {
                int r = 1;
                int col = 1;
                if (!parameters.empty()) {
                    const size_t semicolon = parameters.find(';');
                    FUZZ_CHECK(semicolon != std::string::npos);
                    r = std::stoi(parameters.substr(0, semicolon));
                    col = std::stoi(parameters.substr(semicolon + 1));
                }
                FUZZ_CHECK(r >= 1 && r <= rows && col >= 1 && col <= columns);
                row = r;
                column = col;
                wrapHeld = false;
            } else if (final == 'K') {
                FUZZ_CHECK(parameters.empty());
                for (int k = column; k <= columns; ++k)
                    cells[row - 1][k - 1] = ' ';
            } else if (final == 'J') {
                FUZZ_CHECK(parameters == "2");
                for (std::string& line : cells)
                    line.assign(columns, ' ');
            } else if (final == 'l' || final == 'h') {
                FUZZ_CHECK(parameters == "?25");
            } else {
                FUZZ_CHECK(!"an escape sequence the renderer does not use");
            }
        }
    }
};

void checkCursor(const Screen& screen) {
    FUZZ_CHECK(screen.row >= 1 && screen.row <= kScreenRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= kScreenColumns);
    FUZZ_CHECK(!screen.wrapPending ||
               (screen.row == kScreenRows && screen.column == kScreenColumns));
}

// Keeps the rows that scroll off the screen until the next frame, and all that the terminal's
// scrollback must hold.
struct ScrolledRows : ScreenListener {
    std::vector<ScreenRow> sinceFrame;
    void rowScrolledOff(const ScreenRow& row) override { sinceFrame.push_back(row); }
    void screenCleared(const Screen&) override {}
};

// Draws the screen and checks that the terminal then shows it. The comparison runs on every
// key, so it is kept out of the coverage counters, which only the product's branches need.
__attribute__((no_sanitize("coverage"))) void drawAndCompare(const Screen& screen,
                                                             TerminalView& view,
                                                             TerminalModel& terminal,
                                                             ScrolledRows& scrolled,
                                                             std::vector<std::string>& kept) {
    // A row goes into the scrollback as the view showed its columns before the frame.
    const TerminalSize before = shownArea(view.size);
    for (const ScreenRow& row : scrolled.sinceFrame) {
        std::string shown(terminal.columns, ' ');
        for (int c = 1; c <= before.columns; ++c)
            shown[c - 1] = shownCell(row[view.left + c - 2]);
        kept.push_back(shown);
    }
    std::string frame;
    renderFrame(screen, view, frame, scrolled.sinceFrame);
    scrolled.sinceFrame.clear();
    terminal.apply(frame);
    FUZZ_CHECK(terminal.scrollback == kept);
    const TerminalSize area = shownArea(view.size);
    FUZZ_CHECK(view.top >= 1 && view.top + area.rows - 1 <= kScreenRows);
    FUZZ_CHECK(view.left >= 1 && view.left + area.columns - 1 <= kScreenColumns);
    for (int r = 1; r <= terminal.rows; ++r) {
        // Beyond the shown area the terminal stays blank.
        std::string wanted(terminal.columns, ' ');
        if (r <= area.rows) {
            const ScreenRow& source = screen.cells[view.top + r - 2];
            for (int c = 1; c <= area.columns; ++c)
                wanted[c - 1] = shownCell(source[view.left + c - 2]);
        }
        FUZZ_CHECK(terminal.cells[r - 1] == wanted);
    }
    FUZZ_CHECK(!terminal.wrapHeld);
    FUZZ_CHECK(terminal.row == screen.row - view.top + 1);
    FUZZ_CHECK(terminal.column == screen.column - view.left + 1);
}

bool isControl(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

void checkDecoding(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        const KeyDecode whole = decodeKey(rest, true);
        FUZZ_CHECK(whole.length >= 1 && whole.length <= rest.size());
        FUZZ_CHECK(whole.key != kKeyNone);
        FUZZ_CHECK(whole.key >= 0 && whole.key <= kKeyUnknown);
        if (static_cast<unsigned char>(rest[0]) != kEscape)
            FUZZ_CHECK(whole.key == static_cast<unsigned char>(rest[0]) && whole.length == 1);
        FUZZ_CHECK(whole.length <= kMaxKeySequence);
        // A key decided before the end of the stream is the key of the complete stream, and a
        // shorter stream may only ask for more inside an escape sequence.
        for (size_t cut = 1; cut <= std::min(rest.size(), whole.length + 1); ++cut) {
            const KeyDecode partial = decodeKey(rest.substr(0, cut), false);
            if (partial.length == 0) {
                FUZZ_CHECK(partial.key == kKeyNone);
                FUZZ_CHECK(static_cast<unsigned char>(rest[0]) == kEscape);
                continue;
            }
            FUZZ_CHECK(partial.key == whole.key && partial.length == whole.length);
        }
        const std::string text = inkeyText(whole.key);
        FUZZ_CHECK(text.size() <= 2);
        FUZZ_CHECK(!text.empty() || whole.key > 255);
        at += whole.length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Every key draws a frame; a line of a thousand keys reaches every state of the screen.
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3),
                                 std::min(size - 3, kMaxKeys));
    checkDecoding(bytes);

    resetConsole(nullptr, nullptr);
    Screen& screen = console().screen;
    ScrolledRows scrolled;
    std::vector<std::string> kept;
    screen.listener = &scrolled;
    locate(1 + data[0] % kScreenRows, 1 + data[1] % kScreenColumns);
    // Terminals from 1x1 up to larger than the screen, the 80x25 one most often.
    static constexpr std::array<TerminalSize, 8> kSizes{
        {{25, 80}, {24, 80}, {40, 120}, {1, 1}, {10, 30}, {25, 79}, {26, 81}, {3, 200}}};
    TerminalView view;
    view.size = kSizes[data[2] % kSizes.size()];
    TerminalModel terminal(view.size.rows, view.size.columns);
    drawAndCompare(screen, view, terminal, scrolled, kept);

    LineEditor editor;
    size_t at = 0;
    for (size_t keys = 1; at < bytes.size(); ++keys) {
        const KeyDecode decoded = decodeKey(bytes.substr(at), true);
        at += decoded.length;
        if (decoded.key == kKeyUnknown) continue;
        const LineStep step = editLine(editor, console(), decoded.key);
        for (const char c : editor.line)
            FUZZ_CHECK(!isControl(c));
        checkCursor(screen);
        // A frame per key while the stream is short; then one per few keys, as a terminal that
        // draws while typing goes on would, and one at every line's end and at the end.
        if (keys <= kKeysDrawnSingly || keys % kKeysPerFrame == 0 || step != LineStep::Editing ||
            at == bytes.size())
            drawAndCompare(screen, view, terminal, scrolled, kept);
        if (step != LineStep::Editing) editor = LineEditor{};
    }
    resetConsole(nullptr, nullptr);
    return 0;
}
