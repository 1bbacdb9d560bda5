// Key presses as codes: the bytes a terminal sends (escape sequences included) decoded into one
// code per key, and the text inkey gives for each code. Pure over its input, so every keyboard
// of every platform shares it and it is tested without a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A key press. Values 0 to 255 are the byte itself; the soft codes above them are keys that
// have no byte of their own (a terminal sends them as an escape sequence).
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
    kKeyUnknown,  // a key we have no code for (a well-formed sequence, a bare modifier key)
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
