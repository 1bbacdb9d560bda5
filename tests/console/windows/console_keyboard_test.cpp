#include "console/windows/console_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

INPUT_RECORD key(bool down, WORD virtualKey, wchar_t character, WORD repeat = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(virtualKey, 0));
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    return record;
}

// A key pressed and released, as the console reports one keystroke.
std::vector<INPUT_RECORD> stroke(WORD virtualKey, wchar_t character) {
    return {key(true, virtualKey, character), key(false, virtualKey, character)};
}

INPUT_RECORD resize(SHORT columns, SHORT rows) {
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = {columns, rows};
    return record;
}

INPUT_RECORD otherRecord(WORD type) {
    INPUT_RECORD record{};
    record.EventType = type;
    return record;
}

std::vector<INPUT_RECORD> operator+(std::vector<INPUT_RECORD> a,
                                    const std::vector<INPUT_RECORD>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct RecordsCase {
    const char* name;
    std::vector<INPUT_RECORD> records;
    std::vector<int> keys;
    bool resized;
};

// The records as a console delivers them, including those that give no key at all.
TEST(MapInputRecords, GivesTheKeysOfTheKeyRecordsInOrder) {
    const std::vector<RecordsCase> cases = {
        {"a typed answer",
         stroke('1', L'1') + stroke('0', L'0') + stroke('0', L'0') + stroke(VK_RETURN, L'\r'),
         {'1', '0', '0', '\r'},
         false},
        {"Backspace and Ctrl-U", stroke(VK_BACK, L'\b') + stroke('U', 21), {'\b', 21}, false},
        {"shift held around a capital",
         std::vector<INPUT_RECORD>{key(true, VK_SHIFT, 0)} + stroke('Y', L'Y') +
             std::vector<INPUT_RECORD>{key(false, VK_SHIFT, 0)},
         {'Y'},
         false},
        {"Escape as wine sends it", stroke(VK_ESCAPE, 0), {kEscape}, false},
        {"arrows and F5",
         stroke(VK_UP, 0) + stroke(VK_LEFT, 0) + stroke(VK_F5, 0),
         {kKeyUp, kKeyLeft, kKeyF5},
         false},
        {"a resize between keys",
         stroke('N', L'N') + std::vector<INPUT_RECORD>{resize(100, 40)} + stroke(VK_RETURN, L'\r'),
         {'N', '\r'},
         true},
        {"mouse, menu and focus records",
         {otherRecord(MOUSE_EVENT), otherRecord(MENU_EVENT), otherRecord(FOCUS_EVENT)},
         {},
         false},
        {"a held key", {key(true, 'A', L'a', 4)}, {'a', 'a', 'a', 'a'}, false},
        {"Alt and 233 on the keypad",
         std::vector<INPUT_RECORD>{key(true, VK_MENU, 0)} + stroke(VK_NUMPAD2, 0) +
             stroke(VK_NUMPAD3, 0) + stroke(VK_NUMPAD3, 0) +
             std::vector<INPUT_RECORD>{key(false, VK_MENU, L'\u00e9')},
         {0xE9},
         false},
    };
    const ConsoleEncoder latin1 = [](std::u16string_view text) {
        std::string bytes;
        for (char16_t c : text)
            bytes.push_back(c < 256 ? static_cast<char>(c) : '?');
        return bytes;
    };
    for (const RecordsCase& c : cases) {
        ConsoleKeyMapper mapper;
        std::vector<int> keys;
        EXPECT_EQ(mapInputRecords(c.records, mapper, latin1, keys), c.resized) << c.name;
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

TEST(KeyEventOf, CopiesTheFieldsOfAKeyRecordOnly) {
    ConsoleKeyEvent event;
    EXPECT_TRUE(keyEventOf(key(false, VK_DELETE, 127, 2), event));
    EXPECT_FALSE(event.keyDown);
    EXPECT_EQ(event.repeatCount, 2);
    EXPECT_EQ(event.virtualKey, VK_DELETE);
    EXPECT_EQ(event.character, 127);
    EXPECT_FALSE(keyEventOf(resize(80, 25), event));
}

// Typed text reaches the program as UTF-8 in every code page, a character outside the basic
// plane (two UTF-16 units) included; a half character on its own cannot be typed as text.
TEST(EncodeTyped, GivesUtf8WhateverTheCodePage) {
    struct Case {
        const char* name;
        std::u16string typed;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"ASCII", u"receipts.txt 100", "receipts.txt 100"},
        {"nothing", u"", ""},
        {"Japanese", u"\u9818\u53CE\u66F8.txt", "\xE9\xA0\x98\xE5\x8F\x8E\xE6\x9B\xB8.txt"},
        {"the yen sign", u"\u00A5", "\xC2\xA5"},
        {"outside the basic plane", u"\U0001F9FE", "\xF0\x9F\xA7\xBE"},
        {"a lone half", u"\xD83E", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeTyped(c.typed), c.bytes) << c.name;
}

}  // namespace
