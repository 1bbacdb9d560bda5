#include "main/bundlers.h"

#include "search/bundling.h"
#include "search/most_bundles.h"

BundlingResult bundleWithStrategy(const std::vector<int32_t>& amounts, int32_t goal,
                                  GoalAnswers answers, Strategy strategy,
                                  SearchObserver* observer) {
    if (strategy == Strategy::MostBundles) return bundleMostBundles(amounts, goal, answers);
    return bundleLeastExcess(amounts, goal, answers, observer);
}
