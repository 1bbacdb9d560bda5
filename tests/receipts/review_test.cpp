#include "receipts/review.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"

namespace {

const std::string kTitle = "<< Calclution of receipt (untill 80 sheets)>>";
const std::string kLeft(39, ' ');  // columns 1 to 39, left of every question on row 2
// Row 2 with the yes/no question: its first 41 characters from column 40.
const std::string kQuestionRow2 = kLeft + "Do you want to correct these? (Y..Yes/N..";
const std::string kMenu = kLeft + "1..Add / 2..Change / 3..Delete ?";
const std::string kMenuRow2 = kMenu + "..Yes/N..";
const std::string kChangeRow2 = kLeft + "1..Ad" + "Which Number do you correct?" + ".Yes/N..";
const std::string kDeleteRow2 = kLeft + "1..Ad" + "Which Number do you delete?? " + "Yes/N..";
const std::string kHitEnterRow2 = kLeft + "Hit Enter key";

// Keeps the screen as it stood each time a line was asked for, so that a test sees where the
// typed text goes and what the dialog had drawn at that moment.
struct SnapshotKeyboard : ScriptedKeyboard {
    std::vector<Screen> before;
    using ScriptedKeyboard::ScriptedKeyboard;
    std::optional<std::string> readLine(Console& console) override {
        if (!lines.empty()) before.push_back(console.screen);
        return ScriptedKeyboard::readLine(console);
    }
};

struct ReviewRun {
    std::vector<Screen> asked;  // the screen at each typed line, in order
    Screen screen;              // the screen when the review returned
    bool returned = false;      // false when the script ran out first
    size_t linesLeft = 0;       // script lines that were never asked for
};

ReviewRun runReview(ReceiptList& list, const std::vector<std::string>& script) {
    SnapshotKeyboard keyboard(script);
    resetConsole(&keyboard, nullptr);
    ReviewRun run;
    try {
        reviewReceipts(list);
        run.returned = true;
    } catch (const ProgramEnd&) {
    }
    run.asked = keyboard.before;
    run.screen = console().screen;
    run.linesLeft = keyboard.lines.size();
    resetConsole(nullptr, nullptr);
    return run;
}

// Entry k holds 10 × k, so every entry shows its own number in its amount.
ReceiptList numberedList(int32_t count) {
    ReceiptList list;
    for (int32_t k = 1; k <= count; ++k)
        list.amounts[k] = 10 * k;
    list.count = count;
    return list;
}

std::vector<int32_t> amountsOf(const ReceiptList& list) {
    return std::vector<int32_t>(list.amounts.begin() + 1, list.amounts.begin() + 1 + list.count);
}

// Returns the text of length n that starts at row, column.
std::string textAt(const Screen& screen, int row, int column, int n) {
    std::string text;
    for (int c = column; c < column + n && c <= kScreenColumns; ++c)
        text.push_back(screen.at(row, c));
    return text;
}

void expectCursor(const Screen& screen, int row, int column) {
    EXPECT_EQ(screen.row, row);
    EXPECT_EQ(screen.column, column);
}

TEST(Review, EntriesStandInFourColumnsOfTwenty) {
    struct Case {
        int32_t k;
        int row;
        int column;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1, 4, 1, "  1 :        10"},    {20, 23, 1, " 20 :       200"},
        {21, 4, 22, " 21 :       210"},  {40, 23, 22, " 40 :       400"},
        {41, 4, 43, " 41 :       410"},  {61, 4, 64, " 61 :       610"},
        {80, 23, 64, " 80 :       800"},
    };
    ReceiptList list = numberedList(80);
    const ReviewRun run = runReview(list, {"N"});
    ASSERT_TRUE(run.returned);
    for (const Case& c : cases) {
        EXPECT_EQ(listPosition(c.k).row, c.row) << c.k;
        EXPECT_EQ(listPosition(c.k).column, c.column) << c.k;
        EXPECT_EQ(textAt(run.screen, c.row, c.column, 15), c.text) << "entry " << c.k;
    }
    EXPECT_EQ(run.screen.rowText(1), kTitle);
    EXPECT_EQ(run.screen.rowText(4),
              "  1 :        10       21 :       210       41 :       410       61 :       610");
    EXPECT_EQ(run.screen.rowText(24), "");
    EXPECT_EQ(run.screen.rowText(25), "");
    expectCursor(run.asked[0], 3, 4);
}

TEST(Review, EmptyListShowsOnlyTitleAndQuestion) {
    ReceiptList list;
    const ReviewRun run = runReview(list, {"N"});
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.screen.rowText(1), kTitle);
    EXPECT_EQ(run.screen.rowText(2), kQuestionRow2);
    EXPECT_EQ(run.screen.rowText(3), "No)N");
    for (int row = 4; row <= kScreenRows; ++row)
        EXPECT_EQ(run.screen.rowText(row), "") << row;
}

