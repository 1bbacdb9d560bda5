#include "report/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/transcript.h"

namespace {

constexpr int32_t X = kExcludedMarker;
const std::string kRule(77, '-');
const std::string kChosenHeader1 =
    "Follows are minimum combination of receipts' values that is more than equal goal";
const std::string kChosenHeader2 = " value.";

struct ReportRun {
    std::vector<std::string> rows;  // every row the report wrote, scrolled-off ones included
    int64_t restSum = 0;
    Screen screen;
};

// Runs the report on a fresh console and collects its rows from the plain transcript.
ReportRun runReport(ReceiptList& receipts, ReceiptState& states, int64_t workingGoal,
                    int64_t chosenSum, const std::string& startTime, const std::string& endTime) {
    std::string transcript;
    ScriptedKeyboard keyboard;
    TranscriptDisplay display([&](std::string_view text) { transcript.append(text); });
    resetConsole(&keyboard, &display);
    ReportRun run;
    run.restSum = reportResult(receipts, states, workingGoal, chosenSum, startTime, endTime);
    display.finish(console().screen);
    run.screen = console().screen;
    resetConsole(nullptr, nullptr);

    size_t start = 0;
    for (size_t at; (at = transcript.find('\n', start)) != std::string::npos; start = at + 1)
        run.rows.push_back(transcript.substr(start, at - start));
    EXPECT_FALSE(run.rows.empty());
    if (!run.rows.empty()) {
        EXPECT_EQ(run.rows.back(), "\f");
        run.rows.pop_back();
    }
    return run;
}

ReceiptList makeList(const std::vector<int32_t>& amounts) {
    ReceiptList list;
    for (size_t i = 0; i < amounts.size(); ++i)
        list.amounts[i + 1] = amounts[i];
    list.count = static_cast<int32_t>(amounts.size());
    return list;
}

ReceiptState makeStates(const std::vector<int32_t>& values) {
    ReceiptState states{};
    for (size_t i = 0; i < values.size(); ++i)
        states[i + 1] = values[i];
    return states;
}

struct ReportCase {
    const char* name;
    std::vector<int32_t> amounts;
    std::vector<int32_t> states;
    int64_t workingGoal;
    int64_t chosenSum;
    std::string startTime;
    std::string endTime;
    std::vector<std::string> rows;
    std::vector<int32_t> rest;
    int64_t restSum;
};

const std::vector<ReportCase> kCases = {
    {.name = "JustTheGoalWithExcludedReceipts",
     .amounts = {30, 120, 50, 200, 70},
     .states = {1, X, 0, X, 3},
     .workingGoal = 100,
     .chosenSum = 100,
     .startTime = "12:00:00",
     .endTime = "12:00:01",
     .rows = {"Follows are input receipts value", "       30      120       50      200       70",
              kRule, "Follows are receipts over  100 yen itself.", "      120      200", kRule,
              kChosenHeader1, kChosenHeader2, "       30       70", kRule, "Follows are the rest.",
              "       50", kRule, "Sum is just        100 yen",
              "Sum of the rest receipts is        370 yen",
              "Calculation time start= 12:00:00 , end= 12:00:01 ."},
     .rest = {120, 50, 200},
     .restSum = 370},
    {.name = "AboveTheGoal",
     .amounts = {60, 50, 30},
     .states = {1, 2, -3},
     .workingGoal = 100,
     .chosenSum = 110,
     .startTime = "10:00:00",
     .endTime = "10:00:05",
     .rows = {"Follows are input receipts value", "       60       50       30", kRule,
              "Follows are receipts over  100 yen itself.", "", kRule, kChosenHeader1,
              kChosenHeader2, "       60       50", kRule, "Follows are the rest.", "       30",
              kRule, "Sum of receipts is        110", "Sum of the rest receipts is         30 yen",
              "Calculation time start= 10:00:00 , end= 10:00:05 ."},
     .rest = {30},
     .restSum = 30},
    // Receipts that reach no goal are no bundle: they stay in the list, shown with the rest.
    {.name = "BelowTheGoalKeepsTheChoiceInTheRest",
     .amounts = {30, 40, 10, 500},
     .states = {1, 2, -3, X},
     .workingGoal = 100,
     .chosenSum = 70,
     .startTime = "10:00:00",
     .endTime = "10:00:05",
     .rows = {"Follows are input receipts value", "       30       40       10      500", kRule,
              "Follows are receipts over  100 yen itself.", "      500", kRule,
              "Follows are the rest.", "       30       40       10", kRule,
              "Sum of receipts is         70", "Sum needs        30 yen to a goal value",
              "Sum of the rest receipts is        580 yen",
              "Calculation time start= 10:00:00 , end= 10:00:05 ."},
     .rest = {30, 40, 10, 500},
     .restSum = 580},
    {.name = "NoSearchCarriesEverythingOver",
     .amounts = {150, 200},
     .states = {X, X},
     .workingGoal = 100,
     .chosenSum = 0,
     .startTime = "",
     .endTime = "",
     .rows = {"Follows are input receipts value", "      150      200", kRule,
              "Follows are receipts over  100 yen itself.", "      150      200", kRule,
              "Follows are the rest.", "", kRule, "Sum of receipts is          0",
              "Sum needs       100 yen to a goal value",
              "Sum of the rest receipts is        350 yen", "Calculation time start=  , end=  ."},
     .rest = {150, 200},
     .restSum = 350},
    {.name = "EmptyList",
     .amounts = {},
     .states = {},
     .workingGoal = 100,
     .chosenSum = 0,
     .startTime = "09:00:00",
     .endTime = "09:00:01",
     .rows = {"Follows are input receipts value", "", kRule,
              "Follows are receipts over  100 yen itself.", "", kRule, "Follows are the rest.", "",
              kRule, "Sum of receipts is          0", "Sum needs       100 yen to a goal value",
              "Sum of the rest receipts is          0 yen",
              "Calculation time start= 09:00:00 , end= 09:00:01 ."},
     .rest = {},
     .restSum = 0},
    {.name = "RaisedGoalInHeaderAndSumLine",
     .amounts = {500, 300, 600, 100},
     .states = {1, 2, X, 3},
     .workingGoal = 900,
     .chosenSum = 900,
     .startTime = "08:00:00",
     .endTime = "08:00:00",
     .rows = {"Follows are input receipts value", "      500      300      600      100", kRule,
              "Follows are receipts over  900 yen itself.", "      600", kRule, kChosenHeader1,
              kChosenHeader2, "      500      300      100", kRule, "Follows are the rest.", "",
              kRule, "Sum is just        900 yen", "Sum of the rest receipts is        600 yen",
              "Calculation time start= 08:00:00 , end= 08:00:00 ."},
     .rest = {600},
     .restSum = 600},
    // A left-out candidate 1001 has the state -1001 and belongs to the rest, not the excluded.
    {.name = "LeftOutCandidate1001IsRest",
     .amounts = {10, 20, 30},
     .states = {1, -kMaxReceipts, X},
     .workingGoal = 10,
     .chosenSum = 10,
     .startTime = "08:00:00",
     .endTime = "08:00:00",
     .rows = {"Follows are input receipts value", "       10       20       30", kRule,
              "Follows are receipts over  10 yen itself.", "       30", kRule, kChosenHeader1,
              kChosenHeader2, "       10", kRule, "Follows are the rest.", "       20", kRule,
              "Sum is just         10 yen", "Sum of the rest receipts is         50 yen",
              "Calculation time start= 08:00:00 , end= 08:00:00 ."},
     .rest = {20, 30},
     .restSum = 50},
    {.name = "TotalsBeyond32Bits",
     .amounts = {2000000000, 2000000000, 2000000000, 1500000000},
     .states = {1, 2, -3, -4},
     .workingGoal = 3500000000,
     .chosenSum = 4000000000,
     .startTime = "08:00:00",
     .endTime = "08:00:09",
     .rows = {"Follows are input receipts value", " 2000000000 2000000000 2000000000 1500000000",
              kRule, "Follows are receipts over  3500000000 yen itself.", "", kRule, kChosenHeader1,
              kChosenHeader2, " 2000000000 2000000000", kRule, "Follows are the rest.",
              " 2000000000 1500000000", kRule, "Sum of receipts is  4000000000",
              "Sum of the rest receipts is  3500000000 yen",
              "Calculation time start= 08:00:00 , end= 08:00:09 ."},
     .rest = {2000000000, 1500000000},
     .restSum = 3500000000},
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

class ReportCases : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportCases, PrintsListsAndSumsAndKeepsTheRest) {
    const ReportCase& c = GetParam();
    ReceiptList receipts = makeList(c.amounts);
    ReceiptState states = makeStates(c.states);
    // Marks beyond the list, which the report must leave alone.
    const int32_t oldCount = receipts.count;
    receipts.amounts[oldCount + 1] = 777;
    states[oldCount + 1] = 5;

