// Passes and time per pass of the skip-flag enumeration on instances that no combination meets
// exactly, so that every start position runs to its end. Prints one row per method and size.
// The rows stop growing for a method once a run takes longer than the per-run budget.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "console/console.h"
#include "search/enumeration.h"
#include "search/search_frame.h"

namespace {

constexpr int kFirstSize = 10;
constexpr int kLastSize = 28;
constexpr double kRunBudgetSeconds = 4.0;

struct Instance {
    std::vector<int32_t> sorted;  // candidate amounts, ascending
    int64_t goal;
    int64_t total;
};

// Even amounts and an odd goal (Add) or an odd room to fill (del): no exact match exists.
Instance makeInstance(int n, SearchMethod method, uint32_t seed) {
    std::mt19937 random(seed);
    Instance instance{{}, 0, 0};
    for (int k = 0; k < n; ++k) {
        instance.sorted.push_back(2 * static_cast<int32_t>(1 + random() % 1000));
        instance.total += instance.sorted.back();
    }
    std::sort(instance.sorted.begin(), instance.sorted.end());
    if (method == SearchMethod::Add) {
        instance.goal = instance.total / 3 | 1;
    } else {
        const int64_t removalTarget = instance.total * 2 / 5 | 1;
        instance.goal = instance.total - removalTarget;
    }
    return instance;
}

struct Run {
    int64_t passes;
    double seconds;
    int64_t tempMin;
};

Run runEnumeration(const Instance& instance, const PassRules& rules) {
    CandidateList candidates;
    ReceiptState states{};
    const int32_t n = static_cast<int32_t>(instance.sorted.size());
    for (int32_t k = 1; k <= n; ++k) {
        candidates.amounts[k] = instance.sorted[k - 1];
        candidates.receiptPos[k] = k;
        states[k] = k;
    }
    candidates.candidateCount = n;
    SearchFrame frame;
    frame.skipFlags.assign(n + 1, 0);
    const auto start = std::chrono::steady_clock::now();
    const int64_t passes =
        enumerateCombinations(candidates, states, instance.goal, instance.total, frame, rules);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {passes, elapsed.count(), frame.tempMin};
}

}  // namespace

int main() {
    resetConsole(nullptr, nullptr);  // the progress screen goes to the model only
    std::printf("%-6s %4s %14s %12s %12s %10s\n", "method", "n", "passes", "seconds", "ns/pass",
                "tempMin");
    for (const PassRules* rules : {&kAddPassRules, &kDelPassRules}) {
        const char* name = rules->method == SearchMethod::Add ? "Add" : "del";
        for (int n = kFirstSize; n <= kLastSize; n += 2) {
            const Instance instance = makeInstance(n, rules->method, 1000u + n);
            const Run run = runEnumeration(instance, *rules);
            std::printf("%-6s %4d %14lld %12.4f %12.1f %10lld\n", name, n,
                        static_cast<long long>(run.passes), run.seconds,
                        run.passes > 0 ? run.seconds * 1e9 / run.passes : 0.0,
                        static_cast<long long>(run.tempMin));
            std::fflush(stdout);
            if (run.seconds > kRunBudgetSeconds) break;
        }
    }
    return 0;
}
