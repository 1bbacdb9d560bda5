// What the parts of the most-bundles planner share: the items it works on (positive amounts
// below the goal, largest first), the plans it builds of them, the types of equal values, the
// least-excess subset sum and a fixed stream of choices, so the same input gives the same plan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace covering {

// Returns a / b rounded up, for a of 0 or more and b of 1 or more, without overflow.
inline int64_t ceilDiv(int64_t a, int64_t b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// Returns the smallest power of two u for which the goal takes at most maxSums units of u
// (maxSums 1 or more): the unit of a table that rounds the values to fit that many sums.
inline int64_t unitForSums(int64_t goal, int64_t maxSums) {
    int64_t unit = 1;
    while (ceilDiv(goal, unit) > maxSums)
        unit *= 2;
    return unit;
}

// Returns the positions in values of a least-excess subset whose sum reaches need, or none;
// with work given, declines (none) a table that would cost more than *work and else takes its
// cost from it.
std::vector<int32_t> leastExcessFill(const std::vector<int64_t>& values, int64_t need,
                                     int64_t* work = nullptr);

// Returns what leastExcessFill returns where its sum is below sumBelow, and none otherwise: a
// table that need not hold the sums above that bound sweeps a narrower range.
std::vector<int32_t> leastExcessFillBelow(const std::vector<int64_t>& values, int64_t need,
                                          int64_t sumBelow);

// The amounts that the search works on, and the bins it builds of them.
struct Items {
    std::vector<int64_t> value;  // largest first; ties in index order
    std::vector<int32_t> index;  // the position of each value in the caller's amounts
    int64_t goal = 0;
};

// A plan over Items: bins of item numbers.
struct ItemPlan {
    std::vector<std::vector<int32_t>> bins;
    int64_t excess = 0;
};

// Returns the sum of the values of the items in bin.
int64_t sumOf(const Items& items, const std::vector<int32_t>& bin);

// Returns true when a has more bins, or as many with less excess.
bool better(const ItemPlan& a, const ItemPlan& b);

// Sets the plan's excess to what its bins hold beyond the goal.
void recountExcess(const Items& items, ItemPlan& plan);

// The item types of the bound: distinct values and how often each occurs.
struct Types {
    std::vector<int64_t> value;  // largest first
    std::vector<int32_t> count;
};

// Returns the types of the values (largest first), equal values counted together.
Types typesOf(const std::vector<int64_t>& value);

// A deterministic stream of choices for the searches that try things at random (xorshift, fixed
// seed).
class Choices {
  public:
    // Returns a number from 0 to below bound (bound of 1 or more).
    size_t below(size_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<size_t>(state_ % bound);
    }

  private:
    uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace covering
