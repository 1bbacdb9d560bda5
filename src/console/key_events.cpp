#include "console/key_events.h"

#include "console/key_decoder.h"

namespace {

struct VirtualKeyCode {
    uint16_t virtualKey;
    int key;
};

// Keys with a soft code, then keys that the line editor knows by their byte (some consoles
// send Escape, Enter and Backspace without it).
constexpr VirtualKeyCode kNamedKeys[] = {
    {kVirtualUp, kKeyUp},         {kVirtualDown, kKeyDown},         {kVirtualLeft, kKeyLeft},
    {kVirtualRight, kKeyRight},   {kVirtualHome, kKeyHome},         {kVirtualEnd, kKeyEnd},
    {kVirtualPageUp, kKeyPageUp}, {kVirtualPageDown, kKeyPageDown}, {kVirtualInsert, kKeyInsert},
    {kVirtualDelete, kKeyDelete}, {kVirtualEscape, kEscape},        {kVirtualReturn, '\r'},
    {kVirtualBack, '\b'},
};

// Returns the code of a key that is known by its virtual key alone; kKeyNone for any other.
int softKey(uint16_t virtualKey) {
    if (virtualKey >= kVirtualF1 && virtualKey <= kVirtualF10)
        return kKeyF1 + (virtualKey - kVirtualF1);
    for (const VirtualKeyCode& named : kNamedKeys) {
        if (named.virtualKey == virtualKey) return named.key;
    }
    return kKeyNone;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void ConsoleKeyMapper::map(const ConsoleKeyEvent& event, const ConsoleEncoder& encode,
                           std::vector<int>& keys) {
    // A character typed by its number on the keypad arrives when Alt is released.
    const bool altNumber = !event.keyDown && event.virtualKey == kVirtualMenu && event.character;
    if (!event.keyDown && !altNumber) return;

    std::vector<int> once;
    if (const int key = softKey(event.virtualKey); key != kKeyNone && !altNumber) {
        once.push_back(key);
    } else if (event.character == 0) {
        return;
    } else if (event.character < 32 || event.character == 127) {
        once.push_back(event.character);
    } else if (isHighSurrogate(event.character)) {
        highSurrogate = event.character;
        return;
    } else {
        std::u16string text;
        if (isLowSurrogate(event.character)) {
            if (highSurrogate == 0) return;
            text.push_back(highSurrogate);
        }
        text.push_back(event.character);
        for (const char byte : encode(text))
            once.push_back(static_cast<unsigned char>(byte));
    }
    highSurrogate = 0;
    const int times = event.repeatCount > 0 ? event.repeatCount : 1;
    for (int i = 0; i < times; ++i)
        keys.insert(keys.end(), once.begin(), once.end());
}
