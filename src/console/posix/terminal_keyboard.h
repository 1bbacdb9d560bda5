// The keyboard of a POSIX terminal in raw mode (see TerminalGuard): bytes read with poll and
// read, decoded into key presses by the shared key decoder.
#pragma once

#include <string>

#include "console/line_editor.h"

// Bytes read and not yet used stay in pending, shared by readLine and inkey.
struct TerminalKeyboard : KeyPressKeyboard {
    int fd;               // the terminal's input descriptor
    std::string pending;  // bytes read from the terminal, not yet decoded into keys

    explicit TerminalKeyboard(int inputFd) : fd(inputFd) {}

  protected:
    // Returns the next key, skipping unknown sequences; kKeyNone when none is waiting (not
    // blocking) or the terminal has ended. Draws the screen before it blocks.
    int nextKey(Console* console, bool blocking) override;

  private:
    // Returns how many bytes arrived within the timeout (-1 waits without limit); sets ended
    // when the terminal reports its end or an error.
    int readMore(int timeoutMs, bool& ended);
};
