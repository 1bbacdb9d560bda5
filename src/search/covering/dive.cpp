#include "search/covering/dive.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "search/covering/exact.h"

namespace covering {

namespace {

// Each step of the dive may spend this share of all its steps on its program.
constexpr int64_t kStepsPerSolve = 32;

// Where fixing whole parts falls short of the program's bound, a dive that fixes one pattern at
// a time follows on at most this many types: it solves the program once per bin, each solve
// costing the square of the types, and on 200 types of a goal of a million that passes a second
// without a bin more.
constexpr size_t kMostTypesOneByOne = 128;

// The exact search completes a rounding short of at most this many bins: the search for many
// bins among many items rarely ends within its nodes.
constexpr int64_t kMostBinsMissing = 3;

// Returns the types that the bin (counts per type) holds: a bin holds two to four of a
// thousand types, and the dive asks of every pattern after every solve how often it still fits.
std::vector<uint32_t> typesHeld(const std::vector<int32_t>& bin) {
    std::vector<uint32_t> held;
    for (size_t t = 0; t < bin.size(); ++t)
        if (bin[t] > 0) held.push_back(static_cast<uint32_t>(t));
    return held;
}

// A program whose patterns each come with the types they hold.
struct HeldProgram {
    LinearProgram program;
    std::vector<std::vector<uint32_t>> held;  // per pattern, see typesHeld

    explicit HeldProgram(LinearProgram solved) : program(std::move(solved)) {
        for (const auto& pattern : program.patterns)
            held.push_back(typesHeld(pattern));
    }

    HeldProgram(LinearProgram solved, std::vector<std::vector<uint32_t>> typesHeld)
        : program(std::move(solved)), held(std::move(typesHeld)) {}

    // Returns how many copies of pattern p the counts still hold.
    int64_t copiesLeft(const std::vector<int32_t>& count, size_t p) const {
        int64_t copies = INT64_MAX;
        for (const uint32_t t : held[p])
            copies = std::min<int64_t>(copies, count[t] / program.patterns[p][t]);
        return copies == INT64_MAX ? 0 : copies;
    }
};

// Returns the pattern of the program with the largest value that the counts still hold, or
// the number of patterns when none does.
size_t largestPattern(const HeldProgram& held, const std::vector<int32_t>& count) {
    const LinearProgram& program = held.program;
    size_t best = program.patterns.size();
    for (size_t p = 0; p < program.patterns.size(); ++p) {
        if (program.level[p] <= 0 || held.copiesLeft(count, p) == 0) continue;
        if (best == program.patterns.size() || program.level[p] > program.level[best]) best = p;
    }
    return best;
}

// A level this close below a whole number counts as that number: the program's arithmetic
// leaves a level of 1 at 0.9999999 now and then.
constexpr double kLevelSlack = 1e-6;

// Adds copies of the pattern to the bins, as the types of their items, and takes them from the
// counts.
void fixCopies(const std::vector<int32_t>& pattern, int64_t copies,
               std::vector<std::vector<int32_t>>& bins, std::vector<int32_t>& count) {
    std::vector<int32_t> bin;
    for (size_t t = 0; t < pattern.size(); ++t)
        bin.insert(bin.end(), static_cast<size_t>(pattern[t]), static_cast<int32_t>(t));
    for (int64_t c = 0; c < copies; ++c) {
        bins.push_back(bin);
        for (size_t t = 0; t < pattern.size(); ++t)
            count[t] -= pattern[t];
    }
}

// The least levels whose patterns a step of the dive fixes at once: those of a whole bin, and
// those of half a bin after a solve short of its optimum (see AfterUnfinished::FixHalves).
constexpr double kWholeLevel = 1 - kLevelSlack;
constexpr double kHalfLevel = 0.5;

// Fixes the whole part of every pattern's level from leastLevel up at once, at least one copy,
// the largest levels first, as far as the counts still hold them; returns the bins it fixed.
// The whole parts of one solution always fit in the counts together, so each solve of the
// program fixes all the bins it is sure of, and the program is solved again only on the
// fractions left; the halves need not fit together, and the larger levels take the items first.
int64_t fixLevelsFrom(const HeldProgram& held, double leastLevel,
                      std::vector<std::vector<int32_t>>& bins, std::vector<int32_t>& count) {
    const LinearProgram& program = held.program;
    std::vector<size_t> order(program.patterns.size());
    for (size_t p = 0; p < order.size(); ++p)
        order[p] = p;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return program.level[a] > program.level[b]; });
    int64_t fixed = 0;
    for (const size_t p : order) {
        if (program.level[p] < leastLevel) break;
        const auto whole = std::max<int64_t>(
            1, static_cast<int64_t>(std::floor(program.level[p] + kLevelSlack)));
        const int64_t copies = std::min(whole, held.copiesLeft(count, p));
        if (copies <= 0) continue;
        fixCopies(program.patterns[p], copies, bins, count);
        fixed += copies;
    }
    return fixed;
}

// The types whose counts are not used up, and for each of them its place among all the types.
struct PresentTypes {
    Types types;
    std::vector<size_t> typeOf;
};

PresentTypes typesPresent(const Types& left) {
    PresentTypes present;
    for (size_t t = 0; t < left.value.size(); ++t) {
        if (left.count[t] == 0) continue;
        present.types.value.push_back(left.value[t]);
        present.types.count.push_back(left.count[t]);
        present.typeOf.push_back(t);
    }
    return present;
}

