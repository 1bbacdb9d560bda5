// The command line as a user runs it: the executable in a child process on files of 1001
// receipts of 100 to 30000 yen with the goal 10000, timed from the fork to the child's end,
// with the child's peak resident memory (getrusage's ru_maxrss). The baseline is a child of
// this program, built with the same flags, that reads the same file and bundles it the plain
// way: per bundle, one subset-sum bitset per candidate, the least reachable sum at or above the
// goal, and a walk back through the bitsets. A third row, --version, is the start-up alone.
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
#include <random>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

constexpr int kReceipts = 1001;
constexpr int32_t kGoal = 10000;
constexpr int kFiles = 5;    // different random files
constexpr int kRepeats = 5;  // runs of each file; the median is shown
constexpr double kTargetSeconds = 0.2;
constexpr double kTargetMegabytes = 20;

// ---- The baseline: plain bitsets, one bundle after another ----

using Bits = std::vector<uint64_t>;

bool bitAt(const Bits& set, int64_t i) {
    return (set[static_cast<size_t>(i / 64)] >> (i % 64)) & 1;
}

// Writes set | (set << shift) into out, both of the same size.
void shiftOr(const Bits& set, Bits& out, int64_t shift) {
    const size_t words = static_cast<size_t>(shift / 64);
    const unsigned offset = static_cast<unsigned>(shift % 64);
    for (size_t i = 0; i < set.size(); ++i) {
        uint64_t moved = 0;
        if (i >= words) {
            moved = set[i - words] << offset;
            if (offset != 0 && i > words) moved |= set[i - words - 1] >> (64 - offset);
        }
        out[i] = set[i] | moved;
    }
}

// Bundles the amounts for the goal with both goal answers No: receipts at or above the goal
// stay out, every bundle takes the least sum at or above the goal. Returns the bundle count.
int bundlePlainly(std::vector<int32_t> amounts, int32_t goal) {
    int bundles = 0;
    int64_t restSum = 0;
    for (const int32_t a : amounts)
        restSum += a;
    while (restSum >= goal) {
        std::vector<size_t> candidates;
        int64_t candidateSum = 0;
        int32_t largest = 0;
        for (size_t i = 0; i < amounts.size(); ++i) {
            if (amounts[i] >= 0 && amounts[i] < goal) {
                candidates.push_back(i);
                candidateSum += amounts[i];
                largest = std::max(largest, amounts[i]);
            }
        }
        if (candidateSum < goal) break;
        // The least sum at or above the goal is below goal + largest.
        const int64_t width = int64_t{goal} + largest;
        std::vector<Bits> reach(candidates.size() + 1, Bits(static_cast<size_t>(width / 64 + 1)));
        reach[0][0] = 1;
        for (size_t k = 0; k < candidates.size(); ++k)
            shiftOr(reach[k], reach[k + 1], amounts[candidates[k]]);
        int64_t sum = goal;
        while (!bitAt(reach.back(), sum))
            ++sum;
        std::vector<bool> taken(amounts.size(), false);
        for (size_t k = candidates.size(); k-- > 0 && sum > 0;) {
            if (bitAt(reach[k], sum)) continue;
            taken[candidates[k]] = true;
            sum -= amounts[candidates[k]];
        }
        std::vector<int32_t> left;
        for (size_t i = 0; i < amounts.size(); ++i) {
            if (taken[i])
                restSum -= amounts[i];
            else
                left.push_back(amounts[i]);
        }
        amounts = std::move(left);
        ++bundles;
    }
    return bundles;
}

// The child of the baseline: reads the file of whole amounts and bundles it.
int baselineChild(const char* file, const char* goal) {
    std::vector<int32_t> amounts;
    std::ifstream in(file);
    for (int32_t a; in >> a;) {
        amounts.push_back(a);
        in.ignore(1);
    }
    std::printf("%d bundles\n", bundlePlainly(amounts, std::atoi(goal)));
    return 0;
}

// ---- The table ----

std::string writeFile(const std::filesystem::path& dir, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> amount(100, 30000);
    const std::filesystem::path path = dir / ("receipts-" + std::to_string(seed) + ".txt");
    std::ofstream out(path);
    for (int i = 0; i < kReceipts; ++i)
        out << amount(random) << '\n';
    return path.string();
}

struct Figures {
    double medianSeconds = 0;
    double worstSeconds = 0;
    double peakMegabytes = 0;
    bool allSucceeded = true;
};

// Returns the figures of the command (before, a file, after) on each file, its output kept in dir.
Figures measure(const std::filesystem::path& dir, const std::vector<std::string>& files,
                const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<double> seconds;
    Figures figures;
    for (const std::string& file : files) {
        for (int r = 0; r < kRepeats; ++r) {
            std::vector<std::string> command = before;
            if (!file.empty()) command.push_back(file);
            command.insert(command.end(), after.begin(), after.end());
            const ChildRun run = runChild(command, dir);
            figures.allSucceeded = figures.allSucceeded && run.status == 0;
            seconds.push_back(run.seconds);
            figures.peakMegabytes = std::max(figures.peakMegabytes, run.megabytes);
        }
    }
    std::sort(seconds.begin(), seconds.end());
    figures.medianSeconds = seconds[seconds.size() / 2];
    figures.worstSeconds = seconds.back();
    return figures;
}

void row(const char* label, const Figures& f) {
    std::printf("| %-44s | %9.4f | %9.4f | %8.1f |%s\n", label, f.medianSeconds, f.worstSeconds,
                f.peakMegabytes, f.allSucceeded ? "" : " FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--baseline") return baselineChild(argv[2], argv[3]);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string program = RB_EXECUTABLE;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rb-cli-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int k = 0; k < kFiles; ++k)
        files.push_back(writeFile(dir, 4000 + static_cast<uint32_t>(k)));

    std::printf("%d files of %d receipts of 100..30000 yen, goal %d, %d runs of each\n", kFiles,
                kReceipts, kGoal, kRepeats);
    std::printf("| %-44s | median s  | worst s   | peak MB  |\n", "run");
    std::printf(
        "|----------------------------------------------|-----------|-----------|----------|\n");
    const std::string goal = std::to_string(kGoal);
    const Figures command = measure(dir, files, {program, "--goal", goal}, {});
    row("receipt-bundler --goal 10000 FILE", command);
    row("  --format json", measure(dir, files, {program, "--goal", goal, "--format", "json"}, {}));
    row("  --multiple", measure(dir, files, {program, "--goal", goal, "--multiple"}, {}));
    row("  --multiple --join-over-goal",
        measure(dir, files, {program, "--goal", goal, "--multiple", "--join-over-goal"}, {}));
    row("baseline: plain bitsets per bundle", measure(dir, files, {self, "--baseline"}, {goal}));
    row("receipt-bundler --version (start-up)", measure(dir, {""}, {program, "--version"}, {}));
    const bool met = command.allSucceeded && command.worstSeconds < kTargetSeconds &&
                     command.peakMegabytes < kTargetMegabytes;
    std::printf("target for --goal 10000: under %.1f s and %.0f MB: %s\n", kTargetSeconds,
                kTargetMegabytes, met ? "met" : "MISSED");
    std::filesystem::remove_all(dir);
    return 0;
}
