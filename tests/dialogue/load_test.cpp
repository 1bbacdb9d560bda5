// A full list of 1001 receipts, bundled calculation after calculation until the rest falls
// below the goal. Every report scrolls far off the screen, so only the transcript holds all of
// it: each report must be there as one page, every row once and in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "search/receipt_list.h"

namespace {

using Amounts = std::vector<int64_t>;
using Lines = std::vector<std::string>;

constexpr int64_t kGoal = 5000;
const std::string kRule(77, '-');

// 1 to 1001 in a scrambled order: every amount different, so a bundle names its receipts, and
// every amount below the goal, so none is kept out of the search.
Amounts fileAmounts() {
    Amounts amounts;
    for (int64_t i = 0; i < kMaxReceipts; ++i)
        amounts.push_back(i * 389 % kMaxReceipts + 1);
    return amounts;
}

Lines splitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// One expected transcript row; an optional row may be missing.
struct Row {
    std::string text;
    bool optional = false;
};

// Returns the rows that a text printed from column 1 takes, wrapped at column 80, as the
// transcript writes them.
std::vector<Row> wrapped(const std::string& text) {
    std::vector<Row> rows;
    for (size_t at = 0; at < text.size(); at += 80)
        rows.push_back({trimRight(text.substr(at, 80))});
    return rows;
}

// Returns the rows of one list of amounts, its ending newline included: a list that fills its
// last row to column 80 leaves an empty row behind, except on the bottom row of the screen.
std::vector<Row> amountRows(const Amounts& amounts) {
    std::string stream;
    char field[32];
    for (const int64_t a : amounts) {
        std::snprintf(field, sizeof field, " %8lld", static_cast<long long>(a));
        stream += field;
    }
    std::vector<Row> rows = wrapped(stream);
    if (stream.empty()) rows.push_back({""});
    if (!stream.empty() && stream.size() % 80 == 0) rows.push_back({"", true});
    return rows;
}

std::string numberLine(const char* before, int64_t value, const char* after) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%9lld%s", before, static_cast<long long>(value), after);
    return trimRight(line);
}

// Returns the amounts shown by the rows that follow the header row at index from, up to the
// rule; from is moved to the rule.
Amounts shownAmounts(const Lines& page, size_t& from) {
    std::string stream;
    for (++from; from < page.size() && page[from] != kRule; ++from) {
        stream += page[from];
        if (from + 1 < page.size() && page[from + 1] != kRule)
            stream.resize(80 * ((stream.size() + 79) / 80), ' ');
    }
    Amounts amounts;
    std::istringstream in(stream);
    for (int64_t a; in >> a;)
        amounts.push_back(a);
    return amounts;
}

// Returns whether the page holds exactly the rows, allowing the optional ones to be missing.
::testing::AssertionResult matches(const Lines& page, const std::vector<Row>& rows) {
    size_t at = 0;
    for (const Row& row : rows) {
        if (at < page.size() && page[at] == row.text) {
            ++at;
        } else if (!row.optional) {
            return ::testing::AssertionFailure()
                   << "row " << at + 1 << " is '" << (at < page.size() ? page[at] : "(none)")
                   << "', expected '" << row.text << "'";
        }
    }
    if (at != page.size())
        return ::testing::AssertionFailure() << "extra row " << at + 1 << ": '" << page[at] << "'";
    return ::testing::AssertionSuccess();
}

void append(std::vector<Row>& rows, const std::vector<Row>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
}

}  // namespace

TEST(Load, AFullListBundledUntilTheRestFallsBelowTheGoal) {
    const Amounts amounts = fileAmounts();
    std::string content;
    for (const int64_t a : amounts)
        content += std::to_string(a) + "\n";
    TempFile file(content);

    // Every question of this run takes N: the pauses between review pages and calculations
    // take any line, the review and goal questions are declined, and so is the last question.
    std::vector<std::string> script = {std::to_string(kGoal), file.name()};
    script.resize(script.size() + 4000, "N");
    const DialogueResult run = runDialogue(script);
    ASSERT_EQ(run.status, 0) << "the run ended before the continue question was answered";

    std::vector<Lines> reports;
    for (const std::string& page : transcriptPages(run.transcript))
        if (page.rfind("Follows are input receipts value\n", 0) == 0)
            reports.push_back(splitLines(page));

    // The list as it must stand before each calculation, followed from the file on: each
    // report's rest is the next report's list, and calculations go on while it reaches the goal.
    Amounts list = amounts;
    size_t calculations = 0;
    do {
        ASSERT_LT(calculations, reports.size()) << "fewer reports than calculations";
        const Lines& page = reports[calculations++];
        const std::string where = "report " + std::to_string(calculations);

        const std::string chosenHeader =
            "Follows are minimum combination of receipts' values that is more than equal goal "
            "value.";
        const auto header = std::find(page.begin(), page.end(), chosenHeader.substr(0, 80));
        ASSERT_NE(header, page.end()) << where << ": no bundle";
        size_t at = static_cast<size_t>(header - page.begin()) + 1;
        const Amounts chosen = shownAmounts(page, at);

        // The bundle is a part of the list; the rest is the list without it, in list order.
        Amounts rest;
        size_t next = 0;
        for (const int64_t a : list) {
            if (next < chosen.size() && chosen[next] == a) {
                ++next;
            } else {
                rest.push_back(a);
            }
        }
        ASSERT_EQ(next, chosen.size()) << where << ": the bundle is not taken from the list";
        const int64_t chosenSum = std::accumulate(chosen.begin(), chosen.end(), int64_t{0});
        const int64_t restSum = std::accumulate(rest.begin(), rest.end(), int64_t{0});
        ASSERT_GE(chosenSum, kGoal) << where;

        std::vector<Row> expect = {{"Follows are input receipts value"}};
        append(expect, amountRows(list));
        expect.push_back({kRule});
        expect.push_back({"Follows are receipts over  " + std::to_string(kGoal) + " yen itself."});
        append(expect, amountRows({}));
        expect.push_back({kRule});
        append(expect, wrapped(chosenHeader));
        append(expect, amountRows(chosen));
        expect.push_back({kRule});
        expect.push_back({"Follows are the rest."});
        append(expect, amountRows(rest));
        expect.push_back({kRule});
        expect.push_back({chosenSum == kGoal ? numberLine("Sum is just  ", chosenSum, " yen")
                                             : numberLine("Sum of receipts is  ", chosenSum, " ")});
        expect.push_back({numberLine("Sum of the rest receipts is  ", restSum, " yen")});
        expect.push_back({"Calculation time start= 12:34:56 , end= 12:34:56 ."});
        if (restSum >= kGoal) {
            expect.push_back({"I will calclulate the rest. Please type Enter keyN"});
        } else {
            expect.push_back({""});
            expect.push_back({"Will you continue (Y..Yes/N..No)?N"});
        }
        EXPECT_TRUE(matches(page, expect)) << where;
        list = rest;
    } while (std::accumulate(list.begin(), list.end(), int64_t{0}) >= kGoal);

    EXPECT_EQ(reports.size(), calculations) << "a report page for each calculation, no more";
    // The goal is small against the total, so the run takes many bundles.
    EXPECT_GT(calculations, 50u);
}
