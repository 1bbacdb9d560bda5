// The keyboard of the Windows console in key mode (see ConsoleGuard): input records read with
// ReadConsoleInputW, mapped onto the shared key codes by ConsoleKeyMapper; the typed text comes
// in UTF-8, whatever the console's code page, so that a typed file name opens.
#pragma once

#include "console/windows/windows_api.h"

#include <deque>
#include <vector>

#include "console/key_events.h"
#include "console/line_editor.h"
#include "console/windows/console_guard.h"

// Returns whether the record is a key record, and fills event from it when it is.
bool keyEventOf(const INPUT_RECORD& record, ConsoleKeyEvent& event);
// Appends to keys what the records give, in order, and returns whether one of them reports a
// change of the console's size.
bool mapInputRecords(const std::vector<INPUT_RECORD>& records, ConsoleKeyMapper& mapper,
                     const ConsoleEncoder& encode, std::vector<int>& keys);

struct ConsoleKeyboard : KeyPressKeyboard {
    HANDLE input;             // the console input handle
    ConsoleGuard* guard;      // told of resizes; not owned, may be null
    ConsoleKeyMapper mapper;  // holds half of a character between two records
    std::deque<int> pending;  // keys read from the console and not used yet

    ConsoleKeyboard(HANDLE inputHandle, ConsoleGuard* consoleGuard)
        : input(inputHandle), guard(consoleGuard) {}

  protected:
    // Returns the next key; kKeyNone when none is waiting (not blocking) or the console input
    // fails. Draws the screen before it blocks.
    int nextKey(Console* console, bool blocking) override;

  private:
    // Reads the records waiting on the console into pending, waiting at most timeoutMs for the
    // first. Returns how many records it read, or -1 when the console input fails.
    int readRecords(DWORD timeoutMs);
};

// Returns typed text in UTF-8.
std::string encodeTyped(std::u16string_view text);
