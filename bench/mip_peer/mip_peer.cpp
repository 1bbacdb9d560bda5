// A peer of the most-bundles strategy for measuring it: the list divided by the greatest common
// divisor of its amounts, the configuration LP over the distinct amounts by column generation
// with exact pricing, an LP-guided rounding as the first plan, then the integer program over the
// generated patterns solved by CBC within a time limit. Also draws the benchmark's lists, so
// that scripts/mip_compare.sh compares the two on the same lists.
//
// Usage:
//   mip_peer families                       the families: index, goal, receipts, name
//   mip_peer list FAMILY K                  list K of family FAMILY (an index), one amount a line
//   mip_peer solve GOAL FILE [--seconds S] [--lp-seconds S] [--cbc PATH] [--no-solver]
//                                           one JSON line: count, bound, proven, times
//   --seconds is CBC's limit (60); --lp-seconds that of the column generation and again of the
//   rounding (60), after which the bound stays valid.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../bin_covering_families.h"
#include "mip_solver.h"
#include "pattern_lp.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUsageStatus = 64;
constexpr int kInputStatus = 66;
constexpr int kFailureStatus = 70;

const char* const kUsage =
    "usage: mip_peer families | list FAMILY K | solve GOAL FILE [--seconds S] [--lp-seconds S] "
    "[--cbc PATH] [--no-solver]\n";

struct SolveOptions {
    int64_t goal = 0;
    std::string file;
    mip_peer::SolverOptions solver;
    double lpSeconds = 60;  // the limit of the column generation, and again of the rounding
    bool withSolver = true;
};

Clock::duration seconds(double count) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(count));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int printFamilies() {
    const std::vector<bench::Family> all = bench::families();
    for (size_t i = 0; i < all.size(); ++i)
        std::printf("%zu\t%d\t%d\t%s\t%s\n", i, all[i].goal, all[i].n, all[i].isLong ? "long" : "short",
                    all[i].name.c_str());
    return 0;
}

int printList(int64_t family, int64_t index) {
    const std::vector<bench::Family> all = bench::families();
    if (family < 0 || family >= static_cast<int64_t>(all.size()) || index < 0) {
        std::fputs(kUsage, stderr);
        return kUsageStatus;
    }
    std::mt19937_64 random(bench::kFirstFamilySeed + static_cast<uint32_t>(family));
    std::vector<int32_t> amounts;
    for (int64_t k = 0; k <= index; ++k)
        amounts = bench::drawList(all[static_cast<size_t>(family)], random);
    for (int32_t amount : amounts)
        std::printf("%d\n", amount);
    return 0;
}

bool readAmounts(const std::string& path, std::vector<int64_t>& amounts) {
    std::ifstream in(path);
    if (!in) return false;
    for (int64_t amount = 0; in >> amount;)
        amounts.push_back(amount);
    return in.eof();
}

// Returns a fresh directory for the solver's files.
std::string makeWorkDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mip_peer.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

int solve(SolveOptions options) {
    std::vector<int64_t> amounts;
    if (!readAmounts(options.file, amounts)) {
        std::fprintf(stderr, "mip_peer: cannot read the amounts of %s\n", options.file.c_str());
        return kInputStatus;
    }
    const auto start = Clock::now();
    const mip_peer::ItemTypes types = mip_peer::reduceList(amounts, options.goal);
    std::vector<int64_t> counts = types.counts;
    mip_peer::ColumnGenerationOptions generation;
    generation.deadline = start + seconds(options.lpSeconds);
    const mip_peer::LpResult lp =
        mip_peer::solveConfigurationLp(types, mip_peer::fillGreedily(types, counts), generation);
    const double lpSeconds = secondsSince(start);
    generation.deadline = Clock::now() + seconds(options.lpSeconds);
    const mip_peer::Rounding rounding = mip_peer::roundFromLp(types, lp, generation);
    std::vector<mip_peer::Pattern> plan = rounding.plan;
    std::vector<mip_peer::Pattern> patterns = lp.patterns;
    patterns.insert(patterns.end(), rounding.patterns.begin(), rounding.patterns.end());
    const size_t rounded = plan.size();
    std::string status = "not-run";
    if (options.withSolver && static_cast<int64_t>(plan.size()) < lp.bound) {
        options.solver.directory = makeWorkDirectory();
        if (options.solver.directory.empty()) {
            std::fputs("mip_peer: cannot make a directory for the solver\n", stderr);
            return kFailureStatus;
        }
        mip_peer::SolverResult solved =
            mip_peer::solveIntegerProgram(types, patterns, plan, options.solver);
        status = solved.status;
        if (!mip_peer::isValidPlan(types, solved.plan)) status += "-invalid";
        else if (solved.plan.size() > plan.size()) plan = std::move(solved.plan);
        std::filesystem::remove_all(options.solver.directory);
    }
    if (!mip_peer::isValidPlan(types, plan)) {
        std::fputs("mip_peer: the rounded plan is not valid\n", stderr);
        return kFailureStatus;
    }
    const auto count = static_cast<int64_t>(plan.size());
    std::printf(
        "{\"count\": %lld, \"bound\": %lld, \"proven\": %s, \"seconds\": %.3f, "
        "\"lp_seconds\": %.3f, \"rounded\": %zu, \"patterns\": %zu, \"lp_rounds\": %lld, "
        "\"lp_complete\": %s, \"types\": %zu, \"goal\": %lld, \"solver\": \"%s\"}\n",
        static_cast<long long>(count), static_cast<long long>(lp.bound),
        count == lp.bound ? "true" : "false", secondsSince(start), lpSeconds, rounded,
        lp.patterns.size(), static_cast<long long>(lp.rounds), lp.complete ? "true" : "false",
        types.amounts.size(), static_cast<long long>(types.goal), status.c_str());
    return 0;
}

int parseSolve(int argc, char** argv) {
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return kUsageStatus;
    }
    SolveOptions options;
    options.goal = std::atoll(argv[2]);
    options.file = argv[3];
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            options.solver.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--lp-seconds") == 0 && i + 1 < argc) {
            options.lpSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--cbc") == 0 && i + 1 < argc) {
            options.solver.program = argv[++i];
        } else if (std::strcmp(argv[i], "--no-solver") == 0) {
            options.withSolver = false;
        } else {
            std::fprintf(stderr, "mip_peer: unknown option %s\n%s", argv[i], kUsage);
            return kUsageStatus;
        }
    }
    if (options.goal <= 0) {
        std::fprintf(stderr, "mip_peer: the goal must be positive\n%s", kUsage);
        return kUsageStatus;
    }
    return solve(options);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "families" && argc == 2) return printFamilies();
    if (mode == "list" && argc == 4) return printList(std::atoll(argv[2]), std::atoll(argv[3]));
    if (mode == "solve") return parseSolve(argc, argv);
    std::fputs(kUsage, stderr);
    return kUsageStatus;
}