TEST(Review, QuestionIsAskedAgainUntilYesOrNo) {
    ReceiptList list = numberedList(2);
    const ReviewRun run = runReview(list, {"yes", "", "n"});
    ASSERT_TRUE(run.returned);
    ASSERT_EQ(run.asked.size(), 3u);
    // Each attempt blanks row 2 from column 40 and asks there again.
    for (const Screen& screen : run.asked) {
        EXPECT_EQ(screen.rowText(2), kQuestionRow2);
        expectCursor(screen, 3, 4);
    }
    EXPECT_EQ(amountsOf(list), (std::vector<int32_t>{10, 20}));
}

TEST(Review, ChangeBlanksTheEntryRowAndTakesTheAmountBehindItsNumber) {
    ReceiptList list = numberedList(25);
    const ReviewRun run = runReview(list, {"Y", "2", "23", "555", "N"});
    ASSERT_TRUE(run.returned);
    ASSERT_EQ(run.asked.size(), 5u);

    EXPECT_EQ(run.asked[1].rowText(2), kMenuRow2);
    EXPECT_EQ(run.asked[1].rowText(3), "No)Y");
    expectCursor(run.asked[1], 2, 72);

    EXPECT_EQ(run.asked[2].rowText(2), kChangeRow2);
    expectCursor(run.asked[2], 2, 73);

    // The number question was blanked after the answer; row 6 is blank from column 22 but for
    // the number and " : ".
    EXPECT_EQ(run.asked[3].rowText(2), kLeft + "1..Ad");
    EXPECT_EQ(run.asked[3].rowText(6), "  3 :        30       23 :");
    expectCursor(run.asked[3], 6, 28);

    // The list was drawn again with the new amount.
    EXPECT_EQ(run.screen.rowText(6), "  3 :        30       23 :       555");
    EXPECT_EQ(list.count, 25);
    EXPECT_EQ(list.amounts[23], 555);
}

