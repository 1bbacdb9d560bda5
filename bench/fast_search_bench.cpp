// The fast search against its floor, and beside the skip-flag enumeration. The floor of the
// bitset method is one plain sweep: n out-of-place shift-ors over the whole bitset width, built
// with the product's flags and the same run-time choice of vector code, on one thread. Prints
// two tables: the fast search (with its threads, and on one thread) and the sweep on large
// lists, one row per kind of list, with the short try of the enumeration that runs before it; then the fast search beside the enumeration while the
// enumeration stays under about ten seconds; then the least total of lists with refunds beside
// its floor (a plain sweep of the magnitudes over their whole width, or for few candidates the
// sorted sums of both halves), and whole bundlings of the lists of the speed targets. Every
// figure is the best of three runs. With --refunds, only the tables of refunds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "search/bundling.h"
#include "search/enumeration.h"
#include "search/fast_search.h"
#include "search/memory_budget.h"
#include "search/most_bundles.h"
#include "search/search.h"
#include "search/search_frame.h"
#include "search/shift_or.h"
#include "search/short_enumeration.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Instance {
    std::string amounts;   // what the amounts are, for the table
    AmountArray sorted{};  // entries 1 to n
    int32_t n = 0;
    int64_t goal = 0;
    int64_t total = 0;
};

// n amounts uniform in low..high times step, sorted, the goal just under half the total
// (ending in 5 when `five`, odd when `odd`).
Instance makeInstance(std::string label, int32_t n, int32_t low, int32_t high, int32_t step,
                      uint32_t seed, bool odd = false, bool five = false) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> amount(low, high);
    Instance in;
    in.amounts = std::move(label);
    in.n = n;
    std::vector<int32_t> amounts;
    for (int32_t j = 0; j < n; ++j)
        amounts.push_back(amount(random) * step);
    std::sort(amounts.begin(), amounts.end());
    for (int32_t j = 1; j <= n; ++j) {
        in.sorted[j] = amounts[j - 1];
        in.total += amounts[j - 1];
    }
    in.goal = in.total / 2 - 1;
    if (odd && in.goal % 2 == 0) --in.goal;
    if (five) in.goal = in.goal / 10 * 10 + 5;
    return in;
}

SearchMethod methodOf(const Instance& in) {
    return methodFor(in.goal, in.total);
}

int64_t targetOf(const Instance& in) {
    return methodOf(in) == SearchMethod::Add ? in.goal : in.total - in.goal;
}

// Returns the best of `runs` timings of one call.
template <typename Run>
double bestOf(int runs, Run run) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        run();
        best = std::min(best, secondsSince(start));
    }
    return best;
}

// ---- The floor: one plain out-of-place sweep over the full width ----

[[gnu::always_inline]] inline void plainSweepBody(std::vector<uint64_t>& a,
                                                  std::vector<uint64_t>& b,
                                                  const std::vector<uint64_t>& shifts) {
    const size_t words = a.size();
    uint64_t* __restrict src = a.data();
    uint64_t* __restrict dst = b.data();
    for (const uint64_t shift : shifts) {
        const size_t ws = std::min<size_t>(shift / 64, words);
        const unsigned bs = shift % 64;
        for (size_t i = 0; i < std::min(ws + 1, words); ++i) {
            uint64_t w = src[i];
            if (i >= ws) w |= src[i - ws] << bs;
            dst[i] = w;
        }
        if (bs == 0) {
            for (size_t i = ws + 1; i < words; ++i)
                dst[i] = src[i] | src[i - ws];
        } else {
            for (size_t i = ws + 1; i < words; ++i)
                dst[i] = src[i] | (src[i - ws] << bs) | (src[i - ws - 1] >> (64 - bs));
        }
        std::swap(src, dst);
    }
}

