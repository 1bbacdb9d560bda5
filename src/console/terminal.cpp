#include "console/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

// ---- Sequences ----

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kEraseDisplay = "\x1b[H\x1b[2J";
constexpr std::string_view kResizeRequest = "\x1b[8;25;80t";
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
    const unsigned char byte = static_cast<unsigned char>(cell);
    return byte >= 32 && byte <= 126 ? cell : '?';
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

}  // namespace

void renderFrame(const Screen& screen, TerminalView& view, std::string& frame) {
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
    followCursor(screen, area, view);
    for (int r = 1; r <= area.rows; ++r) {
        const ScreenRow& source = screen.cells[view.top + r - 2];
        ScreenRow wanted;
        wanted.fill(' ');
        for (int c = 1; c <= area.columns; ++c)
            wanted[c - 1] = shownCell(source[view.left + c - 2]);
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

// ---- The display ----

TerminalDisplay::TerminalDisplay(int fd)
    : TerminalDisplay([fd](std::string_view text) { writeAll(fd, text); },
                      [fd] { return terminalSize(fd); }) {}

TerminalDisplay::TerminalDisplay(std::function<void(std::string_view)> sink,
                                 std::function<TerminalSize()> size)
    : write(std::move(sink)), querySize(std::move(size)) {
    view.size = querySize();
}

void TerminalDisplay::screenSizeSet(const Screen&) {
    view.size = querySize();
    if (resizeRequested) return;
    if (view.size.rows < kScreenRows || view.size.columns < kScreenColumns) {
        // The terminal may or may not grow; if it does, SIGWINCH brings the full redraw.
        write(kResizeRequest);
        resizeRequested = true;
    }
}

namespace {

volatile std::sig_atomic_t redrawRequested = 0;
volatile std::sig_atomic_t shownRows = 0;

}  // namespace

void TerminalDisplay::outputChanged(const Screen& screen) {
    if (redrawRequested || std::chrono::steady_clock::now() - lastDraw >= kDrawInterval) {
        draw(screen);
    } else {
        heldBack = true;
    }
}

void TerminalDisplay::beforeWait(const Screen& screen) {
    draw(screen);
}

void TerminalDisplay::duringWork(const Screen& screen) {
    if (redrawRequested ||
        (heldBack && std::chrono::steady_clock::now() - lastDraw >= kDrawInterval))
        draw(screen);
}

void TerminalDisplay::draw(const Screen& screen) {
    if (takeRedrawRequest()) {
        view.size = querySize();
        view.known = false;
    }
    std::string frame;
    renderFrame(screen, view, frame);
    if (!frame.empty()) write(frame);
    noteShownRows(shownArea(view.size).rows);
    lastDraw = std::chrono::steady_clock::now();
    heldBack = false;
}

void TerminalDisplay::finish(const Screen& screen) {
    draw(screen);
    std::string below;
    appendCursorPosition(below, shownArea(view.size).rows, 1);
    below += "\r\n";
    below += kShowCursor;
    write(below);
    noteShownRows(0);
}

bool takeRedrawRequest() {
    if (!redrawRequested) return false;
    redrawRequested = 0;
    return true;
}

void noteShownRows(int rows) {
    shownRows = rows;
}

// ---- Low-level terminal handling ----

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

TerminalSize terminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    return {};
}

// ---- The guard and the signal path ----

namespace {

// Set before the handlers are installed and cleared after they are removed, so a handler
// only ever reads settled values.
struct GuardedTerminal {
    int inputFd = -1;   // the raw-mode terminal, -1 when input is not a terminal
    int outputFd = -1;  // the drawn terminal, -1 when output is not a terminal
    bool haveSaved = false;
    termios saved{};  // the mode to restore
    termios raw{};    // the mode to re-enter after a stop
};

GuardedTerminal guarded;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int kAllSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                               SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalSlots = 65;
struct sigaction previousActions[kSignalSlots];

termios rawMode(const termios& cooked) {
    termios raw = cooked;
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    // ISIG stays on: the terminal itself turns Ctrl-C, Ctrl-\ and Ctrl-Z into signals.
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Only async-signal-safe calls from here to the end of the section.

void writeRaw(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written > 0) {
            text += written;
            length -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// Puts back the saved mode and leaves the cursor visible on the line below the screen.
void restoreFromSignal() {
    if (guarded.haveSaved) ::tcsetattr(guarded.inputFd, TCSANOW, &guarded.saved);
    if (guarded.outputFd < 0) return;
    char text[32];
    size_t length = 0;
    const auto put = [&](const char* s) {
        while (*s)
            text[length++] = *s++;
    };
    const int rows = shownRows;
    if (rows > 0) {
        put("\x1b[");
        if (rows >= 10) text[length++] = static_cast<char>('0' + rows / 10);
        text[length++] = static_cast<char>('0' + rows % 10);
        put(";1H\r\n");
    }
    put("\x1b[?25h");
    writeRaw(guarded.outputFd, text, length);
}

void setAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void raiseUnblocked(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

void onEndingSignal(int signal) {
    restoreFromSignal();
    setAction(signal, SIG_DFL);
    raiseUnblocked(signal);
}

void onStop(int signal) {
    const int savedErrno = errno;
    restoreFromSignal();
    setAction(signal, SIG_DFL);
    raiseUnblocked(signal);
    // Stopped until SIGCONT; its handler takes the terminal back.
    setAction(signal, onStop);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    // Resumed in the background (bg), the terminal is not ours to change; fg sends SIGCONT
    // again.
    if (guarded.haveSaved && ::tcgetpgrp(guarded.inputFd) == ::getpgrp())
        ::tcsetattr(guarded.inputFd, TCSANOW, &guarded.raw);
    redrawRequested = 1;
    errno = savedErrno;
}

void onResize(int) {
    redrawRequested = 1;
}

// Installs handler for signal unless the signal was ignored when the program started (as
// under nohup, or for a background job of a script), and keeps the old action.
void install(int signal, void (*handler)(int)) {
    ::sigaction(signal, nullptr, &previousActions[signal]);
    if (previousActions[signal].sa_handler == SIG_IGN) return;
    setAction(signal, handler);
}

}  // namespace

TerminalGuard::TerminalGuard(int inputFd, int outputFd) : inputFd_(inputFd) {
    guarded.inputFd = inputFd;
    guarded.outputFd = outputFd;
    if (inputFd >= 0 && ::tcgetattr(inputFd, &saved_) == 0) {
        haveSaved_ = true;
        guarded.saved = saved_;
        guarded.raw = rawMode(saved_);
        guarded.haveSaved = true;
        // TCSANOW keeps whatever was typed ahead of the first prompt.
        ::tcsetattr(inputFd, TCSANOW, &guarded.raw);
    }
    for (int signal : kEndingSignals)
        install(signal, onEndingSignal);
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    install(SIGWINCH, onResize);
}

TerminalGuard::~TerminalGuard() {
    if (haveSaved_) ::tcsetattr(inputFd_, TCSADRAIN, &saved_);
    for (int signal : kAllSignals)
        ::sigaction(signal, &previousActions[signal], nullptr);
    guarded = GuardedTerminal{};
}
