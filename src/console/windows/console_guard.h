// Owns the Windows console for the run: key-by-key input without echo and a control handler,
// both put back on every way out (the normal end, an exception, Ctrl-C, Ctrl-Break, the window
// closed), which also leave the cursor below the screen. Frames are drawn through the guard, so
// the control handler, which runs on a thread of its own, never cuts one in half.
#pragma once

#include "console/windows/windows_api.h"

#include <string_view>

#include "console/terminal_display.h"

// Returns the input mode for key-by-key reading: no line editing and no echo, Ctrl-C still a
// signal to the control handler, resizes reported, keys as records rather than sequences.
DWORD keyInputMode(DWORD saved);

// Only one guard may exist at a time: making a second while one exists throws
// std::logic_error and leaves the first as it was.
class ConsoleGuard : public TerminalEvents {
  public:
    // Takes the console input (or nullptr when input is not a console) and the console output
    // (or nullptr) for the run; throws std::logic_error while another guard exists.
    ConsoleGuard(HANDLE input, HANDLE output);
    // Puts the saved input mode back and removes the control handler.
    ~ConsoleGuard() override;
    ConsoleGuard(const ConsoleGuard&) = delete;
    ConsoleGuard& operator=(const ConsoleGuard&) = delete;

    // Draws one whole frame on the output console; throws std::system_error when it cannot.
    void writeFrame(std::string_view frame);
    // Notes that the console's window or buffer changed size.
    void noteResize();
    // Returns whether a resize asked for a full redraw, and clears it.
    bool takeRedrawRequest() override;
    // Tells the control handler how many rows the screen takes (0: do not move the cursor).
    void noteShownRows(int rows) override;
};
