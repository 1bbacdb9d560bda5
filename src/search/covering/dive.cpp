#include "search/covering/dive.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "search/covering/exact.h"

namespace covering {

namespace {

// Each step of the dive may spend this share of all its steps on its program.
constexpr int64_t kStepsPerSolve = 32;

// The exact search completes a rounding short of at most this many bins: the search for many
// bins among many items rarely ends within its nodes.
constexpr int64_t kMostBinsMissing = 3;

// Returns how many copies of the bin the counts still hold.
int64_t copiesLeft(const std::vector<int32_t>& count, const std::vector<int32_t>& bin) {
    int64_t copies = INT64_MAX;
    for (size_t t = 0; t < bin.size(); ++t)
        if (bin[t] > 0) copies = std::min<int64_t>(copies, count[t] / bin[t]);
    return copies == INT64_MAX ? 0 : copies;
}

// Returns the pattern of the program with the largest value that the counts still hold, or
// the number of patterns when none does.
size_t largestPattern(const LinearProgram& program, const std::vector<int32_t>& count) {
    size_t best = program.patterns.size();
    for (size_t p = 0; p < program.patterns.size(); ++p) {
        if (program.level[p] <= 0 || copiesLeft(count, program.patterns[p]) == 0) continue;
        if (best == program.patterns.size() || program.level[p] > program.level[best]) best = p;
    }
    return best;
}

}  // namespace

std::vector<std::vector<int32_t>> diveFromProgram(const Types& types, int64_t goal,
                                                  const LinearProgram& program,
                                                  int64_t stepLimit) {
    std::vector<std::vector<int32_t>> bins;
    Types left = types;
    LinearProgram current = program;
    int64_t stepsLeft = stepLimit;
    while (true) {
        const size_t p = largestPattern(current, left.count);
        if (p == current.patterns.size()) break;
        const std::vector<int32_t> pattern = current.patterns[p];
        // The whole part of its value at once, and at least one copy.
        const int64_t copies = std::clamp<int64_t>(
            static_cast<int64_t>(std::floor(current.level[p])), 1, copiesLeft(left.count, pattern));
        std::vector<int32_t> bin;
        for (size_t t = 0; t < pattern.size(); ++t)
            bin.insert(bin.end(), static_cast<size_t>(pattern[t]), static_cast<int32_t>(t));
        for (int64_t c = 0; c < copies; ++c) {
            bins.push_back(bin);
            for (size_t t = 0; t < pattern.size(); ++t)
                left.count[t] -= pattern[t];
        }
        // The patterns that the rest still holds start the program on it.
        std::vector<std::vector<int32_t>> seeds;
        for (const auto& q : current.patterns)
            if (copiesLeft(left.count, q) > 0) seeds.push_back(q);
        // Out of steps, the rounding goes on from the last solution.
        const int64_t share = std::min(stepsLeft, stepLimit / kStepsPerSolve);
        if (share <= 0) continue;
        LinearProgram next = solveLinearProgram(left, goal, seeds, 0, share);
        stepsLeft -= std::max<int64_t>(1, next.steps);
        if (next.bound < 1) break;
        if (next.patterns.empty()) continue;
        current = std::move(next);
    }
    return bins;
}

std::vector<std::vector<int32_t>> completedByExactSearch(const Types& types, int64_t goal,
                                                         std::vector<std::vector<int32_t>> bins,
                                                         int64_t want, int64_t stepLimit) {
    const auto missing = want - static_cast<int64_t>(bins.size());
    if (missing <= 0 || missing > kMostBinsMissing) return bins;
    Types left = types;
    for (const auto& bin : bins)
        for (const int32_t t : bin)
            --left.count[static_cast<size_t>(t)];
    // The search walks the types left with items; its bins name those, not the full types.
    Types present;
    std::vector<int32_t> typeOf;
    for (size_t t = 0; t < left.value.size(); ++t) {
        if (left.count[t] == 0) continue;
        present.value.push_back(left.value[t]);
        present.count.push_back(left.count[t]);
        typeOf.push_back(static_cast<int32_t>(t));
    }
    if (present.value.empty()) return bins;
    ExactSearch search(present, goal, stepLimit);
    if (!search.run(missing, INT64_MAX)) return bins;
    for (const auto& found : search.found()) {
        std::vector<int32_t> bin;
        for (const int32_t t : found)
            bin.push_back(typeOf[static_cast<size_t>(t)]);
        bins.push_back(std::move(bin));
    }
    return bins;
}

}  // namespace covering
