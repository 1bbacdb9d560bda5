// The most-bundles planner on amounts and a goal drawn from the input, with small limits so that
// each run stays quick. Whatever the amounts (zeros, refunds, amounts at or above the goal,
// amounts of up to 48 bits, as wide as the planner's contract allows for 200 of them), the plan
// must be sound: every bin reaches the goal, no amount is used twice, the excess adds up, the
// bound is not below the count and a proof is only claimed at the bound. The same input must
// give the same plan.

#include <cstdint>
#include <set>
#include <vector>

#include "fuzz_support.h"
#include "search/covering/bin_covering.h"

namespace {

using covering::CoveringLimits;
using covering::CoveringPlan;
using covering::planMostBundles;


void checkSound(const CoveringPlan& plan, const std::vector<int64_t>& amounts, int64_t goal) {
    std::set<int32_t> seen;
    __int128 excess = 0;
    for (const auto& bin : plan.bins) {
        FUZZ_CHECK(!bin.empty());
        __int128 sum = 0;
        for (int32_t i : bin) {
            FUZZ_CHECK(i >= 0 && static_cast<size_t>(i) < amounts.size());
            FUZZ_CHECK(seen.insert(i).second);
            sum += amounts[static_cast<size_t>(i)];
        }
        FUZZ_CHECK(sum >= goal);
        excess += sum - goal;
    }
    FUZZ_CHECK(excess == plan.totalExcess);
    FUZZ_CHECK(plan.upperBound >= static_cast<int64_t>(plan.bins.size()));
    if (plan.provenOptimal) FUZZ_CHECK(plan.upperBound == static_cast<int64_t>(plan.bins.size()));
    if (plan.leastExcessProven) FUZZ_CHECK(plan.provenOptimal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes bytes{data, size};
    // The first byte picks the width of the numbers: small ones meet often and make many plans,
    // wide ones make the tables give way to the heuristics that need none.
    const int width = 1 + bytes.next() % 4;
    const int bytesEach = width == 4 ? 6 : width;
    const int64_t goal = bytes.number(bytesEach == 6 ? 6 : bytesEach + 1);
    std::vector<int64_t> amounts;
    while (bytes.size > 0 && amounts.size() < 200)
        amounts.push_back(bytes.number(bytesEach));
    const CoveringLimits limits{.searchSteps = 20'000,
                                .excessSteps = 10'000,
                                .poolSteps = 20'000,
                                .boundSteps = 50,
                                .balanceSteps = 50'000,
                                .chainSteps = 200'000,
                                .programSteps = 2'000'000};
    const CoveringPlan plan = planMostBundles(amounts, goal, limits);
    checkSound(plan, amounts, goal);
    const CoveringPlan again = planMostBundles(amounts, goal, limits);
    FUZZ_CHECK(plan.bins == again.bins && plan.upperBound == again.upperBound);
    return 0;
}
