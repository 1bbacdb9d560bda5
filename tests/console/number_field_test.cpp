#include "console/number_field.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace {

std::string joined(std::string_view pattern, std::initializer_list<int64_t> numbers) {
    std::string out;
    for (const auto& piece : usingPieces(pattern, numbers))
        out += piece;
    return out;
}

}  // namespace

TEST(NumberField, PatternsOfTheProgram) {
    struct Case {
        const char* pattern;
        std::initializer_list<int64_t> numbers;
        const char* expect;
    };
    const Case cases[] = {
        {"### : +#########", {7, 1200}, "  7 :      1200"},
        {"### : +#########", {999, 9620}, "999 :      9620"},
        {"### : +#########", {1, 0}, "  1 :         0"},
        {"### : +#########", {1002, -250}, "1002 :      -250"},
        {"### : +#########", {12, 2147483647}, " 12 : 2147483647"},
        {" +########", {9620}, "     9620"},
        {" +########", {-250}, "     -250"},
        {" +########", {0}, "        0"},
        {" +########", {2147483647}, " 2147483647"},
        {"#", {0}, "0"},
        {"#", {1}, "1"},
        {"#", {12}, "12"},
        {"Sum of input receipt value is  +######### yen.",
         {470},
         "Sum of input receipt value is        470 yen"},
        {"Sum of input receipt value is  +######### yen.",
         {-250},
         "Sum of input receipt value is       -250 yen"},
        {"Sum of receipts is  +######### .", {320}, "Sum of receipts is        320 "},
        {"Sum needs  +######## yen to a goal value.",
         {50},
         "Sum needs        50 yen to a goal value"},
        {"Sum is just  +######### yen.", {100}, "Sum is just        100 yen"},
        {"Sum of the rest receipts is  +######### yen.",
         {90},
         "Sum of the rest receipts is         90 yen"},
        {"+#########", {-1}, "       -1"},
        {"+#########", {-12345678}, "-12345678"},
        {"+#########", {-123456789}, "-123456789"},
        {"+#########", {5000000000}, "5000000000"},
        {"a_#b#", {3}, "a#b3"},
        {"x#", {1, 2}, "x1x2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(c.pattern, c.numbers), c.expect) << c.pattern;
    }
}

TEST(NumberField, PrintsAtTheCursorAndWrapsLikeAnyOutput) {
    resetConsole(nullptr, nullptr);
    locate(3, 75);
    printUsing(" +########", {9620}, PrintEnding::None);
    EXPECT_EQ(console().screen.rowText(3), std::string(74, ' ') + "     9");
    EXPECT_EQ(console().screen.rowText(4), "620");
    EXPECT_EQ(console().screen.column, 4);
    printUsing("#", {1}, PrintEnding::Newline);
    EXPECT_EQ(console().screen.rowText(4), "6201");
    EXPECT_EQ(console().screen.row, 5);
    EXPECT_EQ(console().screen.column, 1);
}
