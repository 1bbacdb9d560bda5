#include "search/search_methods.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

constexpr int32_t X = kExcludedMarker;

struct SearchCase {
    const char* name;
    std::vector<int32_t> amounts;
    int64_t goal;
    std::vector<std::string> answers;
    std::vector<int32_t> states;
    int64_t chosenSum;
    const char* row2;  // the progress screen's row 2, or "" when no progress screen is shown
    const char* row4;  // "Temp Min.:" row when there is a progress screen
};

TEST(SearchCombination, ChoosesByTheTieRules) {
    const std::vector<SearchCase> cases = {
        {.name = "Add: an equal total replaces",
         .amounts = {3, 3, 3},
         .goal = 4,
         .answers = {"N"},
         .states = {-1, 2, 3},
         .chosenSum = 6,
         .row2 = "Target = 3 / Goal =  4yen (Add method)",
         .row4 = "Temp Min.: 6"},
        {.name = "del: an equal room keeps the first",
         .amounts = {3, 3, 3},
         .goal = 5,
         .answers = {"N"},
         .states = {-1, 2, 3},
         .chosenSum = 6,
         .row2 = "Target = 3 / Goal =  5yen (del method)",
         .row4 = "Temp Min.: 1"},
        {.name = "Add: exact at start position 2",
         .amounts = {5, 2, 7, 3},
         .goal = 8,
         .answers = {"N"},
         .states = {1, -2, -3, 4},
         .chosenSum = 8,
         .row2 = "Target = 4 / Goal =  8yen (Add method)",
         .row4 = "Temp Min.: 8"},
        {.name = "Add: the first pass is exact",
         .amounts = {10, 20, 30, 40, 50},
         .goal = 60,
         .answers = {"N"},
         .states = {1, 2, 3, -4, -5},
         .chosenSum = 60,
         .row2 = "Target = 5 / Goal =  60yen (Add method)",
         .row4 = "Temp Min.: 60"},
        {.name = "del: the last start position is best",
         .amounts = {4, 6, 9, 11, 13},
         .goal = 31,
         .answers = {"N"},
         .states = {1, 2, 3, -4, 5},
         .chosenSum = 32,
         .row2 = "Target = 4 / Goal =  31yen (del method)",
         .row4 = "Temp Min.: 1"},
        {.name = "del: exact after a skip",
         .amounts = {30, 60, 90, 45, 200, 75},
         .goal = 150,
         .answers = {"N"},
         .states = {-1, 2, 3, -4, X, -5},
         .chosenSum = 150,
         .row2 = "Target = 5 / Goal =  150yen (del method)",
         .row4 = "Temp Min.: 0"},
        {.name = "del: all removables at once",
         .amounts = {1, 2, 9, 10},
         .goal = 15,
         .answers = {"N"},
         .states = {0, 0, 3, 4},
         .chosenSum = 19,
         .row2 = "Target = 2 / Goal =  15yen (del method)",
         .row4 = "Temp Min.: 4"},
        {.name = "del: nothing removable",
         .amounts = {6, 7, 8},
         .goal = 18,
         .answers = {"N"},
         .states = {1, 2, 3},
         .chosenSum = 21,
         .row2 = "",
         .row4 = ""},
        {.name = "del: one removable",
         .amounts = {2, 7, 8},
         .goal = 14,
         .answers = {"N"},
         .states = {0, 2, 3},
         .chosenSum = 15,
         .row2 = "",
         .row4 = ""},
        {.name = "del: single removal",
         .amounts = {30, 120, 50, 200, 70},
         .goal = 100,
         .answers = {"N"},
         .states = {1, X, 0, X, 3},
         .chosenSum = 100,
         .row2 = "",
         .row4 = ""},
        {.name = "del: single removal after a raise",
         .amounts = {30, 120, 50, 200, 70},
         .goal = 100,
         .answers = {"Y", "Y"},
         .states = {1, 2, 3, X, 0},
         .chosenSum = 200,
         .row2 = "",
         .row4 = ""},
        {.name = "del: only the first equal amount goes",
         .amounts = {4, 9, 4},
         .goal = 13,
         .answers = {"N"},
         .states = {0, 2, 3},
         .chosenSum = 13,
         .row2 = "",
         .row4 = ""},
        {.name = "guard: total equals the goal",
         .amounts = {1, 2, 4, 8},
         .goal = 7,
         .answers = {"N"},
         .states = {1, 2, 3, X},
         .chosenSum = 7,
         .row2 = "",
         .row4 = ""},
        {.name = "guard: total below the goal",
         .amounts = {150, 30},
         .goal = 100,
         .answers = {"N"},
         .states = {X, 1},
         .chosenSum = 30,
         .row2 = "",
         .row4 = ""},
        {.name = "goal 0 divides nothing",
         .amounts = {5, 0, 3},
         .goal = 0,
         .answers = {"Y", "Y"},
         .states = {1, X, -2},
         .chosenSum = 5,
         .row2 = "Target = 2 / Goal =  0yen (Add method)",
         .row4 = "Temp Min.: 5"},
        {.name = "Add beyond 32 bits",
         .amounts = {2000000000, 2000000000, 2000000000},
         .goal = 2100000000,
         .answers = {"N"},
         .states = {-1, 2, 3},
         .chosenSum = 4000000000,
         .row2 = "Target = 3 / Goal =  2100000000yen (Add method)",
         .row4 = "Temp Min.: 4000000000"},
        {.name = "del after a raise beyond 32 bits",
         .amounts = {1500000000, 1500000000, 1500000000},
         .goal = 1000000000,
         .answers = {"Y", "Y"},
         .states = {1, 2, 3},
         .chosenSum = 4500000000,
         .row2 = "",
         .row4 = ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Calculation calc(c.amounts, c.goal);
        runSearch(calc, c.answers);
        EXPECT_EQ(calc.states(), c.states);
        EXPECT_EQ(calc.chosenSum, c.chosenSum);
        EXPECT_EQ(calc.startTime, kSearchClock);
        EXPECT_EQ(calc.endTime, kSearchClock);
        const Screen& screen = console().screen;
        if (*c.row2 != '\0') {
            EXPECT_EQ(screen.rowText(2), c.row2);
            EXPECT_EQ(screen.rowText(4), c.row4);
            EXPECT_EQ(screen.rowText(12), "");
        } else {
            // Settled before any ordering: only the opening message is on the screen.
            EXPECT_EQ(screen.rowText(1), "");
            EXPECT_EQ(screen.rowText(12).substr(30), "Calculating is in progress. Wait a moment.");
        }
    }
}

TEST(SearchCombination, NothingToCalculate) {
    for (const std::vector<int32_t>& amounts : {std::vector<int32_t>{100, 300}, {}}) {
        SCOPED_TRACE(amounts.size());
        Calculation calc(amounts, 100);
        calc.startTime = "earlier";
        runSearch(calc, {"N"});
        EXPECT_EQ(calc.states(), std::vector<int32_t>(amounts.size(), X));
        EXPECT_EQ(calc.chosenSum, 0);
        EXPECT_EQ(calc.startTime, "earlier");
        EXPECT_EQ(calc.endTime, "");
        const Screen& screen = console().screen;
        EXPECT_EQ(screen.rowText(screen.row - 1), "Amount of data is out of calculating.");
    }
}

TEST(SearchCombination, LeftoversOfAnEarlierCallChangeNothing) {
    Calculation calc({5, 2, 7, 3}, 8);
    calc.candidates.receiptPos.fill(-9);
    calc.candidates.amounts.fill(1);
    calc.candidates.candidateCount = 77;
    runSearch(calc, {"N"});
    EXPECT_EQ(calc.candidates.candidateCount, 4);
    EXPECT_EQ(calc.states(), (std::vector<int32_t>{1, -2, -3, 4}));
}

TEST(SearchCombination, EnumerationShowsEveryRecordWithItsFlags) {
    struct Case {
        std::vector<int32_t> amounts;
        int64_t goal;
        int listed;  // candidates that the enumeration goes through
        std::vector<RecordedRows> records;
    };
    const std::vector<Case> cases = {
        {{5, 2, 7, 3},
         8,
         4,
         {{"I = 1", "Temp Min.: 10", "000"},
          {"I = 1", "Temp Min.: 9", "110"},
          {"I = 2", "Temp Min.: 8", "000"}}},
        {{30, 60, 90, 45, 200, 75},
         150,
         5,
         {{"I = 1", "Temp Min.: 15", "0000"}, {"I = 1", "Temp Min.: 0", "0100"}}},
        {{4, 6, 9, 11, 13},
         31,
         4,
         {{"I = 1", "Temp Min.: 2", "000"}, {"I = 4", "Temp Min.: 1", "000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        Calculation calc(c.amounts, c.goal);
        RecordCapture capture(c.listed);
        runSearch(calc, {"N"}, &capture, enumerateCombinations);
        ASSERT_EQ(capture.records.size(), c.records.size());
        for (size_t r = 0; r < c.records.size(); ++r) {
            EXPECT_EQ(capture.records[r].startRow, c.records[r].startRow) << "record " << r;
            EXPECT_EQ(capture.records[r].tempMinRow, c.records[r].tempMinRow) << "record " << r;
            EXPECT_EQ(capture.records[r].flagRow, c.records[r].flagRow) << "record " << r;
        }
    }
}

TEST(SearchCombination, LeftOutCandidate1001StaysInTheRest) {
    std::vector<int32_t> amounts(kMaxReceipts, 1);
    amounts.back() = 2;
    Calculation calc(amounts, 3);
    runSearch(calc, {"N"});
    const std::vector<int32_t> states = calc.states();
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[2], 3);
    EXPECT_EQ(states[3], -4);
    EXPECT_EQ(states[kMaxReceipts - 1], -kMaxReceipts);
    EXPECT_TRUE(isRest(states[kMaxReceipts - 1]));
    EXPECT_FALSE(isExcluded(states[kMaxReceipts - 1]));
    EXPECT_EQ(calc.chosenSum, 3);
}

// Every candidate of the calculation is listed, in receipt order, as the preparation would
// number them.
void listAll(Calculation& calc) {
    calc.candidates.candidateCount = calc.receipts.count;
    calc.chosenSum = 0;
    for (int32_t i = 1; i <= calc.receipts.count; ++i) {
        calc.candidates.amounts[i] = calc.receipts.amounts[i];
        calc.candidates.receiptPos[i] = i;
        calc.receiptState[i] = i;
        calc.chosenSum += calc.receipts.amounts[i];
    }
}

// What a stand-in search was handed.
struct StandInCall {
    int calls = 0;
    std::vector<int32_t> amounts;
    int64_t chosenSum = 0;
    SearchMethod method{};
};
StandInCall standIn;

int64_t recordingSearch(CandidateList& candidates, ReceiptState&, int64_t, int64_t chosenSum,
                        SearchFrame&, const PassRules& rules) {
    ++standIn.calls;
    standIn.amounts.assign(candidates.amounts.begin() + 1,
                           candidates.amounts.begin() + 1 + candidates.candidateCount);
    standIn.chosenSum = chosenSum;
    standIn.method = rules.method;
    return 0;
}

TEST(SearchMethods, HandTheSortedListToTheSearchGiven) {
    struct Case {
        std::vector<int32_t> amounts;
        int64_t goal;
        bool del;
        std::vector<int32_t> handed;
    };
    const std::vector<Case> cases = {
        {{5, 2, 7, 3}, 8, false, {2, 3, 5, 7}},
        {{4, 13, 11, 6, 9}, 31, true, {4, 6, 9, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        standIn = {};
        Calculation calc(c.amounts, c.goal);
        listAll(calc);
        const int64_t total = calc.chosenSum;
        ScriptedKeyboard keyboard;
        useConsole(keyboard);
        ProgressScreen screen(calc.startTime, calc.endTime);
        if (c.del) {
            searchDelMethod(calc.receipts, calc.candidates, calc.receiptState, calc.workingGoal,
                            calc.chosenSum, screen, recordingSearch);
        } else {
            searchAddMethod(calc.receipts, calc.candidates, calc.receiptState, calc.workingGoal,
                            calc.chosenSum, screen, recordingSearch);
        }
        EXPECT_EQ(standIn.calls, 1);
        EXPECT_EQ(standIn.amounts, c.handed);
        EXPECT_EQ(standIn.chosenSum, total);
        EXPECT_EQ(standIn.method, c.del ? SearchMethod::Del : SearchMethod::Add);
        // Nothing recorded: every candidate stays chosen.
        EXPECT_EQ(calc.chosenSum, total);
    }
}

// With a refund among the candidates neither method's own steps run: not the Add method's
// candidate equal to the total (8 alone), not the del method's single removal (the 2), and not
// the search handed in.
TEST(SearchMethods, ARefundTakesThePlaceOfTheMethodsOwnSteps) {
    struct Case {
        const char* name;
        std::vector<int32_t> amounts;
        int64_t goal;
        bool del;
        std::vector<int32_t> states;
        int64_t chosenSum;
    };
    const std::vector<Case> cases = {
        {"Add", {3, 8, -3}, 1, false, {1, -2, -3}, 3},
        {"del", {6, 2, -1, 5}, 10, true, {1, -2, 3, 4}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standIn = {};
        Calculation calc(c.amounts, c.goal);
        listAll(calc);
        ScriptedKeyboard keyboard;
        useConsole(keyboard);
        ProgressScreen screen(calc.startTime, calc.endTime);
        if (c.del) {
            searchDelMethod(calc.receipts, calc.candidates, calc.receiptState, calc.workingGoal,
                            calc.chosenSum, screen, recordingSearch);
        } else {
            searchAddMethod(calc.receipts, calc.candidates, calc.receiptState, calc.workingGoal,
                            calc.chosenSum, screen, recordingSearch);
        }
        EXPECT_EQ(standIn.calls, 0);
        EXPECT_EQ(calc.states(), c.states);
        EXPECT_EQ(calc.chosenSum, c.chosenSum);
        EXPECT_EQ(calc.candidates.candidateCount, static_cast<int32_t>(c.amounts.size()));
    }
}

}  // namespace
