// An independent check of what a search does with refunds among its candidates: every subset of
// the candidates is tried, and the outcome that the search must leave (states, chosen sum, the
// one record and the start position shown) is worked out from the best one.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/receipt_state.h"
#include "search/search.h"
#include "search/search_frame.h"
#include "search/search_observer.h"

// Candidates in list order are bits of a mask: candidate k is bit k - 1.
struct BruteChoice {
    bool found = false;
    uint32_t members = 0;
    int64_t total = 0;
};

// Returns whether, of two different combinations, a holds the earlier candidate at the first
// place where they differ.
inline bool holdsTheEarlierCandidate(uint32_t a, uint32_t b) {
    const uint32_t differ = a ^ b;
    return (a & (differ & (~differ + 1))) != 0;
}

// Returns the combination of least total at or above the goal, the earlier candidates first
// among equal totals, by trying every non-empty subset of the amounts (at most 20 of them).
inline BruteChoice leastTotalByBruteForce(const std::vector<int64_t>& amounts, int64_t goal) {
    const uint32_t subsets = uint32_t{1} << amounts.size();
    std::vector<int64_t> totals(subsets, 0);
    BruteChoice best;
    for (uint32_t mask = 1; mask < subsets; ++mask) {
        const uint32_t lowest = mask & (~mask + 1);
        totals[mask] =
            totals[mask ^ lowest] + amounts[static_cast<size_t>(std::countr_zero(lowest))];
        if (totals[mask] < goal) continue;
        if (!best.found || totals[mask] < best.total ||
            (totals[mask] == best.total && holdsTheEarlierCandidate(mask, best.members)))
            best = {true, mask, totals[mask]};
    }
    return best;
}

// What an observer is left knowing when a search is over.
struct RuleHooks : SearchObserver {
    int32_t headerCount = -1;  // the n of the header, -1 when none was shown
    int32_t lastStart = 0;
    int records = 0;
    std::vector<int32_t> skipFlags;  // entries 2 to n of the last record
    int64_t tempMin = 0;
    void header(SearchMethod, int32_t n, int64_t) override { headerCount = n; }
    void startPosition(int32_t start) override { lastStart = start; }
    void record(const std::vector<int32_t>& flags, int64_t value, int32_t n) override {
        ++records;
        skipFlags.assign(flags.begin() + 2, flags.begin() + 1 + n);
        tempMin = value;
    }
};

// What one calculation leaves: the states, the chosen sum, and what its observer heard.
struct RuleOutcome {
    std::vector<int32_t> states;  // positions 1 to count
    int64_t chosenSum = 0;
    int32_t headerCount = -1;
    int32_t lastStart = 0;
    int records = 0;
    std::vector<int32_t> skipFlags;
    int64_t tempMin = 0;
    bool operator==(const RuleOutcome&) const = default;
};

inline std::string describeOutcome(const RuleOutcome& o) {
    std::string text = "states";
    for (int32_t s : o.states)
        text += " " + std::to_string(s);
    text += "; sum " + std::to_string(o.chosenSum) + "; header " + std::to_string(o.headerCount) +
            "; I = " + std::to_string(o.lastStart) + "; records " + std::to_string(o.records) +
            "; Temp Min " + std::to_string(o.tempMin) + "; flags ";
    for (int32_t f : o.skipFlags)
        text += std::to_string(f);
    return text;
}

// Selects the candidates of the amounts with the answers, as the preparation does.
struct Selected {
    ReceiptList receipts;
    CandidateList candidates;
    ReceiptState states{};
    int64_t workingGoal = 0;
    int64_t chosenSum = 0;
    Selected(const std::vector<int32_t>& amounts, int64_t goal, GoalAnswers answers)
        : workingGoal(goal) {
        for (int32_t a : amounts)
            receipts.amounts[++receipts.count] = a;
        selectCandidates(receipts, answers, candidates, states, workingGoal, chosenSum);
    }
};

// Returns the outcome of searching the selection, as the search leaves it.
inline RuleOutcome searchedOutcome(Selected s) {
    RuleHooks hooks;
    searchCandidates(s.receipts, s.candidates, s.states, s.workingGoal, s.chosenSum, hooks);
    RuleOutcome out;
    out.states.assign(s.states.begin() + 1, s.states.begin() + 1 + s.receipts.count);
    out.chosenSum = s.chosenSum;
    out.headerCount = hooks.headerCount;
    out.lastStart = hooks.lastStart;
    out.records = hooks.records;
    out.skipFlags = hooks.skipFlags;
    out.tempMin = hooks.tempMin;
    return out;
}

// Returns the outcome that the rule for refunds calls for on the selection (at least one
// candidate below 0, at most 20 candidates), worked out from the brute force: the combination
// C; what the method records, R (Add: C; del: the candidates C leaves out); the start position
// shown, R's lowest sorted position or n when R is empty; the skip flags between R's lowest and
// highest sorted positions where R has none; and the value recorded.
inline RuleOutcome expectedOutcome(const Selected& s) {
    const int32_t n = s.candidates.candidateCount;
    RuleOutcome out;
    out.states.assign(s.states.begin() + 1, s.states.begin() + 1 + s.receipts.count);
    out.chosenSum = s.chosenSum;
    if (n < 1 || s.chosenSum <= s.workingGoal) return out;
    const SearchMethod method = methodFor(s.workingGoal, s.chosenSum);
    std::vector<int64_t> amounts;
    for (int32_t k = 1; k <= n; ++k)
        amounts.push_back(s.candidates.amounts[k]);
    const BruteChoice choice = leastTotalByBruteForce(amounts, s.workingGoal);
    out.headerCount = n;
    // Where each candidate stands once sorted.
    CandidateList sorted = s.candidates;
    sortCandidates(sorted.amounts, sorted.receiptPos, n);
    std::vector<int32_t> sortedAt(n + 1, 0);
    for (int32_t j = 1; j <= n; ++j) {
        for (int32_t k = 1; k <= n; ++k)
            if (s.candidates.receiptPos[k] == sorted.receiptPos[j]) sortedAt[k] = j;
    }
    std::vector<char> recorded(n + 1, 0);
    int32_t first = 0, last = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const bool inC = (choice.members >> (k - 1)) & 1;
        if (method == SearchMethod::Add ? inC : !inC) recorded[sortedAt[k]] = 1;
    }
    for (int32_t j = 1; j <= n; ++j) {
        if (!recorded[j]) continue;
        if (first == 0) first = j;
        last = j;
    }
    if (first == 0) {
        out.lastStart = n;
        return out;
    }
    out.lastStart = first;
    out.records = 1;
    out.tempMin = method == SearchMethod::Add ? choice.total : choice.total - s.workingGoal;
    for (int32_t j = 2; j <= n; ++j)
        out.skipFlags.push_back(j > first && j <= last && !recorded[j] ? 1 : 0);
    out.chosenSum = choice.total;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t position = s.candidates.receiptPos[k];
        const bool inC = (choice.members >> (k - 1)) & 1;
        out.states[position - 1] = inC ? k : -k;
    }
    return out;
}
