// The outcome of bundling a receipt list, as plain values that every front end prints in its own
// way: the bundles in the order they were made, and what is left. Positions are 1-based
// positions in the list as it was loaded (for the command line: in the file).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// How the goal is applied: the answers to the two goal questions.
struct GoalAnswers {
    bool multiple = false;      // raise the goal to the largest multiple of itself that fits
    bool joinOverGoal = false;  // receipts at or above the goal take part, exact multiples aside
};

enum class Strategy {
    LeastExcess,  // one bundle at a time, each with the least excess (the dialogue's way)
    MostBundles,  // as many bundles as the receipts allow
};

struct Bundle {
    int64_t goal = 0;                // the goal it was made for, raised or not
    std::vector<int32_t> positions;  // 1-based positions in the loaded list, ascending
    std::vector<int32_t> amounts;    // their amounts, in the same order
    int64_t sum = 0;                 // the total of amounts
};

// Returns how much the bundle's sum exceeds its goal.
inline int64_t excessOf(const Bundle& bundle) {
    return bundle.sum - bundle.goal;
}

struct BundlingResult {
    Strategy strategy = Strategy::LeastExcess;
    int64_t goal = 0;                    // the goal as typed
    int64_t total = 0;                   // the total of every receipt loaded
    std::vector<Bundle> bundles;         // in the order they were made
    std::vector<int32_t> restPositions;  // the receipts no bundle took, in list order
    std::vector<int32_t> restAmounts;    // their amounts
    int64_t restSum = 0;                 // their total
    std::vector<int32_t> keptOut;        // positions of the rest that the last calculation kept out
    std::optional<int64_t> upperBound;   // most bundles: no plan can make more bundles than this
    std::optional<bool> provenOptimal;   // most bundles: no plan makes more bundles than this one
};
