#include "console/windows/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row converts both ways: the UTF-8 bytes and the UTF-16 units of the same text.
TEST(WideText, ConvertsBothWays) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    const std::vector<Case> cases = {
        {"nothing", "", L""},
        {"ASCII", "receipts.txt", L"receipts.txt"},
        {"a column name", "\xE9\x87\x91\xE9\xA1\x8D", L"\u91D1\u984D"},
        {"a file name", "\xE9\xA0\x98\xE5\x8F\x8E\xE6\x9B\xB8.txt", L"\u9818\u53CE\u66F8.txt"},
        {"Hangul, outside code page 932", "\xEC\x98\x81.txt", L"\uC601.txt"},
        {"outside the basic plane", "\xF0\x9F\xA7\xBE", L"\U0001F9FE"},
        {"a NUL byte inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8FromWide(c.wide), c.utf8) << c.name;
        EXPECT_EQ(wideFromUtf8(c.utf8), c.wide) << c.name;
    }
}

// What is not valid in one form becomes U+FFFD in the other, never a lost or a raw byte.
TEST(WideText, ReplacesWhatIsNotValid) {
    const wchar_t firstHalf = static_cast<wchar_t>(0xD83E);
    const wchar_t secondHalf = static_cast<wchar_t>(0xDE7E);
    struct ToWide {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    const std::vector<ToWide> toWide = {
        {"a byte that is never UTF-8",
         "a\xFF"
         "b",
         L"a\uFFFDb"},
        {"CP932 bytes", "\x8B\xE0", L"\uFFFD\uFFFD"},
        {"cut short", "x\xE9\x87", L"x\uFFFD"},
    };
    for (const ToWide& c : toWide)
        EXPECT_EQ(wideFromUtf8(c.utf8), c.wide) << c.name;
    struct ToUtf8 {
        const char* name;
        std::wstring wide;
        std::string utf8;
    };
    const std::vector<ToUtf8> toUtf8 = {
        {"a lone first half", {firstHalf}, "\xEF\xBF\xBD"},
        {"a lone second half", {L'a', secondHalf}, "a\xEF\xBF\xBD"},
        {"the halves the wrong way round", {secondHalf, firstHalf}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const ToUtf8& c : toUtf8)
        EXPECT_EQ(utf8FromWide(c.wide), c.utf8) << c.name;
}

}  // namespace
