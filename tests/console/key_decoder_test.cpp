#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    bool complete;
    int key;
    size_t length;
};

TEST(DecodeKey, DecodesBytesAndSequences) {
    const std::vector<DecodeCase> cases = {
        {"letter", "a", false, 'a', 1},
        {"letter before more", "ab", false, 'a', 1},
        {"DEL", "\x7f", false, 127, 1},
        {"8-bit byte", "\xe9", false, 0xe9, 1},
        {"CSI up", "\x1b[A", false, kKeyUp, 3},
        {"SS3 up", "\x1bOA", false, kKeyUp, 3},
        {"CSI right, then a letter", "\x1b[Cx", false, kKeyRight, 3},
        {"modified left", "\x1b[1;5D", false, kKeyLeft, 6},
        {"CSI home", "\x1b[H", false, kKeyHome, 3},
        {"SS3 end", "\x1bOF", false, kKeyEnd, 3},
        {"VT220 home", "\x1b[1~", false, kKeyHome, 4},
        {"rxvt end", "\x1b[8~", false, kKeyEnd, 4},
        {"insert", "\x1b[2~", false, kKeyInsert, 4},
        {"delete", "\x1b[3~", false, kKeyDelete, 4},
        {"page down", "\x1b[6~", false, kKeyPageDown, 4},
        {"F1 as SS3", "\x1bOP", false, kKeyF1, 3},
        {"F4 as SS3", "\x1bOS", false, kKeyF4, 3},
        {"F5", "\x1b[15~", false, kKeyF5, 5},
        {"F6 after the gap at 16", "\x1b[17~", false, kKeyF6, 5},
        {"F10", "\x1b[21~", false, kKeyF10, 5},
        {"Linux console F3", "\x1b[[C", false, kKeyF3, 4},
        {"unknown tilde key", "\x1b[99~", false, kKeyUnknown, 5},
        {"unknown final", "\x1b[Z", false, kKeyUnknown, 3},
        {"ESC then a letter", "\x1bx", false, kEscape, 1},
        {"lone ESC, more may come", "\x1b", false, kKeyNone, 0},
        {"lone ESC, nothing more", "\x1b", true, kEscape, 1},
        {"cut-off CSI, more may come", "\x1b[1", false, kKeyNone, 0},
        {"cut-off CSI, nothing more", "\x1b[1", true, kKeyUnknown, 3},
        {"cut-off SS3, nothing more", "\x1bO", true, kKeyUnknown, 2},
        {"control byte inside CSI is kept", "\x1b[1\x03", false, kKeyUnknown, 3},
        {"overlong parameters", "\x1b[" + std::string(30, '1') + "~", false, kKeyUnknown,
         kMaxKeySequence},
        {"huge parameter value", "\x1b[99999999999~", false, kKeyUnknown, 14},
    };
    for (const DecodeCase& c : cases) {
        const KeyDecode decoded = decodeKey(c.bytes, c.complete);
        EXPECT_EQ(decoded.key, c.key) << c.name;
        EXPECT_EQ(decoded.length, c.length) << c.name;
    }
}

// Any input makes progress once no more bytes are coming, and asks for more only inside a
// short escape sequence: the keyboard can neither stall nor read past what it holds.
TEST(DecodeKey, AlwaysMakesProgressOnShortInputs) {
    for (int second = 0; second < 256; ++second) {
        for (int third = 0; third < 256; ++third) {
            const std::string bytes = {'\x1b', static_cast<char>(second), static_cast<char>(third)};
            for (size_t size = 1; size <= bytes.size(); ++size) {
                const std::string_view input(bytes.data(), size);
                const KeyDecode complete = decodeKey(input, true);
                ASSERT_GE(complete.length, 1u);
                ASSERT_LE(complete.length, size);
                ASSERT_NE(complete.key, kKeyNone);
                const KeyDecode partial = decodeKey(input, false);
                ASSERT_LE(partial.length, size);
                if (partial.length == 0) {
                    ASSERT_EQ(partial.key, kKeyNone);
                }
            }
        }
    }
}

TEST(InkeyText, GivesScanCodesForSpecialKeys) {
    const std::string ff(1, static_cast<char>(255));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a", "a"},
        {"\x1b[A", ff + char(72)},
        {"\x1b[B", ff + char(80)},
        {"\x1b[D", ff + char(75)},
        {"\x1b[C", ff + char(77)},
        {"\x1b[H", ff + char(71)},
        {"\x1b[F", ff + char(79)},
        {"\x1b[5~", ff + char(73)},
        {"\x1b[6~", ff + char(81)},
        {"\x1b[2~", ff + char(82)},
        {"\x1b[3~", ff + char(83)},
        {"\x1bOP", ff + char(59)},
        {"\x1b[15~", ff + char(63)},
        {"\x1b[21~", ff + char(68)},
        {"\x1b[Z", ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(inkeyText(decodeKey(bytes, true).key), text) << bytes.substr(1);
    }
}

}  // namespace
