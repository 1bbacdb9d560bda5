#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculation/calculation.h"
#include "search_fixture.h"

namespace {

constexpr int32_t X = kExcludedMarker;

struct PrepareCase {
    const char* name;
    std::vector<int32_t> amounts;
    int64_t goal;
    std::vector<std::string> answers;
    std::vector<int32_t> states;
    std::vector<int32_t> candidateAmounts;
    std::vector<int32_t> receiptPos;
    int64_t candidateTotal;
    int64_t raisedGoal;
};

void prepare(Calculation& calc, std::vector<std::string> answers) {
    ScriptedKeyboard keyboard(std::move(answers));
    useConsole(keyboard);
    prepareCandidates(calc.receipts, calc.candidates, calc.receiptState, calc.workingGoal,
                      calc.chosenSum);
    console().keyboard = nullptr;
}

TEST(PrepareCandidates, SelectsNumbersAndRaises) {
    const std::vector<PrepareCase> cases = {
        {.name = "below the goal only",
         .amounts = {30, 120, 50, 200, 70},
         .goal = 100,
         .answers = {"N"},
         .states = {1, X, 2, X, 3},
         .candidateAmounts = {30, 50, 70},
         .receiptPos = {1, 3, 5},
         .candidateTotal = 150,
         .raisedGoal = 100},
        {.name = "multiple, no joining",
         .amounts = {30, 120, 50, 200, 70},
         .goal = 100,
         .answers = {"Y", "N"},
         .states = {1, X, 2, X, 3},
         .candidateAmounts = {30, 50, 70},
         .receiptPos = {1, 3, 5},
         .candidateTotal = 150,
         .raisedGoal = 100},
        {.name = "joining all but exact multiples",
         .amounts = {30, 120, 50, 200, 70},
         .goal = 100,
         .answers = {"y", "y"},
         .states = {1, 2, 3, X, 4},
         .candidateAmounts = {30, 120, 50, 70},
         .receiptPos = {1, 2, 3, 5},
         .candidateTotal = 270,
         .raisedGoal = 200},
        {.name = "raise 300 to 900",
         .amounts = {250, 250, 250, 200},
         .goal = 300,
         .answers = {"Y", "N"},
         .states = {1, 2, 3, 4},
         .candidateAmounts = {250, 250, 250, 200},
         .receiptPos = {1, 2, 3, 4},
         .candidateTotal = 950,
         .raisedGoal = 900},
        {.name = "equal to the goal excluded without joining",
         .amounts = {100, 40},
         .goal = 100,
         .answers = {"N"},
         .states = {X, 1},
         .candidateAmounts = {40},
         .receiptPos = {2},
         .candidateTotal = 40,
         .raisedGoal = 100},
        {.name = "equal to the goal excluded with joining",
         .amounts = {100, 40},
         .goal = 100,
         .answers = {"Y", "Y"},
         .states = {X, 1},
         .candidateAmounts = {40},
         .receiptPos = {2},
         .candidateTotal = 40,
         .raisedGoal = 100},
        {.name = "zero and negative amounts take part",
         .amounts = {0, -20, 50, 9},
         .goal = 10,
         .answers = {"N"},
         .states = {1, 2, X, 3},
         .candidateAmounts = {0, -20, 9},
         .receiptPos = {1, 2, 4},
         .candidateTotal = -11,
         .raisedGoal = 10},
        {.name = "total equal to the goal keeps it",
         .amounts = {60, 40},
         .goal = 100,
         .answers = {"Y", "N"},
         .states = {1, 2},
         .candidateAmounts = {60, 40},
         .receiptPos = {1, 2},
         .candidateTotal = 100,
         .raisedGoal = 100},
        {.name = "total below the goal keeps it",
         .amounts = {60, 30},
         .goal = 100,
         .answers = {"Y", "Y"},
         .states = {1, 2},
         .candidateAmounts = {60, 30},
         .receiptPos = {1, 2},
         .candidateTotal = 90,
         .raisedGoal = 100},
        {.name = "nothing takes part",
         .amounts = {100, 300},
         .goal = 100,
         .answers = {"N"},
         .states = {X, X},
         .candidateAmounts = {},
         .receiptPos = {},
         .candidateTotal = 0,
         .raisedGoal = 100},
        {.name = "no receipts",
         .amounts = {},
         .goal = 100,
         .answers = {"Y", "Y"},
         .states = {},
         .candidateAmounts = {},
         .receiptPos = {},
         .candidateTotal = 0,
         .raisedGoal = 100},
        {.name = "goal 0: only 0 is a multiple",
         .amounts = {0, 5, -3},
         .goal = 0,
         .answers = {"Y", "Y"},
         .states = {X, 1, 2},
         .candidateAmounts = {5, -3},
         .receiptPos = {2, 3},
         .candidateTotal = 2,
         .raisedGoal = 0},
        {.name = "total beyond 32 bits",
         .amounts = {2000000000, 2000000000, 2000000000},
         .goal = 2100000000,
         .answers = {"N"},
         .states = {1, 2, 3},
         .candidateAmounts = {2000000000, 2000000000, 2000000000},
         .receiptPos = {1, 2, 3},
         .candidateTotal = 6000000000,
         .raisedGoal = 2100000000},
        {.name = "raise beyond 32 bits",
         .amounts = {1500000000, 1500000000, 1500000000},
         .goal = 1000000000,
         .answers = {"Y", "Y"},
         .states = {1, 2, 3},
         .candidateAmounts = {1500000000, 1500000000, 1500000000},
         .receiptPos = {1, 2, 3},
         .candidateTotal = 4500000000,
         .raisedGoal = 4000000000},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.name);
        Calculation calc(c.amounts, c.goal);
        prepare(calc, c.answers);
        EXPECT_EQ(calc.states(), c.states);
        ASSERT_EQ(calc.candidates.candidateCount, static_cast<int32_t>(c.candidateAmounts.size()));
        for (size_t k = 0; k < c.candidateAmounts.size(); ++k) {
            EXPECT_EQ(calc.candidates.amounts[k + 1], c.candidateAmounts[k])
                << "candidate " << k + 1;
            EXPECT_EQ(calc.candidates.receiptPos[k + 1], c.receiptPos[k]) << "candidate " << k + 1;
        }
        EXPECT_EQ(calc.chosenSum, c.candidateTotal);
        EXPECT_EQ(calc.workingGoal, c.raisedGoal);
    }
}

