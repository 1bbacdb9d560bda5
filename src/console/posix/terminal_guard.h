// Owns a POSIX terminal for the run: raw input and the signal handlers, put back on every way
// out. The handlers only set flags, which the display takes through TerminalEvents, or restore
// the terminal with async-signal-safe calls and re-raise.
#pragma once

#include "console/terminal_display.h"

// Puts the input terminal in raw mode (no echo, no line editing, bytes as typed; Ctrl-C and
// Ctrl-Z still raise their signals) and installs the signal handlers; the destructor puts the
// saved mode back. On SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGABRT the handler restores the
// terminal, puts the cursor below the screen and dies of the same signal; SIGTSTP restores and
// stops; SIGCONT re-enters raw mode and asks for a full redraw; SIGWINCH asks for a redraw.
// Only one guard may exist at a time: making a second while one exists throws
// std::logic_error and leaves the first as it was.
class TerminalGuard : public TerminalEvents {
  public:
    // Takes the input terminal (or -1 when input is not a terminal) and the output terminal
    // (or -1) for the run; throws std::logic_error while another guard exists.
    TerminalGuard(int inputFd, int outputFd);
    // Restores the saved mode and the signal actions the program started with.
    ~TerminalGuard() override;
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // Returns whether a resize or a return from a stop asked for a full redraw, and clears it.
    bool takeRedrawRequest() override;
    // Tells the signal path how many terminal rows the screen takes (0: do not move the cursor).
    void noteShownRows(int rows) override;
};
