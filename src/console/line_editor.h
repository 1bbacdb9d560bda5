// Line editing over single key presses: the editor that echoes typed text through the screen
// model exactly as printing would place it, and KeyPressKeyboard, the part of every keyboard
// that reads key by key (a raw terminal, the Windows console) that does not depend on where the
// keys come from. The editor is pure over its inputs, so it is tested without a terminal.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"

// The line being typed. Each of its characters was echoed into exactly one screen cell.
struct LineEditor {
    std::string line;
};

enum class LineStep { Editing, Entered, Ended };

// Applies one key to the line and its echo on the console's screen: a printable byte is typed,
// Backspace (DEL or ^H), Ctrl-U and Ctrl-W erase, Enter (CR or LF) ends the line, Ctrl-D on an
// empty line ends the input; every other key is ignored. Returns what the key did.
LineStep editLine(LineEditor& editor, Console& console, int key);

// A keyboard that delivers one key press at a time: readLine edits the line from the keys,
// inkey takes them one by one. A platform supplies nextKey.
struct KeyPressKeyboard : Keyboard {
    // Returns the line typed up to Enter, edited and echoed as typed; nullopt on Ctrl-D at an
    // empty line or when the keyboard has gone. Nothing latches: the next call reads again.
    std::optional<std::string> readLine(Console& console) override;
    // Returns one waiting key press as inkeyText gives it, or an empty text at once. A key
    // without a code is dropped, not returned.
    std::string inkey() override;

  protected:
    // Returns the next key with a code; kKeyNone when none is waiting (blocking false) or the
    // keyboard has gone. While it blocks it calls the console's beforeWait now and then, so the
    // display can catch up with a resize; console is null when blocking is false.
    virtual int nextKey(Console* console, bool blocking) = 0;
};