TEST(PrepareCandidates, ShowsTheTotalOfAllReceiptsAndOnlyTheQuestionsAsked) {
    struct Case {
        std::vector<std::string> answers;
        bool secondQuestion;
    };
    for (const Case& c : std::vector<Case>{{{"N"}, false}, {{"Y", "N"}, true}}) {
        SCOPED_TRACE(c.answers.size());
        Calculation calc({30, 120, 50, 200, 70}, 100);
        prepare(calc, c.answers);
        const Screen& screen = console().screen;
        const std::string total = screen.rowText(1);
        EXPECT_EQ(total.rfind("Sum of input receipt value is", 0), 0u) << total;
        EXPECT_NE(total.find(" 470 yen"), std::string::npos) << total;
        EXPECT_EQ(screen.rowText(2),
                  "Do you set calculation goal to multiple of goal value ( 100 yen)?");
        EXPECT_EQ(screen.rowText(4), "Y..Yes / N..No" + c.answers[0]);
        // The second question is longer than a row and runs on into the next one.
        const std::string second =
            "Do you need to join a receipt that value is more than equal goal value ( 100 yen) "
            "itself ?";
        if (c.secondQuestion) {
            EXPECT_EQ(screen.rowText(6) + screen.rowText(7), second);
            EXPECT_EQ(screen.rowText(9), "Y..Yes / No.." + c.answers[1]);
        } else {
            EXPECT_EQ(screen.rowText(6), "");
        }
    }
}

TEST(PrepareCandidates, AsksAgainUntilASingleLetter) {
    Calculation calc({30, 120, 50, 200, 70}, 100);
    prepare(calc, {"yes", "", "Y", "x", "N"});
    EXPECT_EQ(calc.workingGoal, 100);
    EXPECT_EQ(calc.states(), (std::vector<int32_t>{1, X, 2, X, 3}));
}

TEST(PrepareCandidates, PrintsTotalsBeyondThirtyTwoBits) {
    Calculation calc({2000000000, 2000000000, 2000000000}, 1000000000);
    prepare(calc, {"Y", "N"});
    EXPECT_NE(console().screen.rowText(1).find("6000000000"), std::string::npos);
    EXPECT_EQ(calc.workingGoal, 1000000000);  // every receipt is at or above the goal
    EXPECT_EQ(calc.chosenSum, 0);
}

}  // namespace
