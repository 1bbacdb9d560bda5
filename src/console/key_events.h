// Key events of a console that reports keys as records (a virtual-key code, the character it
// types, key down or up, a repeat count) rather than as bytes, as the Windows console does:
// each is mapped onto the key codes of the key decoder, so the same line editor and the same
// inkey texts serve it. Pure, and portable, so the mapping is tested on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Virtual-key codes that the mapping looks at, numbered as the console numbers them.
enum VirtualKey : uint16_t {
    kVirtualBack = 0x08,
    kVirtualReturn = 0x0D,
    kVirtualMenu = 0x12,  // Alt
    kVirtualEscape = 0x1B,
    kVirtualPageUp = 0x21,
    kVirtualPageDown = 0x22,
    kVirtualEnd = 0x23,
    kVirtualHome = 0x24,
    kVirtualLeft = 0x25,
    kVirtualUp = 0x26,
    kVirtualRight = 0x27,
    kVirtualDown = 0x28,
    kVirtualInsert = 0x2D,
    kVirtualDelete = 0x2E,
    kVirtualF1 = 0x70,
    kVirtualF10 = 0x79,
};

// One key record.
struct ConsoleKeyEvent {
    bool keyDown = true;
    uint16_t repeatCount = 1;  // key-down events of a held key, folded into one record
    uint16_t virtualKey = 0;
    char16_t character = 0;  // the UTF-16 unit the key types; 0 when it types none
};

// Returns the bytes that typed text gives the program.
using ConsoleEncoder = std::function<std::string(std::u16string_view text)>;

// Turns key records into key codes. A character outside the basic plane comes as two records,
// one per half; the first half waits here for the second.
struct ConsoleKeyMapper {
    char16_t highSurrogate = 0;  // the first half of a character, 0 when none waits

    // Appends to keys what the event gives, repeatCount times: a cursor, editing or function
    // key as its soft code, Escape, Enter and Backspace as their bytes, a control character as
    // its byte, and typed text as the bytes that encode gives it. A key released, or one that
    // types nothing and has no code (Shift, Ctrl, F11), gives nothing; so does a half character
    // without its other half. Releasing Alt after typing a character's number on the keypad
    // gives that character.
    void map(const ConsoleKeyEvent& event, const ConsoleEncoder& encode, std::vector<int>& keys);
};
