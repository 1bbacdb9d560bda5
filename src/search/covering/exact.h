// The exact search of the most-bundles planner over types of equal values, and the conversions
// between bins of types and bins of items. The search counts its nodes: it says when they are
// spent, and a run that fails without spending them proves that no such bins exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/covering/items.h"

namespace covering {

// A depth-first search for a given number of bins over the item types. The largest item left
// either heads a bin, completed in every minimal way (no item could leave the bin), or stays
// out; a bin whose every item but the smallest already reaches the goal is never needed, as
// dropping that item keeps the bin. What the bins and the items left out spend beyond the
// goals must fit in the total, which prunes most branches.
class ExactSearch {
  public:
    // Prepares the search over the items of the types for bins reaching the goal.
    ExactSearch(const Types& types, int64_t goal, int64_t stepLimit);

    // Returns true when binCount bins with a total excess of at most excessLimit exist; found()
    // then holds them. False with exhausted() false means there are none.
    bool run(int64_t binCount, int64_t excessLimit);
    // Returns true once the nodes are spent.
    bool exhausted() const { return steps_ > stepLimit_; }
    // Returns the nodes visited so far, over every run.
    int64_t steps() const { return steps_; }
    // Returns the bins of the last run that succeeded, as types.
    const std::vector<std::vector<int32_t>>& found() const { return found_; }

  private:
    // Returns true when binCount more bins, together within excessLimit, are made of the items
    // left.
    bool search(int64_t binCount, int64_t excessLimit);
    // Completes the open bin (the last on the stack) with items of type from on, which are no
    // larger than those in it, so that it reaches need with an excess of at most slack.
    bool complete(size_t from, int64_t need, int64_t slack, int64_t binCount, int64_t excessLimit);
    // Takes an item of type t from those left.
    void take(size_t t);
    // Gives an item of type t back to those left.
    void give(size_t t);

    std::vector<int64_t> value_;
    std::vector<int32_t> left_;  // items of each type not yet in a bin or left out
    int64_t goal_;
    int64_t stepLimit_;
    int64_t steps_ = 0;
    int64_t leftSum_ = 0;
    int64_t leftCount_ = 0;
    std::vector<std::vector<int32_t>> stack_;  // the bins so far, as types
    std::vector<std::vector<int32_t>> found_;
};

// Returns the plan of bins given as types, each type's items handed out in item order.
ItemPlan planFromTypes(const Items& items, const Types& types,
                       const std::vector<std::vector<int32_t>>& typeBins);

// Returns a bin as counts per type.
std::vector<int32_t> typeCounts(const Items& items, const Types& types,
                                const std::vector<int32_t>& bin);

}  // namespace covering
