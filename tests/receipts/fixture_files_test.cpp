// The exports in tests/receipts/fixtures, made as the tools that people hold receipts in write
// them, through the whole command line: what each gives (the bundles, the lines and rows of its
// receipts, the lines on standard error, the status), and that the CSV written from each reads
// back through the same reader to the same receipts, in the same encoding and line ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "console/exit_status.h"
#include "main/bundlers.h"
#include "main/command_line.h"
#include "main/command_runner.h"
#include "receipts/receipt_reader.h"
#include "json_checker.h"
#include "support/portable.h"

namespace {

const std::string kFixtures = RB_FIXTURE_DIR;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> arguments) {
    Outcome result;
    const TestFolder streams("fixture-run");
    const std::string outPath = streams.file("out", "");
    const std::string errPath = streams.file("err", "");
    std::FILE* out = std::fopen(outPath.c_str(), "w+b");
    std::FILE* err = std::fopen(errPath.c_str(), "w+b");
    if (!out || !err) {
        ADD_FAILURE() << "cannot make the files of the output streams";
        for (std::FILE* each : {out, err})
            if (each) std::fclose(each);
        return result;
    }
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    const CommandStreams descriptors{-1, fileno(out), fileno(err)};
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        result.status = reportUsageError(*error, descriptors);
    } else {
        const auto bundler = [](const std::vector<int32_t>& amounts, int32_t goal,
                                GoalAnswers answers, Strategy strategy) {
            return bundleWithStrategy(amounts, goal, answers, strategy);
        };
        result.status = runCommand(std::get<CommandLine>(parsed), bundler, "1", descriptors);
    }
    std::fclose(out);
    std::fclose(err);
    result.out = bytesOf(outPath);
    result.err = bytesOf(errPath);
    return result;
}

using Cells = std::vector<std::pair<std::string, std::string>>;

struct FixtureCase {
    const char* name;
    std::string file;
    std::vector<std::string> options;          // besides --goal N and the file
    int32_t goal;
    std::vector<std::vector<int64_t>> bundles;  // the lines of each bundle's receipts
    std::vector<int64_t> restLines;
    Cells firstRow;                             // the row of the first bundle's first receipt
    std::string warnings;                       // standard error, the file's path left out
    int status;
};

const std::string kMemo = "\xE3\x83\xA1\xE3\x83\xA2";         // メモ
const std::string kDate = "\xE6\x97\xA5\xE4\xBB\x98";         // 日付
const std::string kShop = "\xE5\xBA\x97\xE5\x90\x8D";         // 店名
const std::string kAmount = "\xE9\x87\x91\xE9\xA1\x8D";       // 金額
const std::string kCafe = "\xE3\x82\xAB\xE3\x83\x95\xE3\x82\xA7";  // カフェ
const std::string kUseDate = "\xE5\x88\xA9\xE7\x94\xA8\xE6\x97\xA5";             // 利用日
const std::string kUseShop = "\xE5\x88\xA9\xE7\x94\xA8\xE5\xBA\x97\xE5\x90\x8D";  // 利用店名
const std::string kUseAmount = "\xE5\x88\xA9\xE7\x94\xA8\xE9\x87\x91\xE9\xA1\x8D";  // 利用金額
const std::string kPayment = "\xE6\x94\xAF\xE6\x89\x95\xE5\x8C\xBA\xE5\x88\x86";  // 支払区分

