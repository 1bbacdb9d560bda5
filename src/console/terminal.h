// The real terminal: TerminalDisplay draws the screen model on it, writing only the cells that
// changed since the last frame, and TerminalGuard owns its mode (raw input, signals) for the
// whole run and puts it back on every way out. The screen takes the top-left 80x25 cells; a
// smaller terminal shows the part of the screen that holds the cursor. The normal screen
// buffer is used, so the last screen stays on display after the end.
//
// Escape sequences used, and no others:
//   CSI row ; col H    cursor position (CUP), 1-based
//   CSI K              erase in line, from the cursor to the right edge (EL)
//   CSI 2 J            erase in display, the whole terminal (ED)
//   CSI ? 25 l         hide the cursor, while a frame is drawn
//   CSI ? 25 h         show the cursor
//   CSI 8 ; 25 ; 80 t  ask the terminal to resize to 25 rows by 80 columns (sent at most once)
// A cell whose byte is outside 32..126 is drawn as "?", so no control byte (C0, DEL or an
// 8-bit C1 byte) ever reaches the terminal from the screen's content.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

struct TerminalSize {
    int rows = kScreenRows;
    int columns = kScreenColumns;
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

// Returns the byte a cell is drawn with: itself when printable ASCII, else "?".
char shownCell(char cell);
// Returns the rows and columns of the terminal that show the screen: at most 25 by 80.
TerminalSize shownArea(const TerminalSize& size);
// Appends to frame what brings the terminal from view to the screen (nothing when it already
// shows it) and updates view. Moves the view so that it holds the cursor.
void renderFrame(const Screen& screen, TerminalView& view, std::string& frame);

// Draws the screen model on a terminal. Draws before every wait, and while output runs at most
// every kDrawInterval; output held back by that pacing is drawn by duringWork once the interval
// has passed, so the last progress step before a long silent computation still shows. A resize
// or a return from Ctrl-Z makes the next draw a full one.
struct TerminalDisplay : Display {
    static constexpr std::chrono::milliseconds kDrawInterval{30};

    std::function<void(std::string_view)> write;  // sends one whole frame
    std::function<TerminalSize()> querySize;      // the terminal's size now
    TerminalView view;
    bool resizeRequested = false;  // the resize request has been sent
    std::chrono::steady_clock::time_point lastDraw{};
    bool heldBack = false;  // output came after the last frame and is not drawn yet

    // Draws on the terminal open as fd.
    explicit TerminalDisplay(int fd);
    TerminalDisplay(std::function<void(std::string_view)> sink, std::function<TerminalSize()> size);

    // Asks a terminal smaller than 80x25 to grow, once.
    void screenSizeSet(const Screen& screen) override;
    // Draws when kDrawInterval has passed since the last frame, or a redraw is due.
    void outputChanged(const Screen& screen) override;
    // Draws now.
    void beforeWait(const Screen& screen) override;
    // Draws output held back once kDrawInterval has passed, and draws in full when the terminal
    // was resized or resumed; else does nothing.
    void duringWork(const Screen& screen) override;
    // Draws the last screen and puts the cursor on the line below it.
    void finish(const Screen& screen) override;
    // Draws now, in full when the terminal was resized or resumed.
    void draw(const Screen& screen);
};

// Writes all of text to fd, retrying after a signal or a partial write; gives up silently when
// the terminal has gone.
void writeAll(int fd, std::string_view text);
// Returns the size of the terminal open as fd (80x25 when it cannot be told).
TerminalSize terminalSize(int fd);

// Owns the terminal for the run: puts the input terminal in raw mode (no echo, no line
// editing, bytes as typed; Ctrl-C and Ctrl-Z still raise their signals) and installs the
// signal handlers; the destructor puts the saved mode back. On SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and SIGABRT the handler restores the terminal, puts the cursor below the screen and
// dies of the same signal; SIGTSTP restores and stops; SIGCONT re-enters raw mode and has the
// display redraw in full; SIGWINCH has it redraw. Only one guard may exist at a time.
class TerminalGuard {
  public:
    // Takes the input terminal (or -1 when input is not a terminal) and the output terminal
    // (or -1) for the run.
    TerminalGuard(int inputFd, int outputFd);
    // Restores the saved mode and the signal actions the program started with.
    ~TerminalGuard();
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

  private:
    int inputFd_;
    termios saved_{};
    bool haveSaved_ = false;
};

// Returns whether a resize or a return from a stop asked for a full redraw, and clears it.
bool takeRedrawRequest();
// Tells the signal path how many terminal rows the screen takes (0: do not move the cursor).
void noteShownRows(int rows);
