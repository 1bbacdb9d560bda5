// The executable with --strategy most-bundles --format json on a file of 60 receipts: one JSON
// document with the plan, its upper bound and its proof flag, the same bundles as the core's
// plan, and never fewer bundles than the least-excess loop.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dialogue/executable_run.h"
#include "json_checker.h"
#include "search/bundling.h"
#include "search/most_bundles.h"

namespace {

struct Piped {
    int status = -1;
    std::string output;
};

// Returns the standard output and the exit status of the executable run with the arguments.
Piped runWith(const std::string& arguments) {
    Piped piped;
    const std::string command = std::string(RB_EXECUTABLE) + " " + arguments + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return piped;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        piped.output.append(buffer, n);
    const int status = ::pclose(pipe);
    piped.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return piped;
}

TEST(MostBundlesCommandLine, SixtyReceiptsGiveThePlanWithItsBoundAndProof) {
    constexpr int32_t kGoal = 10000;
    std::mt19937 random(6060);
    std::uniform_int_distribution<int32_t> draw(100, 9999);
    std::vector<int32_t> amounts;
    std::string content;
    for (int i = 0; i < 60; ++i) {
        amounts.push_back(draw(random));
        content += std::to_string(amounts.back()) + "\n";
    }
    const RunFolder folder({{"receipts.txt", content}});
    const Piped run = runWith("--goal 10000 --strategy most-bundles --format json " +
                              (folder.path / "receipts.txt").string());
    ASSERT_EQ(run.status, 0);
    const std::optional<JsonValue> document = JsonChecker::parse(run.output);
    ASSERT_TRUE(document.has_value()) << run.output;

    EXPECT_EQ(document->find("strategy")->text, "most-bundles");
    const JsonValue* bound = document->find("upper_bound");
    const JsonValue* proven = document->find("proven_optimal");
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(proven, nullptr);
    ASSERT_EQ(bound->kind, JsonValue::Kind::Integer);
    ASSERT_EQ(proven->kind, JsonValue::Kind::Bool);

    const std::vector<JsonValue>& bundles = document->find("bundles")->items;
    const auto count = static_cast<int64_t>(bundles.size());
    int64_t total = 0;
    for (const int32_t a : amounts)
        total += a;
    EXPECT_LE(bound->integer, total / kGoal);
    EXPECT_GE(bound->integer, count);
    // A plan that reaches the bound is proven; one below it may be proven by the exact search.
    if (count == bound->integer) {
        EXPECT_TRUE(proven->boolean);
    }
    EXPECT_GE(bundles.size(), bundleLeastExcess(amounts, kGoal, {}).bundles.size());

    const BundlingResult core = bundleMostBundles(amounts, kGoal, {});
    ASSERT_EQ(bundles.size(), core.bundles.size());
    std::vector<int64_t> seen;
    int64_t lastExcess = -1;
    for (size_t b = 0; b < bundles.size(); ++b) {
        SCOPED_TRACE("bundle " + std::to_string(b + 1));
        const std::vector<int64_t> positions = bundles[b].find("positions")->integers();
        const std::vector<int64_t> made = bundles[b].find("amounts")->integers();
        ASSERT_EQ(positions.size(), made.size());
        int64_t sum = 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_EQ(made[i], amounts[static_cast<size_t>(positions[i] - 1)]);
            sum += made[i];
        }
        EXPECT_EQ(bundles[b].find("goal")->integer, kGoal);
        EXPECT_EQ(bundles[b].find("sum")->integer, sum);
        EXPECT_GE(sum, kGoal);
        EXPECT_EQ(bundles[b].find("excess")->integer, sum - kGoal);
        EXPECT_GE(sum - kGoal, lastExcess);
        lastExcess = sum - kGoal;
        EXPECT_EQ(positions, std::vector<int64_t>(core.bundles[b].positions.begin(),
                                                  core.bundles[b].positions.end()));
        seen.insert(seen.end(), positions.begin(), positions.end());
    }
    for (const int64_t p : document->find("rest")->find("positions")->integers())
        seen.push_back(p);
    std::sort(seen.begin(), seen.end());
    std::vector<int64_t> everyPosition(60);
    for (int64_t i = 0; i < 60; ++i)
        everyPosition[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(seen, everyPosition);
}

}  // namespace