void plainSweepGeneric(std::vector<uint64_t>& a, std::vector<uint64_t>& b,
                       const std::vector<uint64_t>& shifts) {
    plainSweepBody(a, b, shifts);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void plainSweepAvx2(std::vector<uint64_t>& a,
                                                    std::vector<uint64_t>& b,
                                                    const std::vector<uint64_t>& shifts) {
    plainSweepBody(a, b, shifts);
}
#endif

// Returns the best of three seconds of one plain out-of-place sweep of the shifts over a bitset
// of this many words, from the sum 0 alone.
double timePlainSweep(const std::vector<uint64_t>& shifts, size_t words) {
    std::vector<uint64_t> a(words, 0), b(words, 0);
    auto sweep = plainSweepGeneric;
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) sweep = plainSweepAvx2;
#endif
    const double seconds = bestOf(3, [&] {
        std::fill(a.begin(), a.end(), 0);
        a[0] = 1;
        sweep(a, b, shifts);
    });
    // Keeps the sweep from being optimised away.
    std::printf("%s", (shifts.size() % 2 == 0 ? a : b)[a.size() / 2] == 42 ? " " : "");
    return seconds;
}

// Returns the seconds of one sweep of the n amounts over the width the fast search would use
// without windows: the goal plus the largest amount, in units of the common divisor.
double timeSweep(const Instance& in) {
    int64_t unit = 0;
    for (int32_t j = 1; j <= in.n; ++j)
        unit = std::gcd(unit, int64_t{in.sorted[j]});
    const int64_t target = targetOf(in);
    std::vector<uint64_t> shifts;
    for (int32_t j = 1; j <= in.n; ++j)
        shifts.push_back(static_cast<uint64_t>(in.sorted[j] / unit));
    const uint64_t bits = static_cast<uint64_t>((target + unit - 1) / unit) +
                          (methodOf(in) == SearchMethod::Add ? shifts.back() : 0) + 1;
    return timePlainSweep(shifts, (bits + 63) / 64);
}

// ---- The rows ----

// Sets up the candidates, their states and the frame as a search of the instance starts them.
void loadCandidates(const Instance& in, CandidateList& candidates, ReceiptState& states,
                    SearchFrame& frame) {
    for (int32_t j = 1; j <= in.n; ++j) {
        candidates.amounts[j] = in.sorted[j];
        candidates.receiptPos[j] = j;
        states[j] = j;
    }
    candidates.candidateCount = in.n;
    frame.skipFlags.assign(in.n + 1, 0);
}

// Returns the seconds of the short try of the enumeration that the product runs before the
// fast search (best of three); sets answered to whether it ended within its steps.
double timeShortTry(const Instance& in, bool& answered) {
    const PassRules& rules = methodOf(in) == SearchMethod::Add ? kAddPassRules : kDelPassRules;
    return bestOf(3, [&] {
        CandidateList candidates;
        ReceiptState states{};
        SearchFrame frame;
        loadCandidates(in, candidates, states, frame);
        answered = tryShortEnumeration(candidates, states, in.goal, in.total, frame, rules,
                                       kShortEnumerationSteps);
    });
}

void fastRow(const Instance& in) {
    const size_t budget = searchMemoryBudget();
    bool answered = false;
    const double fast = bestOf(3, [&] {
        answered = findRecordedPass(in.sorted, in.n, methodOf(in), targetOf(in), in.total,
                                    {.budgetBytes = budget})
                       .has_value();
    });
    const double alone = bestOf(3, [&] {
        findRecordedPass(in.sorted, in.n, methodOf(in), targetOf(in), in.total,
                         {.budgetBytes = budget, .threads = 1});
    });
    const double sweep = timeSweep(in);
    bool tryAnswered = false;
    const double shortTry = timeShortTry(in, tryAnswered);
    const double megabytes =
        static_cast<double>(
            fastSearchBytes(in.sorted, in.n, methodOf(in), targetOf(in), {.budgetBytes = budget})) /
        (1 << 20);
    std::printf(
        "| %5d | %-36s | %11lld %-3s | %9.3f | %9.3f | %9.3f | %6.2f | %6.2f | %8.1f | %9.3f %-8s "
        "|%s\n",
        in.n, in.amounts.c_str(), static_cast<long long>(in.goal),
        methodOf(in) == SearchMethod::Add ? "Add" : "del", fast * 1e3, alone * 1e3, sweep * 1e3,
        fast / std::max(sweep, 1e-9), alone / std::max(sweep, 1e-9), megabytes, shortTry * 1e3,
        tryAnswered ? "answers" : "gives up", answered ? "" : " declined");
}

