#include "console/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"

namespace {

// Returns every token of the text, read with the given kind until the data is used up.
std::vector<std::string> allTokens(const std::string& text, TokenKind kind) {
    std::vector<std::string> tokens;
    size_t index = 0;
    while (index < text.size()) {
        StringReader reader(text, index);
        tokens.push_back(readToken(reader, kind));
    }
    return tokens;
}

std::string firstToken(const std::string& text, TokenKind kind) {
    size_t index = 0;
    StringReader reader(text, index);
    return readToken(reader, kind);
}

}  // namespace

TEST(Tokens, CollectingRules) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        TokenKind kind;
        V expect;
    };
    const auto N = TokenKind::Number;
    const auto T = TokenKind::Text;
    const Case cases[] = {
        {"blanks around a number", " 42 ", N, {"42"}},
        {"comma ends", "42,7", N, {"42", "7"}},
        {"two commas give an empty token", "1,,2", N, {"1", "", "2"}},
        {"blank before comma gives an empty token", "1 ,2", N, {"1", "", "2"}},
        {"leading comma", ",5", N, {"", "5"}},
        {"LF ends", "10\n20\n", N, {"10", "20"}},
        {"CR LF is one line end", "10\r\n20", N, {"10", "20"}},
        {"CR alone is a line end", "10\r20", N, {"10", "20"}},
        {"quotes keep blanks and commas", "\"1 2,3\"x", N, {"1 2,3x"}},
        {"blank after opening quote is dropped", "\" a,b\"", T, {"a,b"}},
        {"closing quote ends a text token", "\"ab\"cd", T, {"ab", "cd"}},
        {"text keeps blanks after first character", "y ", T, {"y "}},
        {"text ends at comma", "y,more", T, {"y", "more"}},
        {"text skips leading blanks", "  yes", T, {"yes"}},
        {"LF inside quotes ends", "\"ab\ncd\"", N, {"ab", "cd"}},
        {"twelve digits split after eleven", "123456789012", N, {"12345678901", "2"}},
        {"tab separates numbers", "3\t4", N, {"3", "4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allTokens(c.text, c.kind), c.expect) << c.name;
}

TEST(Tokens, EmptyDataGivesAnEmptyToken) {
    EXPECT_EQ(firstToken("", TokenKind::Number), "");
    EXPECT_EQ(firstToken(" \t\r\n", TokenKind::Text), "");
}

TEST(Tokens, TextTokenHoldsAtMost1024Characters) {
    const std::string line(2000, 'w');
    EXPECT_EQ(firstToken(line, TokenKind::Text), std::string(1024, 'w'));
}

TEST(Tokens, ConversionAsAtoiWithClamping) {
    struct Case {
        const char* token;
        int32_t expect;
    };
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"12.5", 12},
        {"1e3", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483648},
        {"-2147483649", -2147483648},
        {"99999999999", 2147483647},
        {"-9999999999", -2147483648},
        {" 5", 5},
        {"00012", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenToInt(c.token), c.expect) << c.token;
}

TEST(Tokens, TypedLineIsReadByTheTokenReaders) {
    ScriptedKeyboard keyboard({"42,7", "next", "  yes", "\"a,b\"", ""});
    resetConsole(&keyboard, nullptr);
    inputLine("", false);
    EXPECT_EQ(readInt(), 42);
    // A new line drops what the last one left unread.
    inputLine("", false);
    EXPECT_EQ(readInt(), 0);
    inputLine("", false);
    EXPECT_EQ(readText(), "yes");
    inputLine("", false);
    EXPECT_EQ(readText(), "a,b");
    inputLine("", false);
    EXPECT_EQ(readText(), "");
    resetConsole(nullptr, nullptr);
}

TEST(Tokens, InputLineShowsPromptAndSuffixBeforeTheEcho) {
    ScriptedKeyboard keyboard({"100", "abc"});
    resetConsole(&keyboard, nullptr);
    inputLine("Input Minimum Goal Line (=ref)", true);
    EXPECT_EQ(console().screen.rowText(1), "Input Minimum Goal Line (=ref)? 100");
    EXPECT_EQ(console().screen.row, 2);
    EXPECT_EQ(console().screen.column, 1);
    inputLine("", false);
    EXPECT_EQ(console().screen.rowText(2), "abc");
    resetConsole(nullptr, nullptr);
}

TEST(Tokens, InputLineAtEndOfInputEndsTheProgram) {
    ScriptedKeyboard keyboard;
    resetConsole(&keyboard, nullptr);
    try {
        inputLine("x", false);
        FAIL() << "inputLine returned after the input ended";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    resetConsole(nullptr, nullptr);
}
