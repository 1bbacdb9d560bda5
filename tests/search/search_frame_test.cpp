#include "search/search_frame.h"

#include <gtest/gtest.h>

#include "calculation/progress_screen.h"

#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

struct SortCase {
    const char* name;
    std::vector<int32_t> amounts;
    std::vector<int32_t> positions;
    int32_t n;
    std::vector<int32_t> sortedAmounts;
    std::vector<int32_t> sortedPositions;
};

TEST(SortCandidates, ExchangesInTheirFixedOrder) {
    const std::vector<SortCase> cases = {
        {"distinct", {5, 2, 7, 3}, {1, 2, 3, 4}, 4, {2, 3, 5, 7}, {2, 4, 1, 3}},
        {"equal amounts swap places", {3, 3, 1}, {1, 2, 3}, 3, {1, 3, 3}, {3, 2, 1}},
        {"equal amounts alone stay", {3, 3, 3}, {1, 2, 3}, 3, {3, 3, 3}, {1, 2, 3}},
        {"entries beyond n untouched", {4, 1, 0}, {7, 8, 9}, 2, {1, 4, 0}, {8, 7, 9}},
        {"negative amounts first", {0, -5, 2}, {1, 2, 3}, 3, {-5, 0, 2}, {2, 1, 3}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        AmountArray amounts{};
        PositionArray positions{};
        for (size_t k = 0; k < c.amounts.size(); ++k) {
            amounts[k + 1] = c.amounts[k];
            positions[k + 1] = c.positions[k];
        }
        sortCandidates(amounts, positions, c.n);
        for (size_t k = 0; k < c.amounts.size(); ++k) {
            EXPECT_EQ(amounts[k + 1], c.sortedAmounts[k]) << "entry " << k + 1;
            EXPECT_EQ(positions[k + 1], c.sortedPositions[k]) << "entry " << k + 1;
        }
    }
}

TEST(ShowSearchHeader, PutsTheNumbersWithTheirLeadingBlanks) {
    struct Case {
        const SearchTexts* texts;
        const char* title;
        const char* row2;
    };
    const std::vector<Case> cases = {
        {&kAddTexts, "Calculating is in progress.", "Target = 4 / Goal =  8yen (Add method)"},
        {&kDelTexts, "Calculating is in progress", "Target = 4 / Goal =  8yen (del method)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row2);
        ScriptedKeyboard keyboard;
        useConsole(keyboard);
        showSearchHeader(4, 8, *c.texts);
        const Screen& screen = console().screen;
        EXPECT_EQ(screen.rowText(1), c.title);
        EXPECT_EQ(screen.rowText(2), c.row2);
        EXPECT_EQ(screen.at(2, 9), ' ');
        EXPECT_EQ(screen.at(2, 10), '4');
        EXPECT_EQ(screen.at(2, 20), ' ');
        EXPECT_EQ(screen.at(2, 21), ' ');
        EXPECT_EQ(screen.at(2, 22), '8');
        EXPECT_EQ(screen.at(2, 23), 'y');
        EXPECT_EQ(screen.row, 3);
        EXPECT_EQ(screen.column, 1);
    }
}

TEST(ShowTempMin, CoversALongerValueAndSkipsBehindTheDigits) {
    ScriptedKeyboard keyboard;
    useConsole(keyboard);
    showTempMin({0, 0, 0, 0, 0}, 12345, 4);
    showTempMin({0, 0, 1, 1, 0}, 9, 4);
    const Screen& screen = console().screen;
    EXPECT_EQ(screen.rowText(4), "Temp Min.: 9");
    for (int column = 13; column <= 22; ++column)
        EXPECT_EQ(screen.at(4, column), ' ') << column;
    EXPECT_EQ(screen.rowText(5), "110");
    // Behind three digits the cursor is in column 4; 82 - 4 columns further wraps to column 2.
    EXPECT_EQ(screen.row, 5);
    EXPECT_EQ(screen.column, 2);
}

TEST(ShowTempMin, ThousandFlagsFillRowsFiveToSeventeen) {
    ScriptedKeyboard keyboard;
    useConsole(keyboard);
    std::vector<int32_t> flags(kMaxReceipts + 1, 0);
    flags[2] = 1;
    flags[kMaxReceipts] = 1;
    showTempMin(flags, -3, kMaxReceipts);
    const Screen& screen = console().screen;
    EXPECT_EQ(screen.rowText(4), "Temp Min.:-3");
    EXPECT_EQ(screen.rowText(5), "1" + std::string(79, '0'));
    for (int row = 6; row <= 16; ++row)
        EXPECT_EQ(screen.rowText(row), std::string(80, '0'));
    EXPECT_EQ(screen.rowText(17), std::string(39, '0') + "1");
    EXPECT_EQ(screen.rowText(18), "");
}

TEST(RecordBest, CopiesSignsOfTheListedCandidatesOnly) {
    ScriptedKeyboard keyboard;
    useConsole(keyboard);
    std::string startTime, endTime;
    ProgressScreen screen(startTime, endTime);
    SearchFrame frame;
    frame.observer = &screen;
    frame.skipFlags.assign(4, 0);
    PositionArray receiptPos{};
    receiptPos[1] = -2;  // out
    receiptPos[2] = 4;   // in
    receiptPos[3] = -5;  // out, but already set aside with state 0
    ReceiptState states{};
    states[1] = kExcludedMarker;
    states[2] = 1;
    states[3] = 2;  // dropped from the list earlier: keeps its state
    states[4] = -3;
    states[5] = 0;
    recordBest(7, frame, 3, receiptPos, states);
    EXPECT_EQ(frame.tempMin, 7);
    EXPECT_EQ(states[1], kExcludedMarker);
    EXPECT_EQ(states[2], -1);
    EXPECT_EQ(states[3], 2);
    EXPECT_EQ(states[4], 3);
    EXPECT_EQ(states[5], 0);
    EXPECT_EQ(console().screen.rowText(4), "Temp Min.: 7");
    EXPECT_EQ(console().screen.rowText(5), "00");
}

TEST(BeginSearch, ShowsTheOpeningMessageAndTellsWhetherThereIsWork) {
    struct Case {
        SearchMethod method;
        int64_t chosenSum;
        int64_t goal;
        bool searches;
        const char* message;
    };
    const std::vector<Case> cases = {
        {SearchMethod::Add, 9, 8, true, "Calculating is in progress. Wait a moment"},
        {SearchMethod::Del, 8, 8, false, "Calculating is in progress. Wait a moment."},
        {SearchMethod::Del, 3, 8, false, "Calculating is in progress. Wait a moment."},
        {SearchMethod::Add, 5000000000, 4999999999, true,
         "Calculating is in progress. Wait a moment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosenSum);
        ScriptedKeyboard keyboard;
        useConsole(keyboard);
        printText("old", PrintEnding::None);
        std::string startTime, endTime;
        ProgressScreen progress(startTime, endTime);
        SearchFrame frame;
        frame.observer = &progress;
        EXPECT_EQ(beginSearch(frame, 3, c.chosenSum, c.goal, c.method), c.searches);
        EXPECT_EQ(frame.skipFlags, std::vector<int32_t>(4, 0));
        EXPECT_EQ(startTime, kSearchClock);
        const Screen& screen = console().screen;
        EXPECT_EQ(screen.rowText(1), "");
        EXPECT_EQ(screen.rowText(12), std::string(30, ' ') + c.message);
        EXPECT_EQ(screen.row, 13);
    }
}

TEST(FinishSearch, TotalsTheReceiptsWithAChosenState) {
    ScriptedKeyboard keyboard;
    useConsole(keyboard);
    ReceiptList receipts;
    receipts.count = 5;
    const int32_t amounts[] = {0, 2000000000, 7, 2000000000, 11, 13};
    const int32_t states[] = {0, 1, kExcludedMarker, 3, -4, 0};
    ReceiptState receiptState{};
    for (int i = 1; i <= 5; ++i) {
        receipts.amounts[i] = amounts[i];
        receiptState[i] = states[i];
    }
    receiptState[6] = 9;  // beyond count: never read
    receipts.amounts[6] = 100;
    std::string startTime, endTime;
    ProgressScreen screen(startTime, endTime);
    SearchFrame frame;
    frame.observer = &screen;
    frame.skipFlags.assign(6, 1);
    int64_t chosenSum = -1;
    finishSearch(receipts, receiptState, chosenSum, frame);
    EXPECT_EQ(chosenSum, 4000000000);
    EXPECT_EQ(endTime, kSearchClock);
    EXPECT_TRUE(frame.skipFlags.empty());
}

}  // namespace