TEST(Review, AddAsksForTheNewEntryAtItsPlace) {
    struct Case {
        const char* name;
        int32_t count;
        std::string answer;
        int row;
        std::string numberText;
        int32_t amount;
    };
    const std::vector<Case> cases = {
        {"EmptyAnswerGivesZero", 5, "", 9, "  6 :", 0},
        {"IntoAnEmptyList", 0, "50", 4, "  1 :", 50},
        {"NegativeAmount", 5, "-250", 9, "  6 :", -250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptList list = numberedList(c.count);
        list.amounts[c.count + 1] = 999;  // left behind by an earlier delete
        const ReviewRun run = runReview(list, {"Y", "1", c.answer, "N"});
        ASSERT_TRUE(run.returned);
        ASSERT_EQ(run.asked.size(), 4u);
        EXPECT_EQ(textAt(run.asked[2], c.row, 1, 5), " " + std::to_string(c.count + 1) + " : ");
        expectCursor(run.asked[2], c.row, 6);
        EXPECT_EQ(list.count, c.count + 1);
        EXPECT_EQ(list.amounts[c.count + 1], c.amount);
        EXPECT_EQ(textAt(run.screen, c.row, 1, 5), c.numberText);
    }
}

TEST(Review, DeleteClosesTheGapAndZeroesTheFreedPlace) {
    struct Case {
        const char* name;
        std::string number;
        std::vector<int32_t> after;
    };
    const std::vector<Case> cases = {
        {"First", "1", {20, 30}},
        {"Middle", "2", {10, 30}},
        {"Last", "3", {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptList list = numberedList(3);
        const ReviewRun run = runReview(list, {"Y", "3", c.number, "N"});
        ASSERT_TRUE(run.returned);
        ASSERT_EQ(run.asked.size(), 4u);
        EXPECT_EQ(run.asked[2].rowText(2), kDeleteRow2);
        expectCursor(run.asked[2], 2, 74);
        EXPECT_EQ(amountsOf(list), c.after);
        EXPECT_EQ(list.amounts[3], 0);
        // The redrawn list has two entries.
        EXPECT_EQ(run.screen.rowText(6), "");
        EXPECT_EQ(textAt(run.screen, 5, 1, 5), "  2 :");
    }
}

// Numbers outside 1 to count and menu choices other than 1 to 3 ask again, without a message.
TEST(Review, InvalidAnswersAskAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        std::vector<int32_t> after;
        size_t repeatedAt;  // the line at which the question stands again
        std::string row2;
        int column;
    };
    const std::vector<Case> cases = {
        {"ChangeZero",
         {"Y", "2", "0", "2", "77", "N"},
         {10, 77, 30},
         3,
         kLeft + "1..AdWhich Number do you correct?",
         73},
        {"ChangeAboveCount",
         {"Y", "2", "4", "2", "77", "N"},
         {10, 77, 30},
         3,
         kLeft + "1..AdWhich Number do you correct?",
         73},
        {"DeleteZero",
         {"Y", "3", "0", "2", "N"},
         {10, 30},
         3,
         kLeft + "1..AdWhich Number do you delete??",
         74},
        {"DeleteAboveCount",
         {"Y", "3", "4", "1", "N"},
         {20, 30},
         3,
         kLeft + "1..AdWhich Number do you delete??",
         74},
        {"MenuZero", {"Y", "0", "3", "1", "N"}, {20, 30}, 2, kMenu + "0.Yes/N..", 72},
        {"MenuWord", {"Y", "add", "4", "3", "1", "N"}, {20, 30}, 2, kMenu + "addes/N..", 72},
        {"MenuEmpty", {"Y", "", "3", "1", "N"}, {20, 30}, 2, kMenu + "..Yes/N..", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptList list = numberedList(3);
        const ReviewRun run = runReview(list, c.script);
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(run.linesLeft, 0u);
        ASSERT_EQ(run.asked.size(), c.script.size());
        EXPECT_EQ(amountsOf(list), c.after);
        // The menu is printed again over the old answer, which stands until it is typed over;
        // the number question was blanked and asked again.
        const Screen& again = run.asked[c.repeatedAt];
        EXPECT_EQ(again.rowText(2), c.row2);
        expectCursor(again, 2, c.column);
    }
}

TEST(Review, CorrectionsFollowOneAnotherUntilNo) {
    ReceiptList list = numberedList(3);
    const ReviewRun run =
        runReview(list, {"Y", "1", "40", "y", "2", "1", "15", "Y", "3", "2", "N"});
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.linesLeft, 0u);
    EXPECT_EQ(amountsOf(list), (std::vector<int32_t>{15, 30, 40}));
    EXPECT_EQ(run.screen.rowText(4), "  1 :        15");
    EXPECT_EQ(run.screen.rowText(6), "  3 :        40");
    EXPECT_EQ(run.screen.rowText(7), "");
}

// ---- The faults mended at the limits of the list ----

TEST(Review, AddOnAFullListIsRefusedLikeAnInvalidChoice) {
    ReceiptList list = numberedList(kMaxReceipts);
    std::vector<std::string> script(12, "");  // the pauses between the 13 pages
    script.insert(script.end(), {"Y", "1", "1", "2", "1001", "5"});
    script.insert(script.end(), 12, "");
    script.push_back("N");
    const ReviewRun run = runReview(list, script);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.linesLeft, 0u);
    EXPECT_EQ(list.count, kMaxReceipts);
    EXPECT_EQ(list.amounts[kMaxReceipts], 5);
    // After each refused 1 the menu stands again, its answer typed from column 72.
    for (size_t at : {14u, 15u}) {
        EXPECT_EQ(textAt(run.asked[at], 2, 40, 33), "1..Add / 2..Change / 3..Delete ?1");
        expectCursor(run.asked[at], 2, 72);
    }
}

TEST(Review, ChangeOrDeleteOnAnEmptyListReturnsToTheList) {
    for (const std::string choice : {"2", "3"}) {
        SCOPED_TRACE(choice);
        ReceiptList list;
        const ReviewRun run = runReview(list, {"Y", choice, "N"});
        ASSERT_TRUE(run.returned);
        ASSERT_EQ(run.asked.size(), 3u);
        // No number question: the list is drawn again and the question asked again.
        EXPECT_EQ(run.asked[2].rowText(2), kQuestionRow2);
        EXPECT_EQ(run.asked[2].rowText(3), "No)");
        expectCursor(run.asked[2], 3, 4);
        EXPECT_EQ(list.count, 0);
    }
}

TEST(Review, LongListIsShownInPagesOfEighty) {
    ReceiptList list = numberedList(170);
    const ReviewRun run = runReview(list, {"", "", "N"});
    ASSERT_TRUE(run.returned);
    ASSERT_EQ(run.asked.size(), 3u);

    const Screen& first = run.asked[0];
    EXPECT_EQ(first.rowText(1), kTitle);
    EXPECT_EQ(first.rowText(2), kHitEnterRow2);
    expectCursor(first, 2, 53);
    EXPECT_EQ(textAt(first, 4, 1, 15), "  1 :        10");
    EXPECT_EQ(textAt(first, 23, 64, 15), " 80 :       800");
    EXPECT_EQ(first.rowText(24), "");

    const Screen& second = run.asked[1];
    EXPECT_EQ(second.rowText(2), kHitEnterRow2);
    EXPECT_EQ(textAt(second, 4, 1, 15), " 81 :       810");
    EXPECT_EQ(textAt(second, 23, 64, 15), "160 :      1600");

    // The last page holds 161 to 170 and the question.
    EXPECT_EQ(run.screen.rowText(1), kTitle);
    EXPECT_EQ(run.screen.rowText(2), kQuestionRow2);
    EXPECT_EQ(run.screen.rowText(4), "161 :      1610");
    EXPECT_EQ(run.screen.rowText(13), "170 :      1700");
    EXPECT_EQ(run.screen.rowText(14), "");
}

TEST(Review, FullListEndsOnAPageOfFortyOne) {
    ReceiptList list = numberedList(kMaxReceipts);
    std::vector<std::string> script(12, "");
    script.push_back("N");
    const ReviewRun run = runReview(list, script);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(textAt(run.screen, 4, 1, 15), "961 :      9610");
    EXPECT_EQ(textAt(run.screen, 23, 22, 16), "1000 :     10000");
    EXPECT_EQ(textAt(run.screen, 4, 43, 16), "1001 :     10010");
    EXPECT_EQ(run.screen.rowText(5).size(), 36u);  // 962 and 982; nothing from 43 on
}

// A correction beyond the first page shows the page of its entry and asks at the entry's place
// on that page; the list is then shown again from its first page.
TEST(Review, CorrectionsBeyondEightyUseTheEntrysPage) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<std::string> script;                 // after the pauses of the first showing
        size_t amountLine;                               // the script line that types the amount
        int row;                                         // where the amount is asked
        std::string row4;                                // row 4 of the page at that moment
        std::string row2;                                // and its row 2
        std::vector<std::pair<int32_t, int32_t>> after;  // entry, amount
        int32_t countAfter;
    };
    const std::vector<Case> cases = {
        {"ChangeOnTheShownPage",
         170,
         {"Y", "2", "165", "7", "", "", "N"},
         3,
         8,
         "161 :      1610",
         kLeft + "1..Ad",
         {{165, 7}},
         170},
        {"ChangeOnAnEarlierPage",
         170,
         {"Y", "2", "83", "7", "", "", "N"},
         3,
         6,
         " 81 :       810",
         "",
         {{83, 7}, {84, 840}},
         170},
        {"ChangeOnTheFirstPage",
         85,
         {"Y", "2", "5", "7", "", "N"},
         3,
         8,
         "  1 :        10       21 :       210       41 :       410       61 :       610",
         "",
         {{5, 7}},
         85},
        {"AddOntoTheShownPage",
         85,
         {"Y", "1", "7", "", "N"},
         2,
         9,
         " 81 :       810",
         kMenu + "1.Yes/N..",
         {{86, 7}},
         86},
        {"AddStartsANewPage", 80, {"Y", "1", "7", "", "N"}, 2, 4, " 81 :", "", {{81, 7}}, 81},
        {"AddStartsThirdPage",
         160,
         {"Y", "1", "7", "", "", "N"},
         2,
         4,
         " 161 :",
         "",
         {{161, 7}},
         161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptList list = numberedList(c.count);
        const size_t pauses = static_cast<size_t>((c.count - 1) / kEntriesPerPage);
        std::vector<std::string> script(pauses, "");
        script.insert(script.end(), c.script.begin(), c.script.end());
        const ReviewRun run = runReview(list, script);
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(run.linesLeft, 0u);
        const Screen& asked = run.asked[pauses + c.amountLine];
        EXPECT_EQ(asked.rowText(1), kTitle);
        EXPECT_EQ(asked.rowText(2), c.row2);
        EXPECT_EQ(asked.rowText(4).substr(0, c.row4.size()), c.row4);
        const int32_t k = c.after.front().first;
        expectCursor(asked, c.row, 1 + static_cast<int>(std::to_string(k).size()) + 4);
        EXPECT_EQ(list.count, c.countAfter);
        for (const auto& [k, amount] : c.after)
            EXPECT_EQ(list.amounts[k], amount) << k;
    }
}

TEST(Review, DeleteBeyondEightyMovesTheLaterEntriesUp) {
    ReceiptList list = numberedList(170);
    const ReviewRun run = runReview(list, {"", "", "Y", "3", "83", "", "", "N"});
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.linesLeft, 0u);
    EXPECT_EQ(list.count, 169);
    EXPECT_EQ(list.amounts[82], 820);
    EXPECT_EQ(list.amounts[83], 840);
    EXPECT_EQ(list.amounts[169], 1700);
    EXPECT_EQ(list.amounts[170], 0);
    EXPECT_EQ(run.screen.rowText(12), "169 :      1700");
}

}  // namespace
