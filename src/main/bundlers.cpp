#include "main/bundlers.h"

#include <stdexcept>

#include "search/bundling.h"

namespace {

constexpr const char* kMostBundlesNotBuilt =
    "--strategy most-bundles is not built into this version";

}  // namespace

std::optional<std::string> unbuiltStrategy(Strategy strategy) {
    switch (strategy) {
        case Strategy::LeastExcess:
            return std::nullopt;
        case Strategy::MostBundles:
            return kMostBundlesNotBuilt;
    }
    return std::nullopt;
}

BundlingResult bundleWithStrategy(const std::vector<int32_t>& amounts, int32_t goal,
                                  GoalAnswers answers, Strategy strategy,
                                  SearchObserver* observer) {
    if (const std::optional<std::string> refusal = unbuiltStrategy(strategy))
        throw std::invalid_argument(*refusal);
    return bundleLeastExcess(amounts, goal, answers, observer);
}
