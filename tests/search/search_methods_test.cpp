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
        {"Add: an equal total replaces",
         {3, 3, 3},
         4,
         {"N"},
         {-1, 2, 3},
         6,
         "Target = 3 / Goal =  4yen (Add method)",
         "Temp Min.: 6"},
        {"del: an equal room keeps the first",
         {3, 3, 3},
         5,
         {"N"},
         {-1, 2, 3},
         6,
         "Target = 3 / Goal =  5yen (del method)",
         "Temp Min.: 1"},
        {"Add: exact at start position 2",
         {5, 2, 7, 3},
         8,
         {"N"},
         {1, -2, -3, 4},
         8,
         "Target = 4 / Goal =  8yen (Add method)",
         "Temp Min.: 8"},
        {"Add: the first pass is exact",
         {10, 20, 30, 40, 50},
         60,
         {"N"},
         {1, 2, 3, -4, -5},
         60,
         "Target = 5 / Goal =  60yen (Add method)",
         "Temp Min.: 60"},
        {"del: the last start position is best",
         {4, 6, 9, 11, 13},
         31,
         {"N"},
         {1, 2, 3, -4, 5},
         32,
         "Target = 4 / Goal =  31yen (del method)",
         "Temp Min.: 1"},
        {"del: exact after a skip",
         {30, 60, 90, 45, 200, 75},
         150,
         {"N"},
         {-1, 2, 3, -4, X, -5},
         150,
         "Target = 5 / Goal =  150yen (del method)",
         "Temp Min.: 0"},
        {"del: all removables at once",
         {1, 2, 9, 10},
         15,
         {"N"},
         {0, 0, 3, 4},
         19,
         "Target = 2 / Goal =  15yen (del method)",
         "Temp Min.: 4"},
        {"del: nothing removable", {6, 7, 8}, 18, {"N"}, {1, 2, 3}, 21, "", ""},
        {"del: one removable", {2, 7, 8}, 14, {"N"}, {0, 2, 3}, 15, "", ""},
        {"del: single removal", {30, 120, 50, 200, 70}, 100, {"N"}, {1, X, 0, X, 3}, 100, "", ""},
        {"del: single removal after a raise",
         {30, 120, 50, 200, 70},
         100,
         {"Y", "Y"},
         {1, 2, 3, X, 0},
         200,
         "",
         ""},
        {"del: only the first equal amount goes", {4, 9, 4}, 13, {"N"}, {0, 2, 3}, 13, "", ""},
        {"guard: total equals the goal", {1, 2, 4, 8}, 7, {"N"}, {1, 2, 3, X}, 7, "", ""},
        {"guard: total below the goal", {150, 30}, 100, {"N"}, {X, 1}, 30, "", ""},
        {"goal 0 divides nothing",
         {5, 0, 3},
         0,
         {"Y", "Y"},
         {1, X, -2},
         5,
         "Target = 2 / Goal =  0yen (Add method)",
         "Temp Min.: 5"},
        {"Add beyond 32 bits",
         {2000000000, 2000000000, 2000000000},
         2100000000,
         {"N"},
         {-1, 2, 3},
         4000000000,
         "Target = 3 / Goal =  2100000000yen (Add method)",
         "Temp Min.: 4000000000"},
        {"del after a raise beyond 32 bits",
         {1500000000, 1500000000, 1500000000},
         1000000000,
         {"Y", "Y"},
         {1, 2, 3},
         4500000000,
         "",
         ""},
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
