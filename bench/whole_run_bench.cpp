// The whole bundling as a user waits for it: the executable in a child process on the shapes of
// input where many calculations over wide bitsets, or a few dozen huge amounts, add up, each list
// made the same way on every run. Each row is timed from the fork to the child's end, with the
// child's peak resident memory (getrusage's ru_maxrss), its status and its first line on
// standard error. The baseline, on the first row (on the others it takes as long or longer, some
// 40 to 55 s each), is the plain way built with the same flags: per bundle, one subset-sum bitset
// per candidate and a walk back through them (command_line_bench's child). Targets: the whole
// least-excess bundling of 1001 receipts within 10^6 in 1 s, most bundles in 3 s; up to 100 huge
// amounts in 2 s per calculation and 512 MB; where memory cannot serve, status 3, one line, nothing
// on standard output.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

constexpr int kReceipts = 1001;
constexpr double kLeastExcessSeconds = 1;
constexpr double kMostBundlesSeconds = 3;
constexpr double kHugeSecondsPerCalculation = 2;
constexpr double kHugeMegabytes = 512;
constexpr rlim_t kLimitedAddressSpace = rlim_t{400} << 20;
constexpr int kExitMemoryShortfall = 3;

// ---- The lists, each the same on every run ----

using Amounts = std::vector<int64_t>;

// Returns count amounts, entry i being amountAt(i).
Amounts listOf(int count, const std::function<int64_t(int)>& amountAt) {
    Amounts amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(amountAt(i));
    return amounts;
}

// Returns count amounts drawn evenly from low to high by a generator of the given seed. The
// raw 64-bit draws of mt19937_64 are the same on every platform, and so is their remainder.
Amounts uniformList(int count, int64_t low, int64_t high, uint64_t seed) {
    std::mt19937_64 random(seed);
    const uint64_t span = static_cast<uint64_t>(high - low + 1);
    return listOf(count, [&](int) { return low + static_cast<int64_t>(random() % span); });
}

