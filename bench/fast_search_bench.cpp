// The fast search beside the skip-flag enumeration, on instances without an exact combination,
// and the fast search alone on large lists. Prints a table; the floor of the bitset approach is
// one sweep of n shift-ors over the bitset width, and the last column compares with it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "console/console.h"
#include "search/enumeration.h"
#include "search/fast_search.h"
#include "search/search_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Instance {
    AmountArray amounts{};  // sorted, entries 1 to n
    int32_t n = 0;
    int64_t goal = 0;
    int64_t total = 0;
};

// n amounts uniform in low..high (times step), the goal just under half the total; with an odd
// goal and even amounts no combination meets the goal exactly.
Instance makeInstance(int32_t n, int32_t low, int32_t high, int32_t step, bool oddGoal,
                      uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> amount(low, high);
    Instance in;
    in.n = n;
    for (int32_t j = 1; j <= n; ++j) {
        in.amounts[j] = amount(random) * step;
        in.total += in.amounts[j];
    }
    std::sort(in.amounts.begin() + 1, in.amounts.begin() + 1 + n);
    in.goal = in.total / 2 - 1;
    if (oddGoal && in.goal % 2 == 0) --in.goal;
    if (in.amounts[n] >= in.goal) in.goal = in.amounts[n] + 1;
    return in;
}

// Returns the seconds of one run of the enumeration and its pass count.
std::pair<double, int64_t> timeEnumeration(const Instance& in) {
    resetConsole(nullptr, nullptr);
    CandidateList candidates;
    ReceiptState states{};
    for (int32_t j = 1; j <= in.n; ++j) {
        candidates.amounts[j] = in.amounts[j];
        candidates.receiptPos[j] = j;
        states[j] = j;
    }
    candidates.candidateCount = in.n;
    SearchFrame frame;
    frame.skipFlags.assign(in.n + 1, 0);
    const auto start = Clock::now();
    const int64_t passes =
        enumerateCombinations(candidates, states, in.goal, in.total, frame, kAddPassRules);
    return {secondsSince(start), passes};
}

double timeFast(const Instance& in, bool& answered) {
    const auto start = Clock::now();
    answered = findRecordedPass(in.amounts, in.n, SearchMethod::Add, in.goal, in.total).has_value();
    return secondsSince(start);
}

// One sweep of n in-place shift-ors over the bitset width the fast search uses.
double timeOneSweep(const Instance& in) {
    int64_t unit = 0;
    for (int32_t j = 1; j <= in.n; ++j)
        unit = std::gcd(unit, int64_t{in.amounts[j]});
    const int64_t goal = (in.goal + unit - 1) / unit;
    const uint64_t bits = static_cast<uint64_t>(goal + in.amounts[in.n] / unit + 1);
    std::vector<uint64_t> set((bits + 63) / 64, 0);
    set[0] = 1;
    const auto start = Clock::now();
    for (int32_t j = 1; j <= in.n; ++j) {
        const uint64_t shift = static_cast<uint64_t>(in.amounts[j] / unit);
        const size_t words = shift / 64;
        const unsigned offset = shift % 64;
        for (size_t i = set.size(); i-- > words;) {
            uint64_t moved = set[i - words] << offset;
            if (offset != 0 && i > words) moved |= set[i - words - 1] >> (64 - offset);
            set[i] |= moved;
        }
    }
    const double seconds = secondsSince(start);
    std::printf("%s", set[set.size() / 2] == 42 ? " " : "");  // keeps the sweep from vanishing
    return seconds;
}

void row(const char* label, const Instance& in, bool withEnumeration) {
    bool answered = false;
    const double fast = timeFast(in, answered);
    const double sweep = timeOneSweep(in);
    const double megabytes =
        static_cast<double>(fastSearchBytes(in.amounts, in.n, SearchMethod::Add, in.goal)) /
        (1 << 20);
    std::printf("| %-24s | %5d | %10s | %12s | %10.6f | %8.1f | %6.2f |%s\n", label, in.n, "", "",
                fast, megabytes, fast / std::max(sweep, 1e-9), answered ? "" : " declined");
    if (withEnumeration) {
        const auto [seconds, passes] = timeEnumeration(in);
        std::printf("| %-24s | %5d | %10.6f | %12lld | %10s | %8s | %6s |\n", "  enumeration", in.n,
                    seconds, static_cast<long long>(passes), "", "", "");
    }
}

}  // namespace

int main() {
    std::printf(
        "| instance                 |     n | enum. (s)  | enum. passes | fast (s)   | bits MB  | "
        "/sweep |\n");
    std::printf(
        "|--------------------------|-------|------------|--------------|------------|----------|--"
        "------|\n");
    // Side by side while the enumeration stays under about ten seconds.
    for (int32_t n = 10; n <= 30; n += 2) {
        const Instance in = makeInstance(n, 1, 5000, 2, true, 1000 + n);
        const auto [seconds, passes] = timeEnumeration(in);
        bool answered = false;
        const double fast = timeFast(in, answered);
        std::printf("| %-24s | %5d | %10.6f | %12lld | %10.6f | %8s | %6s |%s\n",
                    "even 2..10000, odd goal", n, seconds, static_cast<long long>(passes), fast, "",
                    "", answered ? "" : " declined");
        // Two more candidates take the enumeration about four times as long.
        if (seconds * 4 > 10) break;
    }
    row("1..100000", makeInstance(1001, 1, 100000, 1, false, 7), false);
    row("1..100000, odd goal", makeInstance(1001, 1, 50000, 2, true, 8), false);
    row("10..100000 step 10", makeInstance(1001, 1, 10000, 10, false, 9), false);
    row("10..100000 step 10, odd", makeInstance(1001, 1, 10000, 10, true, 10), false);
    row("n 200, 1..20000", makeInstance(200, 1, 20000, 1, false, 11), false);
    row("n 200, 2..20000 odd goal", makeInstance(200, 1, 10000, 2, true, 12), false);
    row("n 60, 10..50000 step 10", makeInstance(60, 1, 5000, 10, true, 13), false);
    return 0;
}
