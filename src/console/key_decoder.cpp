#include "console/key_decoder.h"

namespace {

struct ScanCode {
    int key;
    unsigned char code;
};

// The second character of inkey's two-character text, as the classic keyboard numbers the keys.
constexpr ScanCode kScanCodes[] = {
    {kKeyUp, 72},  {kKeyDown, 80},   {kKeyLeft, 75},     {kKeyRight, 77},  {kKeyHome, 71},
    {kKeyEnd, 79}, {kKeyPageUp, 73}, {kKeyPageDown, 81}, {kKeyInsert, 82}, {kKeyDelete, 83},
    {kKeyF1, 59},  {kKeyF2, 60},     {kKeyF3, 61},       {kKeyF4, 62},     {kKeyF5, 63},
    {kKeyF6, 64},  {kKeyF7, 65},     {kKeyF8, 66},       {kKeyF9, 67},     {kKeyF10, 68},
};

// Returns the key for the final byte of "ESC O x" or of a CSI sequence without a "~".
int keyForFinal(unsigned char final) {
    switch (final) {
        case 'A':
            return kKeyUp;
        case 'B':
            return kKeyDown;
        case 'C':
            return kKeyRight;
        case 'D':
            return kKeyLeft;
        case 'H':
            return kKeyHome;
        case 'F':
            return kKeyEnd;
        case 'P':
            return kKeyF1;
        case 'Q':
            return kKeyF2;
        case 'R':
            return kKeyF3;
        case 'S':
            return kKeyF4;
        default:
            return kKeyUnknown;
    }
}

// Returns the key for "CSI n ~", the form that VT220-style terminals use for the editing and
// function keys.
int keyForTilde(int n) {
    switch (n) {
        case 1:
        case 7:
            return kKeyHome;
        case 2:
            return kKeyInsert;
        case 3:
            return kKeyDelete;
        case 4:
        case 8:
            return kKeyEnd;
        case 5:
            return kKeyPageUp;
        case 6:
            return kKeyPageDown;
        case 11:
            return kKeyF1;
        case 12:
            return kKeyF2;
        case 13:
            return kKeyF3;
        case 14:
            return kKeyF4;
        case 15:
            return kKeyF5;
        case 17:
            return kKeyF6;
        case 18:
            return kKeyF7;
        case 19:
            return kKeyF8;
        case 20:
            return kKeyF9;
        case 21:
            return kKeyF10;
        default:
            return kKeyUnknown;
    }
}

KeyDecode needMore(std::string_view bytes, bool complete) {
    if (complete) return {kKeyUnknown, bytes.size()};
    return {kKeyNone, 0};
}

// Decodes "ESC [ ..." : parameter bytes, intermediate bytes, then one final byte.
KeyDecode decodeCsi(std::string_view bytes, bool complete) {
    size_t i = 2;
    // The Linux console sends F1 to F5 as "ESC [ [ A" to "ESC [ [ E".
    if (i < bytes.size() && bytes[i] == '[') {
        if (i + 1 >= bytes.size()) return needMore(bytes, complete);
        const unsigned char final = bytes[i + 1];
        const int key = final >= 'A' && final <= 'E' ? kKeyF1 + (final - 'A') : kKeyUnknown;
        return {key, i + 2};
    }
    int firstParameter = 0;
    bool inFirstParameter = true;
    for (; i < bytes.size() && i < kMaxKeySequence; ++i) {
        const unsigned char c = bytes[i];
        if (c >= '0' && c <= '9') {
            if (inFirstParameter && firstParameter < 1000)
                firstParameter = firstParameter * 10 + (c - '0');
        } else if (c >= 0x30 && c <= 0x3F) {
            inFirstParameter = false;
        } else if (c >= 0x20 && c <= 0x2F) {
            inFirstParameter = false;
        } else if (c >= 0x40 && c <= 0x7E) {
            const int key = c == '~' ? keyForTilde(firstParameter) : keyForFinal(c);
            return {key, i + 1};
        } else {
            // Not a sequence after all: drop what came so far, keep the odd byte for later.
            return {kKeyUnknown, i};
        }
    }
    if (i >= kMaxKeySequence) return {kKeyUnknown, i};
    return needMore(bytes, complete);
}

}  // namespace

KeyDecode decodeKey(std::string_view bytes, bool complete) {
    if (bytes.empty()) return {kKeyNone, 0};
    const unsigned char first = bytes[0];
    if (first != kEscape) return {first, 1};
    if (bytes.size() == 1) return complete ? KeyDecode{kEscape, 1} : KeyDecode{kKeyNone, 0};
    const unsigned char second = bytes[1];
    if (second == '[') return decodeCsi(bytes, complete);
    if (second == 'O') {
        if (bytes.size() == 2) return needMore(bytes, complete);
        const unsigned char final = bytes[2];
        if (final >= 0x40 && final <= 0x7E) return {keyForFinal(final), 3};
        return {kKeyUnknown, 2};
    }
    // ESC before any other byte (Alt with a key, or Escape typed before it): the Escape key,
    // and the byte after it is a key of its own.
    return {kEscape, 1};
}

std::string inkeyText(int key) {
    if (key >= 0 && key <= 255) return std::string(1, static_cast<char>(key));
    for (const ScanCode& scan : kScanCodes) {
        if (scan.key == key) return {static_cast<char>(255), static_cast<char>(scan.code)};
    }
    return {};
}
