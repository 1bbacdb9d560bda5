#include "console/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The edges of the control range, and bytes of a UTF-8 character, which are not control bytes.
TEST(ControlBytes, OnlyBytesBelowSpaceAndDeleteShowAsQuestionMarks) {
    const struct {
        unsigned char byte;
        bool control;
    } cases[] = {{0, true},     {'\t', true},  {'\n', true}, {0x1B, true},  {31, true},
                 {' ', false},  {'~', false},  {127, true},  {0x80, false}, {0xC2, false},
                 {0xE5, false}, {0xFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(isControlByte(c.byte), c.control);
        const char asChar = static_cast<char>(c.byte);
        EXPECT_EQ(shownByte(asChar), c.control ? '?' : asChar);
    }
}

TEST(ControlBytes, ShownTextKeepsEveryOtherByteInPlace) {
    EXPECT_EQ(shownText(""), "");
    EXPECT_EQ(shownText("a\tb\r\n\x1b[2J\x7f"), "a?b???[2J?");
    EXPECT_EQ(shownText(std::string("nul\0end", 7)), "nul?end");
    EXPECT_EQ(shownText("\xC2\xA5" "1,200\xE5\x86\x86"), "\xC2\xA5" "1,200\xE5\x86\x86");
}

}  // namespace
