#include "search/enumeration.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How many passes run between two chances for the observer to redraw.
constexpr int64_t kPassesBetweenScreenChecks = 1024;

// ---- Add method: the combination holds the start candidate and what the pass takes ----

void addStartPass(Pass& pass, int32_t i) {
    for (int32_t k = 1; k <= pass.n; ++k)
        pass.receiptPos[k] = -std::abs(pass.receiptPos[k]);
    pass.receiptPos[i] = std::abs(pass.receiptPos[i]);
    pass.value = pass.amounts[i];
}

ScanStep addScanCandidate(Pass& pass, int32_t j) {
    pass.value += pass.amounts[j];
    pass.receiptPos[j] = std::abs(pass.receiptPos[j]);
    if (pass.value < pass.workingGoal) return ScanStep::GoOn;
    return pass.value == pass.workingGoal ? ScanStep::Exact : ScanStep::Over;
}

bool addIsBetter(int64_t value, int64_t tempMin, int64_t workingGoal) {
    return workingGoal <= value && value <= tempMin;
}

bool addIsExact(int64_t tempMin, int64_t workingGoal) {
    return tempMin == workingGoal;
}

// ---- del method: the start candidate and what the pass takes away leave the combination ----

void delStartPass(Pass& pass, int32_t i) {
    for (int32_t k = 1; k <= pass.n; ++k)
        pass.receiptPos[k] = std::abs(pass.receiptPos[k]);
    pass.receiptPos[i] = -std::abs(pass.receiptPos[i]);
    pass.value = pass.removalTarget - pass.amounts[i];
}

ScanStep delScanCandidate(Pass& pass, int32_t j) {
    const int64_t amount = pass.amounts[j];
    if (amount > pass.value) return ScanStep::Over;
    pass.receiptPos[j] = -std::abs(pass.receiptPos[j]);
    if (amount < pass.value) {
        pass.value -= amount;
        return ScanStep::GoOn;
    }
    pass.value = 0;
    return ScanStep::Exact;
}

bool delIsBetter(int64_t value, int64_t tempMin, int64_t) {
    return value < tempMin;
}

bool delIsExact(int64_t tempMin, int64_t) {
    return tempMin == 0;
}

}  // namespace

const PassRules kAddPassRules{SearchMethod::Add, addStartPass, addScanCandidate, addIsBetter,
                              addIsExact};

const PassRules kDelPassRules{SearchMethod::Del, delStartPass, delScanCandidate, delIsBetter,
                              delIsExact};

int64_t enumerateCombinations(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules) {
    const int32_t flagLimit = static_cast<int32_t>(frame.skipFlags.size()) - 1;
    const int32_t n = std::max(0, std::min({candidates.candidateCount, kMaxReceipts, flagLimit}));
    std::vector<int32_t>& flags = frame.skipFlags;
    Pass pass{candidates.amounts, candidates.receiptPos, n, workingGoal, chosenSum - workingGoal};
    int64_t passes = 0;
    frame.tempMin = chosenSum;

    for (int32_t start = 1; start <= n; ++start) {
        frame.observer->startPosition(start);
        std::fill(flags.begin() + std::min(2, n + 1), flags.begin() + n + 1, 0);
        int32_t advance;
        do {
            ++passes;
            // A start position can take minutes without output: the last progress step, a
            // resize or a return from Ctrl-Z reach the terminal within a few milliseconds.
            if (passes % kPassesBetweenScreenChecks == 0) frame.observer->working();
            rules.startPass(pass, start);
            advance = n;
            for (int32_t j = start + 1; j <= n; ++j) {
                advance = n;
                if (flags[j] == 1) continue;
                const ScanStep step = rules.scanCandidate(pass, j);
                if (step == ScanStep::GoOn) continue;
                if (step == ScanStep::Over) advance = j - 1;
                break;
            }
            // A pass that ran to the end (or met the goal) moves on at the highest skipped
            // position: skipping more of the candidates behind it cannot do better.
            if (advance == n) {
                for (int32_t h = n; h > start; --h) {
                    if (flags[h] == 1) {
                        advance = h;
                        break;
                    }
                }
            }
            if (rules.isBetter(pass.value, frame.tempMin, workingGoal)) {
                recordBest(pass.value, frame, n, candidates.receiptPos, receiptState);
                if (rules.isExact(frame.tempMin, workingGoal)) return passes;
            }
            // Count the flags after the start position on, position start + 1 being the most
            // significant digit; reaching the start position ends this start position.
            while (advance > start && flags[advance] == 1) {
                flags[advance] = 0;
                --advance;
            }
            if (advance > start) flags[advance] = 1;
        } while (advance > start);
    }
    return passes;
}