    const ReportRun run =
        runReport(receipts, states, c.workingGoal, c.chosenSum, c.startTime, c.endTime);

    EXPECT_EQ(run.rows, c.rows);
    EXPECT_EQ(run.restSum, c.restSum);
    ASSERT_EQ(receipts.count, static_cast<int32_t>(c.rest.size()));
    for (int32_t i = 1; i <= receipts.count; ++i)
        EXPECT_EQ(receipts.amounts[i], c.rest[i - 1]);
    // Positions behind the new count keep what they held.
    for (int32_t i = receipts.count + 1; i <= oldCount; ++i)
        EXPECT_EQ(receipts.amounts[i], c.amounts[i - 1]) << "position " << i;
    for (int32_t i = 1; i <= oldCount; ++i)
        EXPECT_EQ(states[i], 0) << "state " << i;
    EXPECT_EQ(receipts.amounts[oldCount + 1], 777);
    EXPECT_EQ(states[oldCount + 1], 5);
}

INSTANTIATE_TEST_SUITE_P(Report, ReportCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows that a stream of equal fields fills, 80 columns at a time, as the transcript
// writes them.
std::vector<std::string> streamRows(const std::string& field, int fields) {
    std::string stream;
    for (int i = 0; i < fields; ++i)
        stream += field;
    std::vector<std::string> rows;
    for (size_t at = 0; at < stream.size(); at += 80) {
        std::string row = stream.substr(at, 80);
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

struct WrapCase {
    const char* name;
    int count;
    bool emptyRowAfterAmounts;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class ListWrap : public ::testing::TestWithParam<WrapCase> {};

// 80 fields of 9 columns fill exactly nine rows. On rows 2 to 24 the wrap after the last field
// and the newline leave an empty row; once the list has scrolled down to row 25, the last field
// ends in the bottom-right cell, the wrap is held back, and the newline takes its place.
TEST_P(ListWrap, FullRowMeetsTheNewline) {
    const WrapCase& c = GetParam();
    ReceiptList receipts = makeList(std::vector<int32_t>(c.count, 12345678));
    ReceiptState states = makeStates(std::vector<int32_t>(c.count, 1));
    const ReportRun run = runReport(receipts, states, 1, 1, "", "");

    const std::vector<std::string> amountRows = streamRows(" 12345678", c.count);
    ASSERT_EQ(amountRows.size(), static_cast<size_t>(c.count * 9 / 80));
    std::vector<std::string> expected = {"Follows are input receipts value"};
    expected.insert(expected.end(), amountRows.begin(), amountRows.end());
    if (c.emptyRowAfterAmounts) expected.push_back("");
    expected.push_back(kRule);
    ASSERT_GE(run.rows.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(run.rows.begin(), run.rows.begin() + expected.size()),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Report, ListWrap,
                         ::testing::Values(WrapCase{"EightyFillNineRows", 80, true},
                                           WrapCase{"LastFieldEndsInBottomRightCell", 240, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Report, PrintRuleIs77Dashes) {
    ScriptedKeyboard keyboard;
    resetConsole(&keyboard, nullptr);
    locate(5, 1);
    printRule();
    const Screen& screen = console().screen;
    EXPECT_EQ(screen.rowText(5), kRule);
    EXPECT_EQ(screen.row, 6);
    EXPECT_EQ(screen.column, 1);
    resetConsole(nullptr, nullptr);
}

TEST(Report, FullListScrollsAndReturnsItsTotal) {
    ReceiptList receipts = makeList(std::vector<int32_t>(kMaxReceipts, 2147483647));
    ReceiptState states = makeStates(std::vector<int32_t>(kMaxReceipts, X));
    const ReportRun run = runReport(receipts, states, 100, 0, "", "");
    EXPECT_EQ(run.restSum, int64_t{2147483647} * kMaxReceipts);
    EXPECT_EQ(receipts.count, kMaxReceipts);
    EXPECT_EQ(run.rows.back(), "Calculation time start=  , end=  .");
    EXPECT_EQ(run.rows[run.rows.size() - 2], "Sum of the rest receipts is  2149631130647 yen");
    EXPECT_EQ(run.screen.rowText(25), "");
    EXPECT_EQ(run.screen.rowText(24), "Calculation time start=  , end=  .");
}

}  // namespace
