// How a search tells what it is doing, step by step, to whoever shows its progress. The search
// calls these hooks and nothing else of the outside world; the default observer does nothing,
// so the calculation runs alone with none.
#pragma once

#include <cstdint>
#include <vector>

enum class SearchMethod { Add, Del };

// Every hook has a do-nothing default.
struct SearchObserver {
    virtual ~SearchObserver() = default;
    // Called once as a search opens, before any work.
    virtual void opening(SearchMethod) {}
    // Called right before the candidates are sorted.
    virtual void sorting(SearchMethod) {}
    // Called right after the sort.
    virtual void sorted(SearchMethod) {}
    // Called once before the enumeration, with the number of candidates it goes through.
    virtual void header(SearchMethod, int32_t /*n*/, int64_t /*workingGoal*/) {}
    // Called at each start position of the enumeration.
    virtual void startPosition(int32_t) {}
    // Called for each better combination, with the skip flags (entries 1 to n), the new tempMin
    // and the number of candidates.
    virtual void record(const std::vector<int32_t>& /*skipFlags*/, int64_t /*tempMin*/,
                        int32_t /*n*/) {}
    // Called every few thousand steps of silent work: a chance to redraw; must be cheap.
    virtual void working() {}
    // Called once when the search is over and its sum is known.
    virtual void finished() {}
};

// Returns an observer that ignores every step.
SearchObserver& nullSearchObserver();
