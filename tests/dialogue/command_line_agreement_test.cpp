// The command line gives the bundles that the dialogue reports for the same file and answers,
// with no corrections and Enter at every pause: the file read by the command line's own
// reader, bundled by the wired strategy and written as JSON, set against every report page of
// the dialogue, on random lists with and without exact hits, with kept-out receipts and with
// the three sets of goal answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "console/exit_status.h"
#include "dialogue.h"
#include "dialogue/report_pages.h"
#include "json_checker.h"
#include "main/bundlers.h"
#include "main/command_line.h"
#include "main/command_runner.h"

namespace {

using Ints = std::vector<int32_t>;

// A receipt of the command line's result: its 1-based position in the file and its amount.
struct Receipt {
    int32_t position;
    int32_t amount;
};

Ints amountsOf(const std::vector<Receipt>& receipts) {
    Ints amounts;
    for (const Receipt& r : receipts)
        amounts.push_back(r.amount);
    return amounts;
}

struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

// Runs the command line on the file as a user would type it, with the wired bundler.
CommandOutcome runTheCommandLine(const std::string& fileName, int32_t goal, GoalAnswers answers) {
    std::vector<std::string> arguments = {"--goal", std::to_string(goal), "--format", "json"};
    if (answers.multiple) arguments.push_back("--multiple");
    if (answers.joinOverGoal) arguments.push_back("--join-over-goal");
    arguments.push_back(fileName);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    CommandOutcome outcome;
    if (!std::holds_alternative<CommandLine>(parsed)) return outcome;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const Bundler bundler = [](const Ints& amounts, int32_t g, GoalAnswers a, Strategy s) {
        return bundleWithStrategy(amounts, g, a, s);
    };
    outcome.status = runCommand(std::get<CommandLine>(parsed), bundler, "test",
                                CommandStreams{-1, fileno(out), fileno(err)});
    outcome.out = contents(out);
    outcome.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

// The JSON result, taken apart into receipts.
struct Document {
    int64_t goal = 0;
    int64_t total = 0;
    struct Made {
        int64_t goal, sum, excess;
        std::vector<Receipt> receipts;
    };
    std::vector<Made> bundles;
    std::vector<Receipt> rest;
    Ints keptOut;
    int64_t restSum = 0;
};

std::vector<Receipt> receiptsOf(const JsonValue& holder) {
    const std::vector<int64_t> positions = holder.find("positions")->integers();
    const std::vector<int64_t> amounts = holder.find("amounts")->integers();
    std::vector<Receipt> receipts;
    for (size_t k = 0; k < positions.size() && k < amounts.size(); ++k)
        receipts.push_back({static_cast<int32_t>(positions[k]), static_cast<int32_t>(amounts[k])});
    EXPECT_EQ(positions.size(), amounts.size());
    return receipts;
}

Document documentOf(const JsonValue& json) {
    Document d;
    d.goal = json.find("goal")->integer;
    d.total = json.find("total")->integer;
    for (const JsonValue& made : json.find("bundles")->items)
        d.bundles.push_back({made.find("goal")->integer, made.find("sum")->integer,
                             made.find("excess")->integer, receiptsOf(made)});
    const JsonValue& rest = *json.find("rest");
    d.rest = receiptsOf(rest);
    d.restSum = rest.find("sum")->integer;
    for (const int64_t p : rest.find("kept_out")->integers())
        d.keptOut.push_back(static_cast<int32_t>(p));
    return d;
}

// Returns the receipts of the list whose positions are (or are not) among those given.
std::vector<Receipt> filtered(const std::vector<Receipt>& list, const Ints& positions, bool in) {
    std::vector<Receipt> kept;
    for (const Receipt& r : list) {
        const bool listed =
            std::find(positions.begin(), positions.end(), r.position) != positions.end();
        if (listed == in) kept.push_back(r);
    }
    return kept;
}

Ints positionsOf(const std::vector<Receipt>& receipts) {
    Ints positions;
    for (const Receipt& r : receipts)
        positions.push_back(r.position);
    return positions;
}

// How a random list is made.
enum class Kind {
    Random,    // amounts up to 1.5 times the goal: some kept out, exact hits by chance
    ExactHit,  // the goal is the sum of a few amounts below it
    Refunds,   // a refund and a zero among them: the least total, earliest receipts first
};

struct Tally {
    int exact = 0, over = 0, keptOut = 0, withoutBundle = 0, raised = 0;
};

// Writes the amounts with separators that the file rules all take, a byte-order mark at times.
std::string fileText(const Ints& amounts, std::mt19937& random) {
    static const char* const kSeparators[] = {",", " ", "\n", "\r\n", "\t", ", "};
    std::uniform_int_distribution<int> pick(0, 5);
    std::string text = std::uniform_int_distribution<int>(0, 4)(random) == 0 ? "\xEF\xBB\xBF" : "";
    for (size_t k = 0; k < amounts.size(); ++k) {
        if (k > 0) text += kSeparators[pick(random)];
        text += std::to_string(amounts[k]);
    }
    return text + "\n";
}

// Sets the command line's document against the dialogue's pages, calculation by calculation:
// each page's list is the command line's rest so far, and each bundle takes exactly the receipts
// that the page lists as chosen. Where a list holds equal amounts, the dialogue cannot tell
// their positions apart, and neither can this comparison: it follows the list as the page
// shows it.
void compare(const Document& doc, const std::vector<ReportPage>& pages, const Ints& fileAmounts,
             int32_t goal, Tally& tally) {
    // The command line read the file as the dialogue did: every position once, in the order
    // and with the amounts of the first page.
    std::map<int32_t, int32_t> byPosition;
    for (const Document::Made& made : doc.bundles)
        for (const Receipt& r : made.receipts)
            EXPECT_TRUE(byPosition.emplace(r.position, r.amount).second) << r.position;
    for (const Receipt& r : doc.rest)
        EXPECT_TRUE(byPosition.emplace(r.position, r.amount).second) << r.position;
    std::vector<Receipt> current;
    int32_t expectedPosition = 1;
    int64_t total = 0;
    for (const auto& [position, amount] : byPosition) {
        EXPECT_EQ(position, expectedPosition++);
        current.push_back({position, amount});
        total += amount;
    }
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(amountsOf(current), pages.front().input);
    EXPECT_EQ(amountsOf(current), fileAmounts);
    EXPECT_EQ(doc.total, total);
    EXPECT_EQ(doc.goal, goal);

    // Every bundle is one page with a chosen list; at most one page more ends without a bundle.
    ASSERT_GE(pages.size(), doc.bundles.size());
    ASSERT_LE(pages.size(), doc.bundles.size() + 1);
    for (size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE("calculation " + std::to_string(k + 1));
        const ReportPage& page = pages[k];
        EXPECT_EQ(page.input, amountsOf(current));
        if (k < doc.bundles.size()) {
            const Document::Made& made = doc.bundles[k];
            ASSERT_TRUE(page.chosen.has_value());
            EXPECT_EQ(*page.chosen, amountsOf(made.receipts));
            EXPECT_EQ(made.goal, page.goal);
            EXPECT_EQ(made.sum, page.chosenSum);
            EXPECT_EQ(made.excess, made.sum - made.goal);
            EXPECT_TRUE(
                std::is_sorted(made.receipts.begin(), made.receipts.end(),
                               [](Receipt a, Receipt b) { return a.position < b.position; }));
            // The bundle's receipts are receipts of the list, and the rest of the page is the
            // list without them and without the kept-out ones.
            const std::vector<Receipt> left = filtered(current, positionsOf(made.receipts), false);
            EXPECT_EQ(left.size() + made.receipts.size(), current.size());
            EXPECT_EQ(amountsOf(filtered(current, positionsOf(made.receipts), true)),
                      amountsOf(made.receipts));
            EXPECT_EQ(page.keptOut.size() + page.rest.size(), left.size());
            (made.excess == 0 ? tally.exact : tally.over)++;
            if (made.goal != goal) ++tally.raised;
            current = left;
        } else {
            EXPECT_FALSE(page.chosen.has_value());
            ++tally.withoutBundle;
        }
        int64_t restSum = 0;
        for (const Receipt& r : current)
            restSum += r.amount;
        EXPECT_EQ(page.restSum, restSum);
    }

    // What the last calculation left is the command line's rest, its kept-out receipts among it.
    const ReportPage& last = pages.back();
    EXPECT_EQ(positionsOf(doc.rest), positionsOf(current));
    EXPECT_EQ(amountsOf(doc.rest), amountsOf(current));
    EXPECT_EQ(doc.restSum, last.restSum);
    EXPECT_EQ(amountsOf(filtered(doc.rest, doc.keptOut, true)), last.keptOut);
    EXPECT_EQ(amountsOf(filtered(doc.rest, doc.keptOut, false)), last.rest);
    EXPECT_EQ(filtered(doc.rest, doc.keptOut, true).size(), doc.keptOut.size());
    if (!doc.keptOut.empty()) ++tally.keptOut;
}

TEST(CommandLineAgreement, RandomFilesGiveTheDialoguesBundles) {
    std::mt19937 random(20261221);
    const GoalAnswers answerSets[] = {{false, false}, {true, false}, {true, true}};
    const Kind kinds[] = {Kind::Random, Kind::ExactHit, Kind::Refunds};
    Tally tally;
    constexpr int kRounds = 600;
    for (int round = 0; round < kRounds; ++round) {
        const GoalAnswers answers = answerSets[round % 3];
        const Kind kind = kinds[(round / 3) % 3];
        int32_t goal = std::uniform_int_distribution<int32_t>(50, 400)(random);
        const int n = std::uniform_int_distribution<int>(1, 14)(random);
        Ints amounts;
        if (kind == Kind::ExactHit) {
            std::uniform_int_distribution<int32_t> small(1, 120);
            for (int i = 0; i < n; ++i)
                amounts.push_back(small(random));
            // A few of them add up to the goal, each one below it.
            const int hit = std::min(n, std::uniform_int_distribution<int>(2, 4)(random));
            goal = 0;
            for (int i = 0; i < hit; ++i)
                goal += amounts[i];
            std::shuffle(amounts.begin(), amounts.end(), random);
        } else {
            std::uniform_int_distribution<int32_t> amount(1, goal * 3 / 2);
            for (int i = 0; i < n; ++i)
                amounts.push_back(amount(random));
            if (kind == Kind::Refunds) {
                amounts[0] = -std::uniform_int_distribution<int32_t>(1, goal)(random);
                if (n > 2) amounts[n / 2] = 0;
                std::shuffle(amounts.begin(), amounts.end(), random);
            }
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", goal " + std::to_string(goal));

        TempFile file(fileText(amounts, random), "agreement.txt");
        const CommandOutcome command = runTheCommandLine(file.name(), goal, answers);
        ASSERT_EQ(command.status, kExitUserEnded) << command.err;
        EXPECT_EQ(command.err, "");
        const std::optional<JsonValue> json = JsonChecker::parse(command.out);
        ASSERT_TRUE(json.has_value()) << command.out;

        const DialogueResult dialogue =
            runDialogue(bundlingAnswers(file.name(), goal, answers, amounts.size() + 2));
        ASSERT_EQ(dialogue.status, kExitUserEnded);
        compare(documentOf(*json), reportPages(dialogue.transcript), amounts, goal, tally);
        if (HasFatalFailure()) return;
    }
    // The lists reached every case the comparison is meant for.
    EXPECT_GT(tally.exact, kRounds / 10);
    EXPECT_GT(tally.over, kRounds / 10);
    EXPECT_GT(tally.keptOut, kRounds / 10);
    EXPECT_GT(tally.withoutBundle, kRounds / 10);
    EXPECT_GT(tally.raised, kRounds / 20);
}

}  // namespace
