/*
 * Checks where text lands on a console screen of 25 rows by 80 columns: where the cursor ends,
 * when a line wraps, when the screen scrolls, and what a locate, a skip or a clear does to that
 * state. The tests drive the free functions and then read the Screen back through at, rowText and
 * its public fields. Where scrolling matters, a Recorder set as the screen's listener collects the
 * rows that leave at the top. Rows and columns count from 1 in the calls, while the cells array
 * counts from 0.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the screen hands to its listener.
struct Recorder : ScreenListener {
    std::vector<std::string> scrolledOff;
    int clears = 0;
    void rowScrolledOff(const ScreenRow& row) override {
        // Built from pointer and length, so the stored string keeps the row's trailing blanks;
        // tests compare a prefix of it.
        scrolledOff.emplace_back(row.data(), row.size());
    }
    void screenCleared(const Screen&) override { ++clears; }
};

// Returns the characters of row r from column c on, n of them.
std::string cellsAt(const Screen& s, int r, int c, int n) {
    // Gives exactly n cells, where rowText drops trailing blanks. It does not move on to the next
    // row, so wrapped text needs one call per row.
    std::string text;
    for (int i = 0; i < n; ++i)
        text.push_back(s.at(r, c + i));
    return text;
}

}  // namespace

TEST(Screen, FortyFourCharactersFromRow2Column40WrapTheirLastThree) {
    Screen s;
    locate(s, 2, 40);
    const std::string prompt = "Do you want to correct these? (Y..Yes/N..No)";
    ASSERT_EQ(prompt.size(), 44u);
    printText(s, prompt, PrintEnding::None);
    // Columns 40 to 80 are 41 cells, so 3 of the 44 characters go on to row 3 and leave the cursor
    // in column 4.
    EXPECT_EQ(cellsAt(s, 2, 40, 41), prompt.substr(0, 41));
    EXPECT_EQ(cellsAt(s, 3, 1, 3), "No)");
    EXPECT_EQ(s.row, 3);
    EXPECT_EQ(s.column, 4);
}

TEST(Screen, EightyCharactersWithNewlineLeaveAnEmptyRow) {
    Screen s;
    locate(s, 10, 1);
    printText(s, std::string(80, 'x'), PrintEnding::Newline);
    EXPECT_EQ(s.rowText(10), std::string(80, 'x'));
    // The 80th character already wraps to row 11, and the newline then moves on to row 12.
    EXPECT_EQ(s.rowText(11), "");
    EXPECT_EQ(s.row, 12);
    EXPECT_EQ(s.column, 1);
}

TEST(Screen, NewlineOnBottomRowScrollsAndLosesRowOne) {
    // Declared before the screen, so it outlives the pointer the screen holds to it.
    Recorder rec;
    Screen s;
    s.listener = &rec;
    printText(s, "first", PrintEnding::None);
    locate(s, 25, 1);
    printText(s, "last", PrintEnding::Newline);
    ASSERT_EQ(rec.scrolledOff.size(), 1u);
    EXPECT_EQ(rec.scrolledOff[0].substr(0, 5), "first");
    EXPECT_EQ(s.rowText(1), "");
    EXPECT_EQ(s.rowText(24), "last");
    EXPECT_EQ(s.rowText(25), "");
    EXPECT_EQ(s.row, 25);
    EXPECT_EQ(s.column, 1);
}

TEST(Screen, BottomRightCellHoldsTheWrapBack) {
    Recorder rec;
    Screen s;
    s.listener = &rec;
    locate(s, 25, 70);
    // Columns 70 to 80 take exactly 11 characters. Wrapping at once would scroll the screen, so
    // the cursor stays in column 80 and wrapPending remembers the wrap.
    printText(s, std::string(11, 'b'), PrintEnding::None);
    EXPECT_TRUE(s.wrapPending);
    EXPECT_EQ(s.row, 25);
    EXPECT_EQ(s.column, 80);
    EXPECT_TRUE(rec.scrolledOff.empty());

    // A locate clears the held wrap without scrolling.
    locate(s, 25, 70);
    EXPECT_FALSE(s.wrapPending);
    EXPECT_TRUE(rec.scrolledOff.empty());

    // A character after a held wrap scrolls first and lands in column 1 of row 25.
    printText(s, std::string(11, 'c'), PrintEnding::None);
    ASSERT_TRUE(s.wrapPending);
    printText(s, "z", PrintEnding::None);
    EXPECT_EQ(rec.scrolledOff.size(), 1u);
    EXPECT_EQ(s.at(25, 1), 'z');
    EXPECT_EQ(cellsAt(s, 24, 70, 11), std::string(11, 'c'));
    EXPECT_EQ(s.column, 2);
}

TEST(Screen, NewlineAfterHeldWrapScrollsOnceWithoutEmptyRow) {
    Recorder rec;
    Screen s;
    s.listener = &rec;
    locate(s, 25, 1);
    printText(s, std::string(80, 'q'), PrintEnding::None);
    ASSERT_TRUE(s.wrapPending);
    // The empty print still carries out its newline, which uses up the held wrap: one scroll in
    // all, not two.
    printText(s, "", PrintEnding::Newline);
    EXPECT_EQ(rec.scrolledOff.size(), 1u);
    EXPECT_EQ(s.rowText(24), std::string(80, 'q'));
    EXPECT_EQ(s.row, 25);
    EXPECT_EQ(s.column, 1);
    EXPECT_FALSE(s.wrapPending);
}

TEST(Screen, EightyCharactersFromRow25WithNewlineScrollTwice) {
    // The print ends with a newline, so the wrap after column 80 is not held back.
    Recorder rec;
    Screen s;
    s.listener = &rec;
    locate(s, 25, 1);
    // The wrap scrolls once and the newline again, so the text moves from row 25 to row 23.
    printText(s, std::string(80, 'r'), PrintEnding::Newline);
    EXPECT_EQ(rec.scrolledOff.size(), 2u);
    EXPECT_EQ(s.rowText(23), std::string(80, 'r'));
    EXPECT_EQ(s.rowText(24), "");
}

TEST(Screen, ScrolledTextStaysJoinedToItsRow) {
    Screen s;
    locate(s, 24, 1);
    printText(s, std::string(69, 'a'), PrintEnding::None);
    ASSERT_EQ(s.column, 70);
    // Eleven of the 20 characters fill row 24 and nine go to row 25; the newline then scrolls both
    // rows up by one.
    printText(s, "0123456789abcdefghij", PrintEnding::Newline);
    EXPECT_EQ(s.rowText(23), std::string(69, 'a') + "0123456789a");
    EXPECT_EQ(s.rowText(24), "bcdefghij");
    EXPECT_EQ(s.row, 25);
    EXPECT_EQ(s.column, 1);
}

TEST(Screen, LocateKeepsOrRefuses) {
    struct Case {
        const char* name;
        int row, column;
        int expectRow, expectColumn;
    };
    // Each case starts from row 7, column 9. One value out of range refuses the whole call: with
    // 3, 81 the row stays 7 too.
    const Case cases[] = {
        {"row 0 keeps the row", 0, 5, 7, 5},   {"column 0 keeps the column", 3, 0, 3, 9},
        {"column 81 is refused", 3, 81, 7, 9}, {"row 26 is refused", 26, 1, 7, 9},
        {"the last cell", 25, 80, 25, 80},
    };
    for (const Case& c : cases) {
        Screen s;
        locate(s, 7, 9);
        locate(s, c.row, c.column);
        EXPECT_EQ(s.row, c.expectRow) << c.name;
        EXPECT_EQ(s.column, c.expectColumn) << c.name;
    }
}

TEST(Screen, SkipColumns) {
    struct Case {
        int from, n, expect;
    };
    // 79 + 3 = 82 becomes column 2 of the same row. A target below 1, such as 5 - 10, leaves the
    // column as it was, and so does 10 + 150.
    const Case cases[] = {
        {40, 40, 80}, {79, 3, 2},  {10, 150, 10}, {20, -5, 15},
        {5, -10, 5},  {30, 0, 30}, {1, 79, 80},
    };
    for (const Case& c : cases) {
        Screen s;
        locate(s, 6, c.from);
        s.cells[5][c.from - 1] = 'k';
        skipColumns(s, c.n);
        EXPECT_EQ(s.column, c.expect) << "from " << c.from << " by " << c.n;
        EXPECT_EQ(s.row, 6);
        EXPECT_EQ(s.at(6, c.from), 'k') << "nothing is printed";
    }
}

TEST(Screen, ClearBlanksAndHomes) {
    Recorder rec;
    Screen s;
    s.listener = &rec;
    locate(s, 25, 71);
    printText(s, "0123456789", PrintEnding::None);
    ASSERT_TRUE(s.wrapPending);
    clearScreen(s);
    EXPECT_EQ(rec.clears, 1);
    EXPECT_FALSE(s.wrapPending);
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.column, 1);
    for (int r = 1; r <= kScreenRows; ++r)
        EXPECT_EQ(s.rowText(r), "");
}
