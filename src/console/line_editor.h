// The keyboard of a real terminal in raw mode: the key decoder (bytes to key codes), the line
// editor that echoes typed text through the screen model exactly as printing would place it,
// and TerminalKeyboard, which reads the terminal for inputLine and inkey. The decoder and the
// editor are pure over their inputs, so they can be tested without a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

// A key press. Values 0 to 255 are the byte itself; the soft codes above them are keys that the
// terminal sends as an escape sequence.
enum KeyCode : int {
    kKeyNone = -1,  // no key: nothing waiting, or the input has ended
    kKeyUp = 256,
    kKeyDown,
    kKeyLeft,
    kKeyRight,
    kKeyHome,
    kKeyEnd,
    kKeyPageUp,
    kKeyPageDown,
    kKeyInsert,
    kKeyDelete,
    kKeyF1,
    kKeyF2,
    kKeyF3,
    kKeyF4,
    kKeyF5,
    kKeyF6,
    kKeyF7,
    kKeyF8,
    kKeyF9,
    kKeyF10,
    kKeyUnknown,  // a well-formed escape sequence for a key we have no code for
};

constexpr unsigned char kEscape = 27;
// Longest escape sequence taken as one key; anything longer is dropped as unknown.
constexpr size_t kMaxKeySequence = 16;

struct KeyDecode {
    int key = kKeyNone;  // a byte, a soft code, or kKeyNone when more bytes are needed
    size_t length = 0;   // bytes taken from the front of the input; 0 when more are needed
};

// Returns the first key at the front of bytes and how many bytes it takes. When bytes end inside
// a possible escape sequence it asks for more (length 0), unless complete says no more are
// coming: then a lone ESC is the Escape key and a cut-off sequence is kKeyUnknown.
KeyDecode decodeKey(std::string_view bytes, bool complete);
// Returns the text inkey gives for the key: one character for a byte, code 255 and the
// keyboard scan code for a cursor or function key, empty for a key without a code.
std::string inkeyText(int key);

// ---- Line editing ----

// The line being typed. Each of its characters was echoed into exactly one screen cell.
struct LineEditor {
    std::string line;
};

enum class LineStep { Editing, Entered, Ended };

// Applies one key to the line and its echo on the console's screen: a printable byte is typed,
// Backspace (DEL or ^H), Ctrl-U and Ctrl-W erase, Enter (CR or LF) ends the line, Ctrl-D on an
// empty line ends the input; every other key is ignored. Returns what the key did.
LineStep editLine(LineEditor& editor, Console& console, int key);

// ---- The terminal keyboard ----

// Reads a terminal that the caller has put in raw mode (see TerminalGuard). Bytes read and not
// yet used stay in pending, shared by readLine and inkey.
struct TerminalKeyboard : Keyboard {
    int fd;               // the terminal's input descriptor
    std::string pending;  // bytes read from the terminal, not yet decoded into keys

    explicit TerminalKeyboard(int inputFd) : fd(inputFd) {}
    // Returns the line typed up to Enter, edited and echoed as typed; nullopt on Ctrl-D at an
    // empty line or when the terminal has gone. Nothing latches: the next call reads again.
    std::optional<std::string> readLine(Console& console) override;
    // Returns one waiting key press as inkeyText gives it, or an empty text at once. A sequence
    // for a key without a code is dropped, not returned.
    std::string inkey() override;

  private:
    // Returns the next key, skipping unknown sequences; kKeyNone when none is waiting (not
    // blocking) or the input has ended (ended set). Draws the screen before it blocks.
    int takeKey(Console* console, bool blocking, bool& ended);
    // Returns how many bytes arrived within the timeout (-1 waits without limit); sets ended
    // when the terminal reports its end or an error.
    int readMore(int timeoutMs, bool& ended);
};
