// How text the program did not write itself is shown: a control byte (0 to 31, and DEL) would
// move the cursor, end a line or start an escape sequence, so wherever such text reaches the
// screen, the transcript or an error line, each control byte shows as "?".
#pragma once

#include <string>
#include <string_view>

// Shown in place of a byte that cannot be shown as itself.
inline constexpr char kStandInByte = '?';

// Returns whether the byte is a control byte: below 32, or DEL (127).
constexpr bool isControlByte(unsigned char byte) {
    return byte < 32 || byte == 127;
}

// Returns the byte as it is shown: itself, or "?" for a control byte.
constexpr char shownByte(char c) {
    return isControlByte(static_cast<unsigned char>(c)) ? kStandInByte : c;
}

// Returns the text with each control byte shown as "?".
inline std::string shownText(std::string_view text) {
    std::string shown(text);
    for (char& c : shown)
        c = shownByte(c);
    return shown;
}