// Returns the seconds of one run of the enumeration and its pass count.
std::pair<double, int64_t> timeEnumeration(const Instance& in) {
    resetConsole(nullptr, nullptr);
    CandidateList candidates;
    ReceiptState states{};
    SearchFrame frame;
    loadCandidates(in, candidates, states, frame);
    const auto start = Clock::now();
    const int64_t passes =
        enumerateCombinations(candidates, states, in.goal, in.total, frame, kAddPassRules);
    return {secondsSince(start), passes};
}

// ---- The least total with refunds ----

// A list in list order, refunds among it, for the least total.
struct RefundInstance {
    std::string amounts;  // what the amounts are, for the table
    AmountArray list{};   // entries 1 to n, in list order
    int32_t n = 0;
    int64_t goal = 0;
};

// `positives` amounts uniform in 1..high and `refunds` in -refundHigh..-1, each times step,
// shuffled; the goal half the total, made odd when `odd`, or `goal` when that is given.
// Distinct refunds when `distinct`.
RefundInstance makeRefundInstance(std::string label, int32_t positives, int64_t high,
                                  int32_t refunds, int64_t refundHigh, int64_t step, uint32_t seed,
                                  bool odd, bool distinct = false, int64_t goal = 0) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> positive(1, high), refund(1, refundHigh);
    std::vector<int32_t> amounts;
    for (int32_t j = 0; j < positives; ++j)
        amounts.push_back(static_cast<int32_t>(positive(random) * step));
    std::vector<int64_t> refundValues;
    while (static_cast<int32_t>(refundValues.size()) < refunds) {
        const int64_t value = refund(random);
        if (distinct &&
            std::find(refundValues.begin(), refundValues.end(), value) != refundValues.end())
            continue;
        refundValues.push_back(value);
    }
    for (const int64_t value : refundValues)
        amounts.push_back(static_cast<int32_t>(-value * step));
    std::shuffle(amounts.begin(), amounts.end(), random);
    RefundInstance in;
    in.amounts = std::move(label);
    in.n = static_cast<int32_t>(amounts.size());
    int64_t total = 0;
    for (int32_t j = 1; j <= in.n; ++j) {
        in.list[j] = amounts[j - 1];
        total += amounts[j - 1];
    }
    in.goal = goal != 0 ? goal : total / 2;
    if (odd && in.goal % 2 == 0) ++in.goal;
    return in;
}

// The files of the receipts that are powers of two below 0 and a few large ones.
RefundInstance powersOfTwo(std::string label, bool withTwoAndFour) {
    RefundInstance in;
    in.amounts = std::move(label);
    std::vector<int32_t> amounts;
    for (int32_t k = 1; k <= 17; ++k)
        amounts.push_back(-(int32_t{1} << k));
    for (const int32_t a :
         {20016, 40030, 60044, 80058, 74, 20088, 40102, 60116, 80130, 146, 20160, 40174})
        amounts.push_back(a);
    if (withTwoAndFour) amounts.insert(amounts.end(), {2, 4});
    in.n = static_cast<int32_t>(amounts.size());
    for (int32_t j = 1; j <= in.n; ++j)
        in.list[j] = amounts[j - 1];
    in.goal = 100001;
    return in;
}

// Returns the seconds of the floor for the least total: one plain out-of-place sweep of the
// magnitudes over their whole width (in units of their common divisor), which finds the least
// total but not the combination; a negative number when that width would not fit in memory.
double timeMagnitudeSweep(const RefundInstance& in) {
    int64_t unit = 0, width = 0;
    for (int32_t j = 1; j <= in.n; ++j)
        unit = std::gcd(unit, int64_t{in.list[j]});
    std::vector<uint64_t> shifts;
    for (int32_t j = 1; j <= in.n; ++j) {
        shifts.push_back(static_cast<uint64_t>(std::abs(int64_t{in.list[j]}) / unit));
        width += static_cast<int64_t>(shifts.back());
    }
    if (width > (int64_t{1} << 34)) return -1;
    return timePlainSweep(shifts, static_cast<size_t>(width / 64 + 1));
}

