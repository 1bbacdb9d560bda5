/*
 * Checks the conversion between UTF-8 and the encodings UTF-16 LE, UTF-16 BE and CP932, and the
 * measuring and cutting of UTF-8 text by terminal columns. Expected values are spelled out as
 * bytes, so the tests do not depend on the encoding of the source. Decoding and encoding are first
 * checked against fixed bytes or a round trip, then on input that has no valid form, where a '?'
 * takes its place.
 */
#include "console/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 日付 ("date") in each encoding, and a character beyond the BMP (U+20BB7) in UTF-16.
const std::string kDateUtf8 = "\xE6\x97\xA5\xE4\xBB\x98";
const std::string kDateCp932 = "\x93\xFA\x95\x74";
const std::string kDateUtf16Le("\xE5\x65\xD8\x4E", 4);
const std::string kDateUtf16Be("\x65\xE5\x4E\xD8", 4);
const std::string kYoshiUtf8 = "\xF0\xA0\xAE\xB7";
// U+20BB7 less 0x10000 is 0x10BB7; its upper bits give the unit D842 and its lower ten bits DFB7,
// each stored low byte first.
const std::string kYoshiUtf16Le("\x42\xD8\xB7\xDF", 4);

TEST(TextEncoding, DecodesEachEncodingToUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding from;
        std::string utf8;
    };
    // UTF-16 text with zero bytes is built with an explicit length, as a plain literal would end
    // at the first zero. Literals are split where a following digit would join the hex escape.
    const Case cases[] = {
        {"CP932", kDateCp932 + ",1\r\n", TextEncoding::Cp932, kDateUtf8 + ",1\r\n"},
        {"CP932 writes the yen sign as a backslash", "\\1,200", TextEncoding::Cp932, "\\1,200"},
        {"CP932 full-width yen", "\x81\x8F" "5", TextEncoding::Cp932, "\xEF\xBF\xA5" "5"},
        {"UTF-16 LE", kDateUtf16Le + std::string("\t\0", 2), TextEncoding::Utf16Le,
         kDateUtf8 + "\t"},
        {"UTF-16 BE", kDateUtf16Be + std::string("\0\n", 2), TextEncoding::Utf16Be,
         kDateUtf8 + "\n"},
        {"UTF-16 surrogate pair", kYoshiUtf16Le, TextEncoding::Utf16Le, kYoshiUtf8},
        {"UTF-8 as it is", kDateUtf8, TextEncoding::Utf8, kDateUtf8},
        {"empty", "", TextEncoding::Cp932, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeToUtf8(c.bytes, c.from), c.utf8);
    }
}

// What an encoding does not define costs one '?' per byte (or UTF-16 unit), and nothing else:
// the characters around it, and the other lines, come through.
TEST(TextEncoding, UndefinedBytesBecomeQuestionMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding from;
        std::string utf8;
    };
    // The blank after the CP932 lead byte 0x81 cannot complete a character, so it survives and
    // just the lead byte is replaced. Likewise the 'A' after a lone surrogate is kept.
    const Case cases[] = {
        {"UTF-8 with a stray byte", "a\xFF" "b", TextEncoding::Utf8, "a?b"},
        {"UTF-8 cut inside a character", "a\xE6\x97", TextEncoding::Utf8, "a??"},
        {"UTF-8 overlong", "\xC0\xAF", TextEncoding::Utf8, "??"},
        {"UTF-8 surrogate", "\xED\xA0\x80", TextEncoding::Utf8, "???"},
        {"CP932 lead byte before a blank", "\x81 1", TextEncoding::Cp932, "? 1"},
        {"CP932 bad line amid good ones",
         kDateCp932 + "\n\x81 x\n" + kDateCp932 + "\n", TextEncoding::Cp932,
         kDateUtf8 + "\n? x\n" + kDateUtf8 + "\n"},
        {"UTF-16 odd last byte", kDateUtf16Le + "x", TextEncoding::Utf16Le, kDateUtf8 + "?"},
        {"UTF-16 lone surrogate", std::string("\x42\xD8\x41\x00", 4), TextEncoding::Utf16Le,
         "?A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeToUtf8(c.bytes, c.from), c.utf8);
    }
}

TEST(TextEncoding, EncodesBackAsTheInputWasWritten) {
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Cp932}) {
        SCOPED_TRACE(std::string(encodingName(encoding)));
        const std::string text = kDateUtf8 + ",\"\\1,200\",\xEF\xBF\xA5" "5\r\n";
        EXPECT_EQ(decodeToUtf8(encodeFromUtf8(text, encoding), encoding), text);
    }
    // A round trip would also pass if both directions shared the same mistake, so the exact bytes
    // are checked as well.
    EXPECT_EQ(encodeFromUtf8(kDateUtf8, TextEncoding::Cp932), kDateCp932);
    EXPECT_EQ(encodeFromUtf8(kYoshiUtf8, TextEncoding::Utf16Le), kYoshiUtf16Le);
    // An emoji has no CP932 form.
    EXPECT_EQ(encodeFromUtf8("a\xF0\x9F\x98\x80" "b", TextEncoding::Cp932), "a?b");
    // The stray byte becomes '?' before encoding and so takes a full two-byte unit, 00 3F.
    EXPECT_EQ(encodeFromUtf8("a\xFF", TextEncoding::Utf16Be), std::string("\0a\0?", 4));
}

TEST(TextEncoding, TerminalColumnsOfWideCharacters) {
    EXPECT_EQ(displayWidth(""), 0u);
    EXPECT_EQ(displayWidth("abc"), 3u);
    // Two wide characters of two columns each, plus one for the letter.
    EXPECT_EQ(displayWidth(kDateUtf8 + "a"), 5u);
    EXPECT_EQ(displayWidth("\xEF\xBC\x91"), 2u);  // full-width 1
    EXPECT_EQ(displayWidth("\xC2\xA5"), 1u);      // ¥
    EXPECT_EQ(displayWidth("a\xFF"), 2u);
    // A character is never split: the second would end in column 4, so a limit of 3 yields just
    // the first, two columns wide.
    EXPECT_EQ(cutToWidth(kDateUtf8 + "a", 3), "\xE6\x97\xA5");
    EXPECT_EQ(cutToWidth(kDateUtf8 + "a", 4), kDateUtf8);
    EXPECT_EQ(cutToWidth("abc", 10), "abc");
    EXPECT_EQ(cutToWidth(kDateUtf8, 1), "");
}

}  // namespace