// The Mersenne Twister seeded from one 32-bit key as the reference's init_by_array seeds it,
// which is how the lists of random.Random(seed) in the notes on the planner were drawn.
class KeyedTwister {
  public:
    explicit KeyedTwister(uint32_t key) {
        state_[0] = 19650218u;
        for (size_t i = 1; i < kSize; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + uint32_t(i);
        size_t i = 1;
        for (size_t k = kSize; k > 0; --k) {  // the key's one word, kSize times
            state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + key;
            if (++i >= kSize) {
                state_[0] = state_[kSize - 1];
                i = 1;
            }
        }
        for (size_t k = kSize - 1; k > 0; --k) {
            state_[i] =
                (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
            if (++i >= kSize) {
                state_[0] = state_[kSize - 1];
                i = 1;
            }
        }
        state_[0] = 0x80000000u;
    }

    // Returns the next 32-bit draw.
    uint32_t next() {
        if (index_ >= kSize) twist();
        uint32_t y = state_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

    // Returns a draw from low to high, each as likely: the draws of the bits that the span
    // needs, until one falls within it.
    int64_t between(int64_t low, int64_t high) {
        const uint64_t span = static_cast<uint64_t>(high - low + 1);
        const int bits = 64 - __builtin_clzll(span);
        uint64_t r = 0;
        do {
            r = next() >> (32 - bits);
        } while (r >= span);
        return low + static_cast<int64_t>(r);
    }

  private:
    static constexpr size_t kSize = 624;

    void twist() {
        for (size_t k = 0; k < kSize; ++k) {
            const uint32_t y = (state_[k] & 0x80000000u) | (state_[(k + 1) % kSize] & 0x7fffffffu);
            state_[k] = state_[(k + 397) % kSize] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        }
        index_ = 0;
    }

    uint32_t state_[kSize];
    size_t index_ = kSize;
};

// Returns count amounts from 1 to high as random.Random(seed) draws them with randint.
Amounts keyedList(int count, int64_t high, uint32_t seed) {
    KeyedTwister twister(seed);
    return listOf(count, [&](int) { return twister.between(1, high); });
}

// Four values, two close to a half of the goal and two close to a third, in turn: many
// calculations whose sums repeat, but too many candidates for two sorted halves.
Amounts halvesAndThirds(int count, int64_t goal) {
    const int64_t values[] = {goal / 2 - 3, goal / 2 + 2, goal / 3 - 1, goal / 3 + 4};
    return listOf(count, [&](int i) { return values[i % 4]; });
}

// Returns count amounts from 1 to high, about one in ten of them a refund, as drawn from the seed.
Amounts withRefunds(int count, int64_t high, uint64_t seed) {
    std::mt19937_64 random(seed);
    const uint64_t span = static_cast<uint64_t>(high);
    return listOf(count, [&](int) {
        const int64_t amount = 1 + static_cast<int64_t>(random() % span);
        return random() % 10 == 0 ? -amount : amount;
    });
}

// Returns the amounts doubled: even amounts against an odd goal meet it exactly nowhere.
Amounts doubled(Amounts amounts) {
    for (int64_t& amount : amounts)
        amount *= 2;
    return amounts;
}

// Returns half the total of the amounts, made odd.
int64_t oddHalfOf(const Amounts& amounts) {
    int64_t total = 0;
    for (const int64_t amount : amounts)
        total += amount;
    return total / 2 | 1;
}

// ---- The table ----

enum class Target { LeastExcess, MostBundles, HugeAmounts, MemoryShortfall };

struct Row {
    std::string label;
    Amounts amounts;
    int64_t goal;
    bool mostBundles;
    Target target;
    rlim_t addressSpace = 0;  // 0: no limit
    bool baseline = false;    // also time the plain way
};

std::string writeList(const std::filesystem::path& dir, const std::string& name,
                      const Amounts& amounts) {
    const std::filesystem::path path = dir / (name + ".txt");
    std::ofstream file(path);
    for (const int64_t amount : amounts)
        file << amount << '\n';
    return path.string();
}

// Returns the number of bundles in the first line of the text output ("Goal G: n receipts,
// total T, b bundles"), or -1.
int bundlesIn(const std::string& firstLine) {
    const size_t comma = firstLine.rfind(", ");
    if (comma == std::string::npos) return -1;
    return std::atoi(firstLine.c_str() + comma + 2);
}

// Returns whether the run meets its row's target; sets note to what was checked.
bool meets(const Row& row, const ChildRun& run, std::string& note) {
    char text[160];
    switch (row.target) {
        case Target::LeastExcess:
        case Target::MostBundles: {
            const double most =
                row.target == Target::LeastExcess ? kLeastExcessSeconds : kMostBundlesSeconds;
            std::snprintf(text, sizeof text, "<= %.0f s", most);
            note = text;
            return run.status == 0 && run.seconds <= most;
        }
        case Target::HugeAmounts: {
            // Each bundle is one calculation, and the one that finds none is one more.
            const int calculations = bundlesIn(run.firstOutputLine) + 1;
            const double each = run.seconds / std::max(calculations, 1);
            std::snprintf(text, sizeof text, "%d calcs, %.2f s each; <= %.0f s, %.0f MB",
                          calculations, each, kHugeSecondsPerCalculation, kHugeMegabytes);
            note = text;
            return run.status == 0 && each <= kHugeSecondsPerCalculation &&
                   run.megabytes <= kHugeMegabytes;
        }
        case Target::MemoryShortfall:
            note = "status 3, one line: " + run.firstErrorLine;
            return run.status == kExitMemoryShortfall && run.outputBytes == 0 &&
                   run.firstErrorLine.find("not enough memory") != std::string::npos;
    }
    return false;
}

void printRow(const std::string& label, const std::string& strategy, const ChildRun& run,
              const std::string& verdict) {
    std::printf("| %-52s | %-13s | %8.2f | %8.1f | %6d | %s\n", label.c_str(), strategy.c_str(),
                run.seconds, run.megabytes, run.status, verdict.c_str());
    std::fflush(stdout);
}

std::vector<Row> rows() {
    const int64_t half = 458737442;
    const int64_t huge = 848876999;
    const int64_t largestGoal = 2147483647;
    const Amounts evenHuge = doubled(uniformList(100, 1, largestGoal / 2, 23005));
    const Amounts evenDense = doubled(uniformList(100, 1, largestGoal / 100, 23006));
    return {
        {"1001 x (499999 + i mod 2), goal 999999",
         listOf(kReceipts, [](int i) { return 499999 + i % 2; }), 999999, false,
         Target::LeastExcess, 0, true},
        {"1001 x (499999 + i mod 2), goal 999999",
         listOf(kReceipts, [](int i) { return 499999 + i % 2; }), 999999, true,
         Target::MostBundles},
        {"1001 x (499996 + i mod 7), goal 999999",
         listOf(kReceipts, [](int i) { return 499996 + i % 7; }), 999999, false,
         Target::LeastExcess},
        {"1001 x (499996 + i mod 7), goal 999999",
         listOf(kReceipts, [](int i) { return 499996 + i % 7; }), 999999, true,
         Target::MostBundles},
        {"1001 uniform 1..999999, goal 1000000", uniformList(kReceipts, 1, 999999, 23001), 1000000,
         false, Target::LeastExcess},
        {"1001 uniform 1..999999, goal 1000000", uniformList(kReceipts, 1, 999999, 23001), 1000000,
         true, Target::MostBundles},
        {"1001 uniform 1..1000000, goal 3000000", uniformList(kReceipts, 1, 1000000, 23007),
         3000000, false, Target::LeastExcess},
        {"1001 uniform 1..1000000, goal 5000000", uniformList(kReceipts, 1, 1000000, 23007),
         5000000, false, Target::LeastExcess},
        // Goals of tens of amounts: every calculation, or nearly, meets its goal exactly.
        {"1001 uniform 1..1000000, goal 20000000", uniformList(kReceipts, 1, 1000000, 23007),
         20000000, false, Target::LeastExcess},
        {"1001 uniform 1..1000000, goal 100000000", uniformList(kReceipts, 1, 1000000, 23007),
         100000000, false, Target::LeastExcess},
        {"1001 of 400000..600000, goal 1000000", uniformList(kReceipts, 400000, 600000, 23002),
         1000000, false, Target::LeastExcess},
        // Every candidate takes part where refunds are among them, in list order.
        {"1001 within +-10^6, 10% refunds, goal 100000000",
         withRefunds(kReceipts, 1000000, 23008), 100000000, false, Target::LeastExcess},
        {"1001 uniform 1..10^6, goal 5000000", uniformList(kReceipts, 1, 1000000, 23007), 5000000,
         true, Target::MostBundles},
        // The slowest of the goals 10^6 to 5 x 10^6 (in steps of 10^5) on ten such lists.
        {"1001 uniform 1..10^6 (seed 4), goal 1800000", keyedList(kReceipts, 1000000, 4), 1800000,
         true, Target::MostBundles},
        {"1001 x 333333 +- 2, goal 1000000",
         listOf(kReceipts, [](int i) { return 333331 + i % 5; }), 1000000, true,
         Target::MostBundles},
        {"50 of four values near 1/2 and 1/3 of 458737442", halvesAndThirds(50, half), half, false,
         Target::HugeAmounts},
        {"60 random up to 848876999, goal 848876999", uniformList(60, 1, huge, 23003), huge, false,
         Target::HugeAmounts},
        {"60 random up to 848876999, goal 2147483647", uniformList(60, 1, huge, 23003), largestGoal,
         false, Target::HugeAmounts},
        {"100 even up to 2^31-1, odd goal 2147483647", evenHuge, largestGoal, false,
         Target::HugeAmounts},
        {"100 even up to 42949672, goal the odd half", evenDense, oddHalfOf(evenDense), false,
         Target::HugeAmounts},
        // The goal is met exactly, which needs no store of sums, so the limit leaves room.
        {"1001 up to 10^6, goal 250000001, 400 MB address space",
         uniformList(kReceipts, 1, 1000000, 23004), 250000001, false, Target::LeastExcess,
         kLimitedAddressSpace},
        // Even amounts against an odd goal meet it nowhere, so only the sums' store can answer,
        // and it does not fit: the one line and status 3.
        {"1001 even up to 2x10^6, odd goal 500000001, 400 MB address space",
         doubled(uniformList(kReceipts, 1, 1000000, 23004)), 500000001, false,
         Target::MemoryShortfall, kLimitedAddressSpace},
    };
}

}  // namespace

int main() {
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string program = RB_EXECUTABLE;
    const std::string baseline = (self.parent_path() / "command_line_bench").string();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rb-whole-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    std::printf("The whole command, one run per row: wall time, peak resident memory, status\n");
    std::printf("| %-52s | %-13s | %8s | %8s | %6s | target\n", "input", "strategy", "seconds",
                "peak MB", "status");
    int missed = 0;
    int number = 0;
    for (const Row& row : rows()) {
        const std::string file = writeList(dir, "list-" + std::to_string(++number), row.amounts);
        const std::string strategy = row.mostBundles ? "most-bundles" : "least-excess";
        const ChildRun run =
            runChild({program, "--goal", std::to_string(row.goal), "--strategy", strategy, file},
                     dir, row.addressSpace);
        std::string note;
        const bool met = meets(row, run, note);
        missed += met ? 0 : 1;
        printRow(row.label, strategy, run, (met ? "met: " : "MISSED: ") + note);
        if (row.baseline) {
            const ChildRun plain =
                runChild({baseline, "--baseline", file, std::to_string(row.goal)}, dir, 0);
            printRow("  baseline: plain bitsets per bundle", "least-excess", plain, "");
        }
    }
    std::printf("%d of %zu rows miss their target\n", missed, rows().size());
    std::filesystem::remove_all(dir);
    return 0;
}