// Goal 1980 on 1200, 3480, 480, 1500 and 350 (lines 2 to 6): 3480 reaches the goal alone and
// is kept out; 480 + 1500 reaches it exactly, and no other choice does; the rest, 1550 without
// the receipt kept out, makes no second bundle. (Refunds are left to the unit tables.)
const FixtureCase kFixtureCases[] = {
    {"Excel CSV UTF-8: a byte-order mark and CR LF", "export_utf8_bom.csv", {"--csv", kAmount},
     1980, {{4, 5}}, {2, 3, 6},
     {{kDate, "2024/12/03"}, {kShop, kCafe + " \"\xE6\xA3\xAE\""}, {kAmount, "480"}, {kMemo, ""}}, "",
     kExitUserEnded},
    {"Excel CSV in CP932: the yen sign as a backslash", "export_cp932.csv", {"--csv", kAmount},
     1980, {{4, 5}}, {2, 3, 6},
     {{kDate, "2024/12/03"}, {kShop, kCafe + " \"\xE6\xA3\xAE\""}, {kAmount, "480"}, {kMemo, ""}}, "",
     kExitUserEnded},
    {"the CP932 export by its column number", "export_cp932.csv", {"--csv", "3"}, 1980,
     {{4, 5}}, {2, 3, 6},
     {{kDate, "2024/12/03"}, {kShop, kCafe + " \"\xE6\xA3\xAE\""}, {kAmount, "480"}, {kMemo, ""}}, "",
     kExitUserEnded},
    {"a TSV", "export.tsv", {"--csv", kAmount}, 1980, {{4, 5}}, {2, 3, 6},
     {{kDate, "2024/12/03"}, {kShop, kCafe}, {kAmount, "480"}}, "", kExitUserEnded},
    {"Excel Unicode text: UTF-16 and tabs", "unicode_text.txt", {"--csv", kAmount}, 1980,
     {{4, 5}}, {2, 3, 6},
     {{kDate, "2024/12/03"}, {kShop, kCafe}, {kAmount, "\xC2\xA5" "480"}}, "",
     kExitUserEnded},
    // 1980 + 880 + 300 = 3160 is the least excess over 3000; the total row 5,560 is no receipt.
    {"a card statement: a preamble and a total row", "card_statement.csv",
     {"--csv", kUseAmount}, 3000, {{6, 8, 9}}, {7},
     {{kUseDate, "2024/12/01"},
      {kUseShop, "\xE3\x82\xB9\xE3\x83\xBC\xE3\x83\x91\xE3\x83\xBC"},
      {kUseAmount, "1,980"},
      {kPayment, "1\xE5\x9B\x9E"}},
     ":10: total row left out\n", kExitUserEnded},
    {"a card statement by column number", "card_statement.csv", {"--csv", "3"}, 3000,
     {{6, 8, 9}}, {7},
     {{kUseDate, "2024/12/01"},
      {kUseShop, "\xE3\x82\xB9\xE3\x83\xBC\xE3\x83\x91\xE3\x83\xBC"},
      {kUseAmount, "1,980"},
      {kPayment, "1\xE5\x9B\x9E"}},
     ":10: total row left out\n", kExitUserEnded},
    {"a forgotten --csv", "export_utf8_bom.csv", {}, 2000, {}, {}, {},
     ":1:1: '" + kDate + "' is not an amount (for a table with a header, use --csv COLUMN)\n",
     kExitBadInputData},
    {"a workbook", "workbook.xlsx", {}, 2000, {}, {}, {},
     ":1:1: a workbook, not a text file of amounts; save it as CSV and use --csv\n",
     kExitBadInputData},
    {"a workbook with --csv is no table either", "workbook.xlsx", {"--csv", kAmount}, 2000, {},
     {}, {}, "", kExitBadInputData},
};

std::vector<int64_t> integersOf(const JsonValue* value) {
    return value ? value->integers() : std::vector<int64_t>{};
}

