// Shared set-up for the search tests: one calculation's values, run with scripted answers to
// the goal questions and a fixed clock, and a display that keeps the progress rows of every
// record.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "calculation/calculation.h"
#include "calculation/progress_screen.h"
#include "console/console.h"
#include "console/line_input.h"
#include "search/receipt_state.h"

inline constexpr const char* kSearchClock = "01:02:03";

// The values that the driver lends to one calculation.
struct Calculation {
    ReceiptList receipts;
    CandidateList candidates;
    ReceiptState receiptState{};
    int64_t workingGoal = 0;
    int64_t chosenSum = 0;
    std::string startTime;
    std::string endTime;

    Calculation(std::initializer_list<int32_t> amounts, int64_t goal) : workingGoal(goal) {
        for (int32_t amount : amounts)
            receipts.amounts[++receipts.count] = amount;
    }
    Calculation(const std::vector<int32_t>& amounts, int64_t goal) : workingGoal(goal) {
        for (int32_t amount : amounts)
            receipts.amounts[++receipts.count] = amount;
    }
    // Returns the states of positions 1 to count.
    std::vector<int32_t> states() const {
        return {receiptState.begin() + 1, receiptState.begin() + 1 + receipts.count};
    }
};

// Makes the console new, with the answers as typed lines and the fixed clock.
inline void useConsole(ScriptedKeyboard& keyboard, Display* display = nullptr) {
    resetConsole(&keyboard, display);
    console().clock = [] { return std::string(kSearchClock); };
}

// Runs searchCombination on the calculation with the given answers to the goal questions.
inline void runSearch(Calculation& calc, std::vector<std::string> answers,
                      Display* display = nullptr,
                      CombinationSearch search = searchFastOrEnumerate) {
    ScriptedKeyboard keyboard(std::move(answers));
    useConsole(keyboard, display);
    searchCombination(calc.receipts, calc.candidates, calc.receiptState, calc.workingGoal,
                      calc.chosenSum, calc.startTime, calc.endTime, search);
    console().keyboard = nullptr;
}

// What the progress screen showed right after one record.
struct RecordedRows {
    std::string startRow;    // row 3
    std::string tempMinRow;  // row 4
    std::string flagRow;     // row 5
};

// Keeps rows 3 to 5 each time the flag digits of a record are complete, that is when the
// cursor stands right behind the last digit (column n of row 5, for fewer than 81 candidates).
struct RecordCapture : Display {
    int n;
    std::vector<RecordedRows> records;
    explicit RecordCapture(int candidates) : n(candidates) {}
    void outputChanged(const Screen& screen) override {
        if (screen.row != 5 || screen.column != n) return;
        RecordedRows rows{screen.rowText(3), screen.rowText(4), screen.rowText(5)};
        // The digit's field and the empty text behind it both report the same screen.
        if (!records.empty() && records.back().startRow == rows.startRow &&
            records.back().tempMinRow == rows.tempMinRow && records.back().flagRow == rows.flagRow)
            return;
        records.push_back(std::move(rows));
    }
};