// Returns the program on the types that the counts still hold, its patterns over all the types:
// the types used up would keep their rows in the program's dense basis, whose every step costs
// the square of its rows. The patterns of the last program that the counts still hold start it.
HeldProgram solveOnTypesLeft(const Types& left, int64_t goal, const HeldProgram& last,
                               int64_t stepLimit) {
    const auto [present, typeOf] = typesPresent(left);
    std::vector<int32_t> placeOf(left.value.size(), 0);
    for (size_t p = 0; p < typeOf.size(); ++p)
        placeOf[typeOf[p]] = static_cast<int32_t>(p);
    std::vector<std::vector<int32_t>> presentSeeds;
    for (size_t q = 0; q < last.program.patterns.size(); ++q) {
        if (last.copiesLeft(left.count, q) == 0) continue;
        std::vector<int32_t> bin(typeOf.size(), 0);
        for (const uint32_t t : last.held[q])
            bin[static_cast<size_t>(placeOf[t])] = last.program.patterns[q][t];
        presentSeeds.push_back(std::move(bin));
    }
    LinearProgram program = solveLinearProgram(present, goal, presentSeeds, 0, stepLimit);
    std::vector<std::vector<uint32_t>> held;
    for (auto& pattern : program.patterns) {
        std::vector<int32_t> bin(left.value.size(), 0);
        std::vector<uint32_t> types;
        for (size_t p = 0; p < typeOf.size(); ++p)
            if (pattern[p] > 0) {
                bin[typeOf[p]] = pattern[p];
                types.push_back(static_cast<uint32_t>(typeOf[p]));
            }
        pattern = std::move(bin);
        held.push_back(std::move(types));
    }
    return HeldProgram(std::move(program), std::move(held));
}

// What each step of a dive fixes before the program is solved again.
enum class Fixing {
    WholeParts,      // the whole parts of every pattern, see fixWholeParts
    LargestPattern,  // the whole part of the pattern of the largest level, at least one copy
};

// Returns the bins of one dive from the program, each solve on the rest within a share of
// stepLimit, taking what it spends from stepsLeft.
std::vector<std::vector<int32_t>> dive(const Types& types, int64_t goal,
                                       const LinearProgram& program, Fixing fixing,
                                       AfterUnfinished afterUnfinished, int64_t stepLimit,
                                       int64_t& stepsLeft) {
    std::vector<std::vector<int32_t>> bins;
    Types left = types;
    HeldProgram current(program);
    while (true) {
        const bool unfinished = !current.program.finished;
        const bool onePattern =
            fixing == Fixing::LargestPattern ||
            (afterUnfinished == AfterUnfinished::FixOnePattern && unfinished);
        const double leastLevel =
            afterUnfinished == AfterUnfinished::FixHalves && unfinished ? kHalfLevel : kWholeLevel;
        if (onePattern || fixLevelsFrom(current, leastLevel, bins, left.count) == 0) {
            const size_t p = largestPattern(current, left.count);
            if (p == current.program.patterns.size()) break;
            const int64_t copies =
                std::clamp<int64_t>(static_cast<int64_t>(std::floor(current.program.level[p])),
                                    1, current.copiesLeft(left.count, p));
            fixCopies(current.program.patterns[p], copies, bins, left.count);
        }
        // Out of steps, the rounding goes on from the last solution, a pattern at a time.
        const int64_t share = std::min(stepsLeft, stepLimit / kStepsPerSolve);
        if (share <= 0) {
            fixing = Fixing::LargestPattern;
            continue;
        }
        HeldProgram next = solveOnTypesLeft(left, goal, current, share);
        stepsLeft -= std::max<int64_t>(1, next.program.steps);
        if (next.program.bound < 1) break;
        if (next.program.patterns.empty()) continue;
        current = std::move(next);
    }
    return bins;
}

}  // namespace

std::vector<std::vector<int32_t>> diveFromProgram(const Types& types, int64_t goal,
                                                  const LinearProgram& program,
                                                  AfterUnfinished afterUnfinished,
                                                  int64_t stepLimit) {
    int64_t stepsLeft = stepLimit;
    auto bins =
        dive(types, goal, program, Fixing::WholeParts, afterUnfinished, stepLimit, stepsLeft);
    if (static_cast<int64_t>(bins.size()) >= program.bound || stepsLeft <= 0 ||
        types.value.size() > kMostTypesOneByOne)
        return bins;
    auto oneByOne =
        dive(types, goal, program, Fixing::LargestPattern, afterUnfinished, stepLimit, stepsLeft);
    return oneByOne.size() >= bins.size() ? oneByOne : bins;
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
    const auto [present, typeOf] = typesPresent(left);
    if (present.value.empty()) return bins;
    ExactSearch search(present, goal, stepLimit);
    if (!search.run(missing, INT64_MAX)) return bins;
    for (const auto& found : search.found()) {
        std::vector<int32_t> bin;
        for (const int32_t t : found)
            bin.push_back(static_cast<int32_t>(typeOf[static_cast<size_t>(t)]));
        bins.push_back(std::move(bin));
    }
    return bins;
}

}  // namespace covering
