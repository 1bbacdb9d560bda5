// The most-bundles strategy on random receipt lists, per family: its mean bundle count beside the
// mean upper bound, the share it proves optimal and its times, against the greedy baseline, the
// least-excess loop of calculations on the same list with the same flags. The time is that of
// the whole strategy, its own run of the loop included. Every family has fixed seeds, so a run
// repeats exactly.
//
// Usage: bin_covering_bench [--long] [--lists N] [--family NAME]
//   --long       also the families of 1001 receipts (a few minutes)
//   --lists N    N lists per family instead of 100
//   --family S   only the families whose name contains S
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "search/bundling.h"
#include "search/most_bundles.h"

namespace {

using Clock = std::chrono::steady_clock;
using Draw = std::function<int32_t(std::mt19937_64&)>;

// The target of every family: the share of lists proven optimal; and at 1001 receipts the
// median and the worst time.
constexpr double kProvenTarget = 99.0;
constexpr double kMedianTarget = 1.0;
constexpr double kWorstTarget = 3.0;
constexpr int32_t kTimedReceipts = 1001;

struct Family {
    std::string name;
    int32_t n;  // receipts drawn
    int32_t goal;
    Draw draw;  // one receipt's amount
    bool isLong;
};

// Returns amounts uniform in low..high.
Draw uniform(int32_t low, int32_t high) {
    return [=](std::mt19937_64& random) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
}

// Returns the amounts of a shop's receipts: lognormal around the median, clipped to low..high.
Draw lognormal(double median, double sigma, int32_t low, int32_t high) {
    return [=](std::mt19937_64& random) {
        std::lognormal_distribution<double> shape(std::log(median), sigma);
        const double v = std::round(shape(random));
        return static_cast<int32_t>(std::clamp(v, static_cast<double>(low),
                                               static_cast<double>(high)));
    };
}

// Returns multiples of step from low to high.
Draw multiples(int32_t step, int32_t low, int32_t high) {
    return [=](std::mt19937_64& random) {
        return step * std::uniform_int_distribution<int32_t>(low / step, high / step)(random);
    };
}

std::vector<Family> families() {
    return {
        {"60 of 100..9999, goal 10000", 60, 10000, uniform(100, 9999), false},
        {"300 of 100..30000, goal 10000", 300, 10000, uniform(100, 30000), false},
        {"200 of 1..1000003, goal 1000003", 200, 1000003, uniform(1, 1000003), false},
        {"200 of (G/4,G/2), goal 10000", 200, 10000, uniform(2501, 4999), false},
        {"200 of (G/3,G/2), goal 10000", 200, 10000, uniform(3334, 4999), false},
        {"200 lognormal, goal 10000", 200, 10000, lognormal(1200, 1.0, 100, 50000), false},
        {"200 lognormal, goal 30000", 200, 30000, lognormal(1200, 1.0, 100, 50000), false},
        {"1001 of 100..9999, goal 10000", 1001, 10000, uniform(100, 9999), true},
        {"1001 of 100..9900 in 100s, goal 10000", 1001, 10000, multiples(100, 100, 9900), true},
        {"1001 lognormal, goal 10000", 1001, 10000, lognormal(1200, 1.0, 100, 50000), true},
        {"1001 lognormal, goal 30000", 1001, 30000, lognormal(1200, 1.0, 100, 50000), true},
        {"1001 of 333333 +-2, goal 1000000", 1001, 1000000, uniform(333331, 333335), true},
    };
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the family's row and returns its verdict against the targets.
std::string runFamily(const Family& family, int32_t lists, uint32_t seed) {
    std::mt19937_64 random(seed);
    double greedySum = 0, planSum = 0, boundSum = 0;
    int32_t proven = 0, belowGreedy = 0;
    std::vector<double> seconds;
    for (int32_t k = 0; k < lists; ++k) {
        // Receipts at or above the goal stay in the list; the selection keeps them out.
        std::vector<int32_t> amounts;
        for (int32_t i = 0; i < family.n; ++i)
            amounts.push_back(family.draw(random));
        const auto greedy =
            static_cast<int64_t>(bundleLeastExcess(amounts, family.goal, {}).bundles.size());
        const auto start = Clock::now();
        const BundlingResult plan = bundleMostBundles(amounts, family.goal, {});
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        const auto count = static_cast<int64_t>(plan.bundles.size());
        greedySum += static_cast<double>(greedy);
        planSum += static_cast<double>(count);
        boundSum += static_cast<double>(plan.upperBound.value_or(0));
        if (plan.provenOptimal.value_or(false)) ++proven;
        if (count < greedy) ++belowGreedy;
    }
    const double n = lists;
    const double share = 100.0 * proven / n;
    const double middle = median(seconds);
    const double worst = *std::max_element(seconds.begin(), seconds.end());
    std::printf("| %s | %.2f | %.2f | %.2f | %.0f%% | %.2f s | %.2f s |\n", family.name.c_str(),
                greedySum / n, planSum / n, boundSum / n, share, middle, worst);
    std::string verdict = "proven " + std::string(share >= kProvenTarget ? "met" : "short");
    if (family.n >= kTimedReceipts) {
        verdict += middle <= kMedianTarget ? ", median met" : ", median short";
        verdict += worst <= kWorstTarget ? ", worst met" : ", worst short";
    }
    verdict += belowGreedy == 0 ? ", never below the greedy" : ", BELOW THE GREEDY";
    return family.name + ": " + verdict;
}

}  // namespace

int main(int argc, char** argv) {
    bool withLong = false;
    int32_t lists = 100;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--long") == 0) {
            withLong = true;
        } else if (std::strcmp(argv[i], "--lists") == 0 && i + 1 < argc) {
            lists = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--family") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--long] [--lists N] [--family NAME]\n", argv[0]);
            return 64;
        }
    }
    std::printf(
        "least excess = the least-excess loop (bundleLeastExcess); plan = bundleMostBundles, "
        "timed whole; %d lists per family\n\n",
        lists);
    std::printf("| receipts | least excess | plan | bound | proven | median | worst |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    uint32_t seed = 1301;
    std::vector<std::string> verdicts;
    for (const Family& family : families()) {
        const uint32_t familySeed = seed++;
        if (family.isLong && !withLong && only.empty()) continue;
        if (!only.empty() && family.name.find(only) == std::string::npos) continue;
        std::fflush(stdout);
        verdicts.push_back(runFamily(family, lists, familySeed));
    }
    std::printf("\n");
    for (const std::string& verdict : verdicts)
        std::printf("%s\n", verdict.c_str());
    if (!withLong && only.empty())
        std::printf("(the families of 1001 receipts run with --long)\n");
    return 0;
}
