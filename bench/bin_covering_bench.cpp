// The most-bundles strategy on random receipt lists, per family: its bundle count beside the
// upper bound, the share it proves optimal and its times, against the greedy baseline, the
// least-excess loop of calculations on the same list with the same flags. The time is that of
// the whole strategy, its own run of the loop included. Every family has fixed seeds, so a run
// repeats exactly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "search/bundling.h"
#include "search/most_bundles.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Family {
    const char* name;
    int32_t n;          // receipts drawn
    int64_t low, high;  // amounts uniform in low..high
    int64_t goal;
    int32_t instances;
    // The target: a share proven optimal (or -1), a largest gap to the bound in percent (or -1),
    // and the worst time in seconds (or -1).
    double provenShare;
    double gapPercent;
    double worstSeconds;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runFamily(const Family& family, uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> draw(family.low, family.high);
    double greedySum = 0, planSum = 0, boundSum = 0, gainSum = 0;
    int32_t proven = 0, belowGreedy = 0;
    double worstGap = 0;
    std::vector<double> seconds;
    for (int32_t k = 0; k < family.instances; ++k) {
        // Receipts at or above the goal stay in the list; the selection keeps them out.
        std::vector<int32_t> amounts;
        for (int32_t i = 0; i < family.n; ++i)
            amounts.push_back(static_cast<int32_t>(draw(random)));
        const auto goal = static_cast<int32_t>(family.goal);
        const auto greedy =
            static_cast<int64_t>(bundleLeastExcess(amounts, goal, {}).bundles.size());
        const auto start = Clock::now();
        const BundlingResult plan = bundleMostBundles(amounts, goal, {});
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        const auto count = static_cast<int64_t>(plan.bundles.size());
        const int64_t upperBound = plan.upperBound.value_or(0);
        greedySum += static_cast<double>(greedy);
        planSum += static_cast<double>(count);
        boundSum += static_cast<double>(upperBound);
        gainSum += static_cast<double>(count - greedy);
        if (plan.provenOptimal.value_or(false)) ++proven;
        if (count < greedy) ++belowGreedy;
        if (upperBound > 0)
            worstGap = std::max(worstGap, 100.0 * static_cast<double>(upperBound - count) /
                                              static_cast<double>(upperBound));
    }
    const double n = family.instances;
    const double share = 100.0 * proven / n;
    const double worst = *std::max_element(seconds.begin(), seconds.end());
    std::printf(
        "| %-22s | %4d | %7.2f | %7.2f | %7.2f | %+6.2f | %6.1f%% | %6.2f%% | %8.4f | %8.4f |"
        " %d |\n",
        family.name, family.instances, greedySum / n, planSum / n, boundSum / n, gainSum / n, share,
        worstGap, median(seconds), worst, belowGreedy);
    std::string verdict;
    if (family.provenShare >= 0)
        verdict += "proven " + std::to_string(static_cast<int>(share)) + "% (target " +
                   std::to_string(static_cast<int>(family.provenShare)) + "%" +
                   (share >= family.provenShare ? ", met" : ", short") + "); ";
    if (family.gapPercent >= 0) {
        char text[96];
        std::snprintf(text, sizeof text, "largest gap %.2f%% (target %.1f%%, %s); ", worstGap,
                      family.gapPercent, worstGap <= family.gapPercent ? "met" : "short");
        verdict += text;
    }
    if (family.worstSeconds >= 0) {
        char text[96];
        std::snprintf(text, sizeof text, "worst %.3f s (target %.1f s, %s); ", worst,
                      family.worstSeconds, worst <= family.worstSeconds ? "met" : "short");
        verdict += text;
    }
    verdict += belowGreedy == 0 ? "never below the greedy" : "BELOW THE GREEDY";
    std::printf("    %s: %s\n", family.name, verdict.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // An optional argument runs fewer instances per family, for a quick look.
    const int32_t instances = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const Family families[] = {
        {"receipts 60", 60, 100, 9999, 10000, instances, 90, -1, 0.5},
        {"receipts 300 (<30000)", 300, 100, 30000, 10000, instances, 75, -1, 1.0},
        {"receipts 1001", 1001, 100, 9999, 10000, instances, -1, 0.5, 3.0},
        {"hard 200", 200, 1, 1000003, 1000003, instances, -1, -1, -1},
    };
    std::printf(
        "greedy = the least-excess loop (bundleLeastExcess); plan = bundleMostBundles, timed "
        "whole\n");
    std::printf(
        "| family                 |    # |  greedy |    plan |   bound |   gain |  proven |"
        " max gap |   median |    worst | below greedy |\n");
    std::printf(
        "|------------------------|------|---------|---------|---------|--------|---------|"
        "---------|----------|----------|---|\n");
    uint32_t seed = 1301;
    for (const Family& family : families)
        runFamily(family, seed++);
    return 0;
}
