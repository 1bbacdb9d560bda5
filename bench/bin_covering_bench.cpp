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

#include "bin_covering_families.h"
#include "search/bundling.h"
#include "search/most_bundles.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Family;

// The target of every family: the share of lists proven optimal; and at 1001 receipts the
// median and the worst time.
constexpr double kProvenTarget = 99.0;
constexpr double kMedianTarget = 1.0;
constexpr double kWorstTarget = 3.0;
constexpr int32_t kTimedReceipts = 1001;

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
        const std::vector<int32_t> amounts = bench::drawList(family, random);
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
    uint32_t seed = bench::kFirstFamilySeed;
    std::vector<std::string> verdicts;
    for (const Family& family : bench::families()) {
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
