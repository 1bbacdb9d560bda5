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
        {"below the goal only",
         {30, 120, 50, 200, 70},
         100,
         {"N"},
         {1, X, 2, X, 3},
         {30, 50, 70},
         {1, 3, 5},
         150,
         100},
        {"multiple, no joining",
         {30, 120, 50, 200, 70},
         100,
         {"Y", "N"},
         {1, X, 2, X, 3},
         {30, 50, 70},
         {1, 3, 5},
         150,
         100},
        {"joining all but exact multiples",
         {30, 120, 50, 200, 70},
         100,
         {"y", "y"},
         {1, 2, 3, X, 4},
         {30, 120, 50, 70},
         {1, 2, 3, 5},
         270,
         200},
        {"raise 300 to 900",
         {250, 250, 250, 200},
         300,
         {"Y", "N"},
         {1, 2, 3, 4},
         {250, 250, 250, 200},
         {1, 2, 3, 4},
         950,
         900},
        {"equal to the goal excluded without joining",
         {100, 40},
         100,
         {"N"},
         {X, 1},
         {40},
         {2},
         40,
         100},
        {"equal to the goal excluded with joining",
         {100, 40},
         100,
         {"Y", "Y"},
         {X, 1},
         {40},
         {2},
         40,
         100},
        {"zero and negative amounts take part",
         {0, -20, 50, 9},
         10,
         {"N"},
         {1, 2, X, 3},
         {0, -20, 9},
         {1, 2, 4},
         -11,
         10},
        {"total equal to the goal keeps it",
         {60, 40},
         100,
         {"Y", "N"},
         {1, 2},
         {60, 40},
         {1, 2},
         100,
         100},
        {"total below the goal keeps it",
         {60, 30},
         100,
         {"Y", "Y"},
         {1, 2},
         {60, 30},
         {1, 2},
         90,
         100},
        {"nothing takes part", {100, 300}, 100, {"N"}, {X, X}, {}, {}, 0, 100},
        {"no receipts", {}, 100, {"Y", "Y"}, {}, {}, {}, 0, 100},
        {"goal 0: only 0 is a multiple",
         {0, 5, -3},
         0,
         {"Y", "Y"},
         {X, 1, 2},
         {5, -3},
         {2, 3},
         2,
         0},
        {"total beyond 32 bits",
         {2000000000, 2000000000, 2000000000},
         2100000000,
         {"N"},
         {1, 2, 3},
         {2000000000, 2000000000, 2000000000},
         {1, 2, 3},
         6000000000,
         2100000000},
        {"raise beyond 32 bits",
         {1500000000, 1500000000, 1500000000},
         1000000000,
         {"Y", "Y"},
         {1, 2, 3},
         {1500000000, 1500000000, 1500000000},
         {1, 2, 3},
         4500000000,
         4000000000},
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