TEST(FixtureFiles, EachExportGivesItsBundlesLinesRowsAndWarnings) {
    for (const FixtureCase& c : kFixtureCases) {
        SCOPED_TRACE(c.name);
        const std::string path = kFixtures + "/" + c.file;
        std::vector<std::string> arguments = {"--goal", std::to_string(c.goal), "--format",
                                              "json"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path);
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status != kExitUserEnded) {
            EXPECT_EQ(outcome.out, "");
            ASSERT_EQ(outcome.err.rfind("receipt-bundler: " + path, 0), 0u) << outcome.err;
            if (!c.warnings.empty()) {
                EXPECT_EQ(outcome.err, "receipt-bundler: " + path + c.warnings);
            }
            continue;
        }
        const std::string wantedErr =
            c.warnings.empty() ? "" : "receipt-bundler: " + path + c.warnings;
        EXPECT_EQ(outcome.err, wantedErr);
        const std::optional<JsonValue> document = JsonChecker::parse(outcome.out);
        ASSERT_TRUE(document) << outcome.out;
        const JsonValue& bundles = *document->find("bundles");
        ASSERT_EQ(bundles.items.size(), c.bundles.size());
        for (size_t b = 0; b < c.bundles.size(); ++b)
            EXPECT_EQ(integersOf(bundles.items[b].find("lines")), c.bundles[b]);
        EXPECT_EQ(integersOf(document->find("rest")->find("lines")), c.restLines);
        ASSERT_FALSE(c.bundles.empty());
        const JsonValue& row = bundles.items[0].find("rows")->items.at(0);
        Cells cells;
        for (const auto& [key, value] : row.members)
            cells.emplace_back(key, value.text);
        EXPECT_EQ(cells, c.firstRow);
        const JsonValue& skipped = *document->find("skipped");
        EXPECT_EQ(skipped.items.size(), c.warnings.empty() ? 0u : 1u);
    }
}

// Returns the lines of the text, split at its line end, which every line must end with.
std::vector<std::string> linesOf(const std::string& text, const std::string& lineEnd) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find(lineEnd); at != std::string::npos; at = text.find(lineEnd, start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + lineEnd.size();
    }
    EXPECT_EQ(start, text.size()) << "the last line has its line end";
    return lines;
}

// The CSV written from a table is that table, one column more, in its encoding: read back by
// the same reader it gives the same receipts on the same lines, and without the added column
// every line is the input's line.
TEST(FixtureFiles, TheCsvOfEachTableReadsBackToTheSameReceipts) {
    for (const FixtureCase& c : kFixtureCases) {
        if (c.status != kExitUserEnded) continue;
        SCOPED_TRACE(c.name);
        const std::string path = kFixtures + "/" + c.file;
        std::vector<std::string> arguments = {"--goal", std::to_string(c.goal), "--format",
                                              "csv"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path);
        const Outcome outcome = run(arguments);
        ASSERT_EQ(outcome.status, kExitUserEnded) << outcome.err;

        ReadOptions options;
        options.csvColumn = c.options.at(1);
        const std::string input = bytesOf(path);
        const ReceiptRead before = readReceipts(input, options);
        const ReceiptRead after = readReceipts(outcome.out, options);
        ASSERT_FALSE(after.error.has_value()) << formatReadError(*after.error, "output");
        EXPECT_EQ(after.encoding, before.encoding);
        EXPECT_EQ(after.byteOrderMark, before.byteOrderMark);
        ASSERT_EQ(after.receipts.size(), before.receipts.size());
        for (size_t i = 0; i < before.receipts.size(); ++i) {
            EXPECT_EQ(after.receipts[i].amount, before.receipts[i].amount);
            EXPECT_EQ(after.receipts[i].line, before.receipts[i].line);
        }
        ASSERT_EQ(after.skipped.size(), before.skipped.size());
        for (size_t i = 0; i < before.skipped.size(); ++i)
            EXPECT_EQ(after.skipped[i].line, before.skipped[i].line);

        const std::string lineEnd = before.table->lineEnd;
        const std::string inText = decodeToUtf8(input, before.encoding);
        const std::string outText = decodeToUtf8(outcome.out, after.encoding);
        const std::vector<std::string> inLines = linesOf(inText, lineEnd);
        const std::vector<std::string> outLines = linesOf(outText, lineEnd);
        ASSERT_EQ(outLines.size(), inLines.size());
        const std::string separator(1, before.table->separator);
        for (size_t i = 0; i < inLines.size(); ++i) {
            const std::string& in = inLines[i];
            const std::string& out = outLines[i];
            const bool copied = out == in || out.rfind(in + separator, 0) == 0;
            EXPECT_TRUE(copied) << "line " << i + 1 << ": " << out;
        }
    }
}

}  // namespace
