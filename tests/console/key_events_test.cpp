#include "console/key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace {

// Encodes as a single-byte code page would: one byte per character up to 255, "?" beyond.
std::string latin1(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text)
        bytes.push_back(c < 256 ? static_cast<char>(c) : '?');
    return bytes;
}

ConsoleKeyEvent down(uint16_t virtualKey, char16_t character = 0, uint16_t repeat = 1) {
    return {true, repeat, virtualKey, character};
}

ConsoleKeyEvent up(uint16_t virtualKey, char16_t character = 0) {
    return {false, 1, virtualKey, character};
}

constexpr uint16_t kVirtualA = 0x41;
constexpr uint16_t kVirtualShift = 0x10;
constexpr uint16_t kVirtualControl = 0x11;
constexpr uint16_t kVirtualF11 = 0x7A;
constexpr uint16_t kVirtualNumpad2 = 0x62;

struct MappingCase {
    const char* name;
    std::vector<ConsoleKeyEvent> events;
    std::vector<int> keys;
};

TEST(ConsoleKeyMapper, MapsKeyRecordsOntoTheSharedKeyCodes) {
    const std::vector<MappingCase> cases = {
        {"a letter, pressed and released", {down(kVirtualA, u'a'), up(kVirtualA, u'a')}, {'a'}},
        {"shift and a capital",
         {down(kVirtualShift), down(kVirtualA, u'A'), up(kVirtualShift)},
         {'A'}},
        {"Enter", {down(kVirtualReturn, u'\r')}, {'\r'}},
        {"Backspace", {down(kVirtualBack, u'\b')}, {'\b'}},
        {"Escape with its character", {down(kVirtualEscape, 27)}, {kEscape}},
        {"Escape without a character", {down(kVirtualEscape)}, {kEscape}},
        {"Ctrl-U", {down(kVirtualControl), down(0x55, 21)}, {21}},
        {"Ctrl-D", {down(0x44, 4)}, {4}},
        {"cursor keys",
         {down(kVirtualUp), down(kVirtualDown), down(kVirtualLeft), down(kVirtualRight)},
         {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}},
        {"editing keys",
         {down(kVirtualHome), down(kVirtualEnd), down(kVirtualPageUp), down(kVirtualPageDown),
          down(kVirtualInsert), down(kVirtualDelete)},
         {kKeyHome, kKeyEnd, kKeyPageUp, kKeyPageDown, kKeyInsert, kKeyDelete}},
        {"F1 and F10", {down(kVirtualF1), down(kVirtualF10)}, {kKeyF1, kKeyF10}},
        {"Delete that also reports DEL", {down(kVirtualDelete, 127)}, {kKeyDelete}},
        {"a key without a code", {down(kVirtualF11), down(kVirtualShift)}, {}},
        {"a held key repeats", {down(kVirtualA, u'x', 3)}, {'x', 'x', 'x'}},
        {"a repeat count of 0 is one press", {down(kVirtualA, u'y', 0)}, {'y'}},
        {"an 8-bit character", {down(0xDE, u'\u00e9')}, {0xE9}},
        {"a character the code page lacks", {down(0xDE, u'\u20ac')}, {'?'}},
        {"a numpad digit with Num Lock", {down(kVirtualNumpad2, u'2')}, {'2'}},
        {"Alt and a number on the keypad",
         {down(kVirtualMenu), down(kVirtualNumpad2), up(kVirtualNumpad2),
          up(kVirtualMenu, u'\u00e9')},
         {0xE9}},
        {"Alt released alone", {down(kVirtualMenu), up(kVirtualMenu)}, {}},
        {"a character in two halves", {down(0, 0xD83D), down(0, 0xDE00)}, {'?', '?'}},
        {"a second half alone", {down(0, 0xDE00), down(kVirtualA, u'a')}, {'a'}},
        {"a first half without its second", {down(0, 0xD83D), down(kVirtualA, u'b')}, {'b'}},
    };
    for (const MappingCase& c : cases) {
        ConsoleKeyMapper mapper;
        std::vector<int> keys;
        for (const ConsoleKeyEvent& event : c.events)
            mapper.map(event, latin1, keys);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

// The two halves of a character reach the encoder together, as one character.
TEST(ConsoleKeyMapper, GivesBothHalvesOfACharacterToTheEncoderAtOnce) {
    std::vector<std::u16string> encoded;
    const ConsoleEncoder record = [&](std::u16string_view text) {
        encoded.emplace_back(text);
        return std::string("\xf0\x9f\x98\x80");
    };
    ConsoleKeyMapper mapper;
    std::vector<int> keys;
    mapper.map(down(0, 0xD83D), record, keys);
    EXPECT_TRUE(encoded.empty());
    mapper.map(down(0, 0xDE00), record, keys);
    ASSERT_EQ(encoded.size(), 1u);
    EXPECT_EQ(encoded[0], (std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
    EXPECT_EQ(keys, (std::vector<int>{0xF0, 0x9F, 0x98, 0x80}));
}

// The key codes give the same inkey texts as the same keys on a terminal.
TEST(ConsoleKeyMapper, CursorKeysGiveTheInkeyTextsOfATerminal) {
    struct Case {
        uint16_t virtualKey;
        std::string sequence;
    };
    const std::vector<Case> cases = {
        {kVirtualUp, "\x1b[A"},    {kVirtualDown, "\x1b[B"},    {kVirtualHome, "\x1b[H"},
        {kVirtualEnd, "\x1b[F"},   {kVirtualDelete, "\x1b[3~"}, {kVirtualF1, "\x1bOP"},
        {kVirtualF10, "\x1b[21~"},
    };
    for (const Case& c : cases) {
        ConsoleKeyMapper mapper;
        std::vector<int> keys;
        mapper.map(down(c.virtualKey), latin1, keys);
        ASSERT_EQ(keys.size(), 1u) << c.sequence.substr(1);
        EXPECT_EQ(inkeyText(keys[0]), inkeyText(decodeKey(c.sequence, true).key))
            << c.sequence.substr(1);
    }
}

}  // namespace