// Returns the seconds of the simple method for few candidates: every subset sum of each half,
// sorted, and one pass over both for the least total (again without the combination).
double timeHalves(const RefundInstance& in) {
    const auto sums = [&](int32_t from, int32_t to) {
        std::vector<int64_t> all = {0};
        for (int32_t j = from; j <= to; ++j) {
            const size_t size = all.size();
            for (size_t i = 0; i < size; ++i)
                all.push_back(all[i] + in.list[j]);
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    int64_t least = INT64_MAX;
    const double seconds = bestOf(3, [&] {
        const std::vector<int64_t> low = sums(1, in.n / 2), high = sums(in.n / 2 + 1, in.n);
        size_t y = high.size();
        for (const int64_t x : low) {
            while (y > 0 && x + high[y - 1] >= in.goal)
                --y;
            if (y < high.size()) least = std::min(least, x + high[y]);
        }
    });
    std::printf("%s", least == 42 ? " " : "");
    return seconds;
}

const char* wayName(SumsWay way) {
    switch (way) {
        case SumsWay::Bitsets:
            return "bitsets";
        case SumsWay::SortedSums:
            return "sorted sums";
        case SumsWay::DepthFirst:
            return "depth-first";
        case SumsWay::SumLists:
            return "sum lists";
    }
    return "";
}

void leastTotalRow(const RefundInstance& in, double targetSeconds) {
    SumSearchOptions options;
    options.budgetBytes = searchMemoryBudget();
    std::optional<LeastTotal> found;
    const double fast = bestOf(3, [&] { found = findLeastTotal(in.list, in.n, in.goal, options); });
    SumSearchOptions alone = options;
    alone.threads = 1;
    const double oneThread = bestOf(3, [&] { findLeastTotal(in.list, in.n, in.goal, alone); });
    const bool few = in.n <= 42;
    const double floor = few ? timeHalves(in) : timeMagnitudeSweep(in);
    char floorText[32] = "-";
    if (floor >= 0) std::snprintf(floorText, sizeof floorText, "%.3f", floor * 1e3);
    std::printf("| %5d | %-44s | %11lld | %9.3f | %9.3f | %-13s | %-9s %-11s | %7.1f | %s |\n",
                in.n, in.amounts.c_str(), static_cast<long long>(in.goal), fast * 1e3,
                oneThread * 1e3, floorText, few ? "halves" : "sweep",
                found ? wayName(found->way) : "none",
                found ? static_cast<double>(found->bytes) / (1 << 20) : 0.0,
                fast <= targetSeconds ? "met" : "MISSED");
}

// The whole least-excess loop, as the command line runs it, for the files of the issue's
// strategy targets.
void bundlingRow(const RefundInstance& in, Strategy strategy, double targetSeconds) {
    const std::vector<int32_t> amounts(in.list.begin() + 1, in.list.begin() + 1 + in.n);
    const GoalAnswers answers;
    size_t bundles = 0;
    const double seconds = bestOf(3, [&] {
        const BundlingResult result =
            strategy == Strategy::LeastExcess
                ? bundleLeastExcess(amounts, static_cast<int32_t>(in.goal), answers)
                : bundleMostBundles(amounts, static_cast<int32_t>(in.goal), answers);
        bundles = result.bundles.size();
    });
    std::printf("| %5d | %-44s | %-12s | %9.3f | %7zu | %s |\n", in.n, in.amounts.c_str(),
                strategy == Strategy::LeastExcess ? "least-excess" : "most-bundles", seconds * 1e3,
                bundles, seconds <= targetSeconds ? "met" : "MISSED");
}

void leastTotalTables() {
    std::printf("\nLeast total with refunds (the combination found, list order kept):\n\n");
    std::printf(
        "|     n | amounts                                      |        goal | fast (ms) "
        "| 1 thr. (ms) | floor (ms)    | floor / way           | MB      | target |\n");
    std::printf(
        "|------:|----------------------------------------------|------------:|----------:"
        "|----------:|---------------|-----------------------|--------:|--------|\n");
    leastTotalRow(
        makeRefundInstance("+-1..10^6, 100 refunds", 901, 1000000, 100, 1000000, 1, 1001, false),
        1.0);
    leastTotalRow(makeRefundInstance("+-2..10^6 even, 100 refunds, odd goal", 901, 500000, 100,
                                     500000, 2, 1002, true),
                  1.0);
    // The largest goal there is; every positive amount below it, so that all take part.
    leastTotalRow(makeRefundInstance("32-bit, 10 of 40 refunds", 30, 2147483646, 10, 2147483648LL,
                                     1, 40, false, false, 2147483647),
                  2.0);
    leastTotalRow(makeRefundInstance("2..20000 even, 24 distinct refunds, odd goal", 276, 10000, 24,
                                     10000, 2, 300, true, true),
                  0.05);
    leastTotalRow(powersOfTwo("powers of two -2..-131072 and 12 more", false), 0.05);
    leastTotalRow(powersOfTwo("the same and 2, 4", true), 0.05);

    std::printf("\nWhole bundlings of the powers-of-two files:\n\n");
    std::printf(
        "|     n | amounts                                      | strategy     | time (ms) "
        "| bundles | target |\n");
    std::printf(
        "|------:|----------------------------------------------|--------------|----------:"
        "|--------:|--------|\n");
    for (const bool withTwoAndFour : {false, true}) {
        const RefundInstance in = powersOfTwo(
            withTwoAndFour ? "the same and 2, 4" : "powers of two -2..-131072 and 12 more",
            withTwoAndFour);
        bundlingRow(in, Strategy::LeastExcess, 0.05);
        bundlingRow(in, Strategy::MostBundles, 0.05);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --refunds: only the tables of the least total with refunds.
    if (argc > 1 && std::string(argv[1]) == "--refunds") {
        leastTotalTables();
        return 0;
    }
    std::printf("vector code: %s; memory budget: %.0f MB\n\n", shiftOrKernelName(),
                static_cast<double>(searchMemoryBudget()) / (1 << 20));
    std::printf(
        "|     n | amounts                              |        goal     | fast (ms) | 1 thread  "
        "| sweep (ms)| /sweep | 1 thr. | bitset MB | short try (ms)     |\n");
    std::printf(
        "|------:|--------------------------------------|----------------:|----------:|----------:"
        "|----------:|-------:|-------:|---------:|-------------------:|\n");
    fastRow(makeInstance("1..100000", 1001, 1, 100000, 1, 7));
    fastRow(makeInstance("2..100000 even, odd goal", 1001, 1, 50000, 2, 8, true));
    fastRow(makeInstance("10..100000 in tens", 1001, 1, 10000, 10, 9));
    fastRow(
        makeInstance("10..100000 in tens, goal ending in 5", 1001, 1, 10000, 10, 10, false, true));
    fastRow(makeInstance("1..20000", 200, 1, 20000, 1, 11));
    fastRow(makeInstance("2..20000 even, odd goal", 200, 1, 10000, 2, 12, true));
    fastRow(makeInstance("10..50000 in tens, goal ending in 5", 60, 1, 5000, 10, 13, false, true));
    fastRow(makeInstance("10^7..10^8 even, odd goal", 25, 5000000, 50000000, 2, 17, true));
    fastRow(makeInstance("10^7..10^8 even, odd goal", 32, 5000000, 50000000, 2, 18, true));
    fastRow(makeInstance("10^7..8*10^7 even, odd goal", 40, 5000000, 40000000, 2, 19, true));
    fastRow(makeInstance("2..10^6 even, odd goal", 1001, 1, 500000, 2, 20, true));

    std::printf("\n| n  | enumeration (s) | passes       | fast (s)  |\n");
    std::printf("|---:|----------------:|-------------:|----------:|\n");
    for (int32_t n = 10; n <= 30; n += 2) {
        const Instance in = makeInstance("", n, 1, 5000, 2, 1000 + n, true);
        const auto [seconds, passes] = timeEnumeration(in);
        const double fast = bestOf(
            3, [&] { findRecordedPass(in.sorted, in.n, SearchMethod::Add, in.goal, in.total); });
        std::printf("| %2d | %15.6f | %12lld | %9.6f |\n", n, seconds,
                    static_cast<long long>(passes), fast);
        // Two more candidates take the enumeration about four times as long.
        if (seconds * 4 > 10) break;
    }
    leastTotalTables();
    return 0;
}
