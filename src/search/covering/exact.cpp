// The exact search of the most-bundles planner: a depth-first search over the types for a given
// number of bins, pruned by the excess the total can spare, and the conversions between bins of
// types and bins of items.
#include "search/covering/exact.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace covering {

ExactSearch::ExactSearch(const Types& types, int64_t goal, int64_t stepLimit)
    : value_(types.value), left_(types.count), goal_(goal), stepLimit_(stepLimit) {
    for (size_t t = 0; t < value_.size(); ++t) {
        leftSum_ += value_[t] * left_[t];
        leftCount_ += left_[t];
    }
}

bool ExactSearch::run(int64_t binCount, int64_t excessLimit) {
    const std::vector<int32_t> left = left_;
    const int64_t leftSum = leftSum_;
    const int64_t leftCount = leftCount_;
    stack_.clear();
    found_.clear();
    const bool found = search(binCount, excessLimit);
    // A success returns at once, with its items still taken.
    left_ = left;
    leftSum_ = leftSum;
    leftCount_ = leftCount;
    return found;
}

bool ExactSearch::search(int64_t binCount, int64_t excessLimit) {
    if (binCount == 0) {
        found_ = stack_;
        return true;
    }
    if (++steps_ > stepLimit_) return false;
    const int64_t waste = leftSum_ - binCount * goal_;
    if (waste < 0 || leftCount_ < 2 * binCount) return false;
    size_t head = 0;
    while (left_[head] == 0)
        ++head;
    const int64_t x = value_[head];
    take(head);
    stack_.push_back({static_cast<int32_t>(head)});
    if (complete(head, goal_ - x, std::min(waste, excessLimit), binCount, excessLimit)) return true;
    stack_.pop_back();
    // x stays out of every bin.
    if (x <= waste && search(binCount, excessLimit)) return true;
    give(head);
    return false;
}

bool ExactSearch::complete(size_t from, int64_t need, int64_t slack, int64_t binCount,
                           int64_t excessLimit) {
    if (++steps_ > stepLimit_) return false;
    const size_t types = value_.size();
    // Types that close the gap alone lie between the values need + slack and need.
    const auto fromType = value_.begin() + static_cast<std::ptrdiff_t>(from);
    // lowest: the first type at or below need + slack
    const size_t lowest = static_cast<size_t>(
        std::lower_bound(fromType, value_.end(), need + slack, std::greater<>()) - value_.begin());
    size_t closing = lowest;  // one past the last type at or above need
    while (closing < types && value_[closing] >= need)
        ++closing;
    for (size_t t = closing; t-- > lowest;) {
        if (left_[t] == 0) continue;
        const int64_t excess = value_[t] - need;
        take(t);
        stack_.back().push_back(static_cast<int32_t>(t));
        if (search(binCount - 1, excessLimit - excess)) return true;
        stack_.back().pop_back();
        give(t);
    }
    int64_t after = 0;  // the sum of the items left of the types from t on
    for (size_t t = std::max(closing, from); t < types; ++t)
        after += value_[t] * left_[t];
    for (size_t t = std::max(closing, from); t < types; ++t) {
        if (after < need) break;
        after -= value_[t] * left_[t];
        if (left_[t] == 0) continue;
        take(t);
        stack_.back().push_back(static_cast<int32_t>(t));
        if (complete(t, need - value_[t], slack, binCount, excessLimit)) return true;
        stack_.back().pop_back();
        give(t);
    }
    return false;
}

void ExactSearch::take(size_t t) {
    --left_[t];
    leftSum_ -= value_[t];
    --leftCount_;
}

void ExactSearch::give(size_t t) {
    ++left_[t];
    leftSum_ += value_[t];
    ++leftCount_;
}

ItemPlan planFromTypes(const Items& items, const Types& types,
                       const std::vector<std::vector<int32_t>>& typeBins) {
    std::vector<int32_t> firstItem(types.value.size(), 0);
    for (size_t t = 1; t < types.value.size(); ++t)
        firstItem[t] = firstItem[t - 1] + types.count[t - 1];
    ItemPlan plan;
    for (const auto& typeBin : typeBins) {
        std::vector<int32_t> bin;
        for (int32_t t : typeBin)
            bin.push_back(firstItem[static_cast<size_t>(t)]++);
        std::sort(bin.begin(), bin.end());
        plan.bins.push_back(std::move(bin));
    }
    recountExcess(items, plan);
    return plan;
}

std::vector<int32_t> typeCounts(const Items& items, const Types& types,
                                const std::vector<int32_t>& bin) {
    std::vector<int32_t> counts(types.value.size(), 0);
    for (int32_t k : bin) {
        const auto type = std::lower_bound(types.value.begin(), types.value.end(),
                                           items.value[static_cast<size_t>(k)], std::greater<>());
        ++counts[static_cast<size_t>(type - types.value.begin())];
    }
    return counts;
}

}  // namespace covering
