/*
 * Checks the text, JSON and CSV writers on bundling results built by hand, so that no bundling
 * algorithm takes part. Small builder functions supply a result, a writer turns it into a string,
 * and the test compares that string as a whole, splits it into lines, or has JsonChecker parse it
 * into a tree that is then searched by key. A result holds positions counted from 1, and an
 * optional ReceiptOrigins maps them to file lines and table cells; without one, the line numbers
 * shown equal the positions. The checker is itself tested on broken documents, because the JSON
 * tests rest on its verdict.
 */
#include "report/bundle_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "json_checker.h"

namespace {

// The sum is worked out from the amounts, so a test bundle cannot carry a sum that disagrees with
// its receipts. Both vectors are taken by value: a caller can pass a braced list, or a vector it
// goes on using, as widest() does.
Bundle makeBundle(int64_t goal, std::vector<int32_t> positions, std::vector<int32_t> amounts) {
    Bundle bundle;
    bundle.goal = goal;
    bundle.positions = std::move(positions);
    bundle.amounts = std::move(amounts);
    // Reads the member, not the parameter of the same name, which has been moved from by now and
    // would add nothing.
    for (const int32_t amount : bundle.amounts)
        bundle.sum += amount;
    return bundle;
}

// The typical run: 30, 50, 70 and 40 for the goal 100 give 30 + 70, and 50 and 40 are left.
BundlingResult typicalRun() {
    BundlingResult result;
    result.goal = 100;
    result.total = 190;
    result.bundles = {makeBundle(100, {1, 3}, {30, 70})};
    // The two rest vectors run in parallel: position 2 holds 50 and position 4 holds 40. The sums
    // are set by hand and must agree: 100 in the bundle plus 90 left over is the total 190.
    result.restPositions = {2, 4};
    result.restAmounts = {50, 40};
    result.restSum = 90;
    return result;
}

// Two bundles for a goal raised to 200, a receipt kept out above the goal, one left over.
BundlingResult withKeptOut() {
    BundlingResult result;
    result.goal = 100;
    result.total = 12530;
    // The bundles carry the raised goal 200 while the result keeps 100, so a writer that mixed up
    // the two would show. Both bundles add up to 210, an excess of 10.
    result.bundles = {makeBundle(200, {1, 4}, {150, 60}), makeBundle(200, {2, 6}, {120, 90})};
    result.restPositions = {3, 5};
    result.restAmounts = {12000, 110};
    result.restSum = 12110;
    // Holds a position, not an index or an amount. Position 3 also stays in restPositions, and its
    // 12000 is part of restSum 12110, so a writer that shows the groups apart has to split them:
    // 12000 kept out, 110 left over.
    result.keptOut = {3};
    return result;
}

// 1001 receipts of the widest amounts, in bundles of seven, so that every row is full.
BundlingResult widest() {
    BundlingResult result;
    result.goal = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> positions, amounts;
    for (int32_t p = 1; p <= 1001; ++p) {
        // Odd positions get large negative amounts and even ones large positive amounts. Adding p
        // to the minimum or taking it from the maximum moves towards zero, so neither overflows,
        // and no two receipts share an amount, which lets a misplaced one be noticed.
        const int32_t amount = p % 2 ? std::numeric_limits<int32_t>::min() + p
                                     : std::numeric_limits<int32_t>::max() - p;
        result.total += amount;
        positions.push_back(p);
        amounts.push_back(amount);
        // 1001 is 143 × 7, so the last bundle is closed exactly at position 1001 and no receipt is
        // left for the rest.
        if (positions.size() == 7) {
            result.bundles.push_back(makeBundle(result.goal, positions, amounts));
            positions.clear();
            amounts.clear();
        }
    }
    return result;
}

// Splits at line feeds and drops them. Blank lines are kept as empty strings, so they count in the
// indexes the tests use; the line feed that ends the text adds no extra entry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TextOutput, TypicalRunShowsTheBundleAndTheRest) {
    // The whole text is compared, so blank lines, indents and the singular and plural forms ("1
    // bundle", "4 receipts") are fixed too.
    EXPECT_EQ(formatText(typicalRun()),
              "Goal 100: 4 receipts, total 190, 1 bundle\n"
              "\n"
              "Bundle 1: goal 100, sum 100, excess 0\n"
              "  line 1  30\n"
              "  line 3  70\n"
              "\n"
              "Kept out: none\n"
              "\n"
              "Left over: 2 receipts, sum 90\n"
              "  line 2  50\n"
              "  line 4  40\n");
}

// The lines are the file's, not the positions: here a file with a blank line after the third.
TEST(TextOutput, KeptOutAndLeftOverAreApartAndColumnsLineUp) {
    ReceiptOrigins origins;
    origins.lines = {1, 2, 3, 5, 6, 12};
    EXPECT_EQ(formatText(withKeptOut(), origins),
              "Goal 100: 6 receipts, total 12530, 2 bundles\n"
              "\n"
              "Bundle 1: goal 200, sum 210, excess 10\n"
              "  line  1    150\n"
              "  line  5     60\n"
              "\n"
              "Bundle 2: goal 200, sum 210, excess 10\n"
              "  line  2    120\n"
              "  line 12     90\n"
              "\n"
              "Kept out: 1 receipt, sum 12000\n"
              "  line  3  12000\n"
              "\n"
              "Left over: 1 receipt, sum 110\n"
              "  line  6    110\n");
}

// A table's other cells follow the amount, aligned by the columns they take on a terminal
// (two for a wide character), and a width cuts every row without splitting a character.
TEST(TextOutput, TableRowsShowTheirOtherCellsAlignedAndCut) {
    // The amount column is counted from 0, so 2 means the third cell. That cell is not repeated
    // behind the amount, and the line feed in "Corner\nshop" is expected as a blank, since it
    // would otherwise break the row in two.
    ReceiptOrigins origins;
    origins.table = true;
    origins.header = {"date", "shop", "amount"};
    origins.amountColumn = 2;
    origins.lines = {2, 3, 4, 5};
    origins.cells = {{"12/01", "\xE6\x9B\xB8\xE5\xBA\x97", "30"},  // 書店
                     {"12/02", "Corner\nshop", "50"},
                     {"12/03", "Kiosk", "70"},
                     {"12/04", "\xE9\xA7\x85", "40"}};  // 駅
    EXPECT_EQ(formatText(typicalRun(), origins),
              "Goal 100: 4 receipts, total 190, 1 bundle\n"
              "\n"
              "Bundle 1: goal 100, sum 100, excess 0\n"
              "  line 2  30  12/01  \xE6\x9B\xB8\xE5\xBA\x97\n"
              "  line 4  70  12/03  Kiosk\n"
              "\n"
              "Kept out: none\n"
              "\n"
              "Left over: 2 receipts, sum 90\n"
              "  line 3  50  12/02  Corner shop\n"
              "  line 5  40  12/04  \xE9\xA7\x85\n");
    const std::vector<std::string> cut = linesOf(formatText(typicalRun(), origins, 20));
    EXPECT_EQ(cut[3], "  line 2  30  12/01") << "the wide character would pass the width";
    EXPECT_EQ(cut[9], "  line 3  50  12/02");
    EXPECT_EQ(cut[0], "Goal 100: 4 receipts");
    // size() counts bytes, not columns. That serves here because the rows with wide characters
    // have lost them to the cut, leaving plain ASCII.
    for (const std::string& line : cut)
        EXPECT_LE(line.size(), 20u) << line;
}

TEST(TextOutput, NoBundleAndMostBundlesFigures) {
    BundlingResult result;
    result.strategy = Strategy::MostBundles;
    result.goal = 500;
    result.total = 30;
    result.restPositions = {1};
    result.restAmounts = {30};
    result.restSum = 30;
    result.upperBound = 0;
    result.provenOptimal = true;
    const std::vector<std::string> lines = linesOf(formatText(result));
    // Stops the test before lines[1] is read from a shorter output.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Goal 500: 1 receipt, total 30, 0 bundles");
    EXPECT_EQ(lines[1], "Most bundles: no plan makes more than 0; this plan is proven the most");
    // Nothing but the flag changes, so the difference in the second line comes from the proof
    // alone.
    result.provenOptimal = false;
    EXPECT_EQ(linesOf(formatText(result))[1],
              "Most bundles: no plan makes more than 0; not proven the most");
}

// Every receipt stands on a row of its own with its own amount, at any width of number.
TEST(TextOutput, WidestNumbersStandOneReceiptARow) {
    const BundlingResult result = widest();
    size_t entries = 0;
    for (const std::string& line : linesOf(formatText(result))) {
        std::istringstream words(line);
        std::string label, position, amount;
        // Picks out the receipt rows by their first word. Headings start with another word, and on
        // a blank line the read fails, so both are passed over.
        if (!(words >> label) || label != "line") continue;
        ASSERT_TRUE(static_cast<bool>(words >> position >> amount)) << line;
        const int32_t p = std::stoi(position);
        // Finds the receipt again from its printed position, seven to a bundle: position 10 gives
        // bundle index 9 / 7 = 1 and entry 9 % 7 = 2, the third of 8, 9, 10. This works because no
        // origins are passed, so the line printed is the position.
        EXPECT_EQ(std::stol(amount), result.bundles[(p - 1) / 7].amounts[(p - 1) % 7]) << line;
        ++entries;
    }
    // Without this count the loop would also pass on a text that lacked receipt rows.
    EXPECT_EQ(entries, 1001u);
}

TEST(JsonOutput, TypicalRunIsOneDocumentWithTheKeysAndValues) {
    const std::string text = formatJson(typicalRun());
    const std::optional<JsonValue> document = JsonChecker::parse(text);
    // Stops here on a document that does not parse, since the lines below dereference the result.
    // It also makes text.back() valid, as the checker refuses an empty text.
    ASSERT_TRUE(document) << text;
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> keys;
    for (const auto& [key, value] : document->members)
        keys.push_back(key);
    // Comparing the list of keys fixes their order and shows that no further key is present, which
    // looking up single keys could not.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "strategy", "goal", "total", "bundles",
                                              "rest", "skipped"}));
    EXPECT_EQ(document->find("version")->integer, 1);
    EXPECT_EQ(document->find("strategy")->text, "least-excess");
    EXPECT_EQ(document->find("goal")->integer, 100);
    EXPECT_EQ(document->find("total")->integer, 190);
    const JsonValue& bundles = *document->find("bundles");
    ASSERT_EQ(bundles.items.size(), 1u);
    const JsonValue& bundle = bundles.items[0];
    EXPECT_EQ(bundle.find("goal")->integer, 100);
    EXPECT_EQ(bundle.find("positions")->integers(), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(bundle.find("lines")->integers(), (std::vector<int64_t>{1, 3}));
    // find() gives a null pointer for a key that is absent, which is how the tests check that
    // something was not written.
    EXPECT_EQ(bundle.find("rows"), nullptr) << "rows only for a table";
    EXPECT_EQ(bundle.find("amounts")->integers(), (std::vector<int64_t>{30, 70}));
    EXPECT_EQ(bundle.find("sum")->integer, 100);
    EXPECT_EQ(bundle.find("excess")->integer, 0);
    const JsonValue& rest = *document->find("rest");
    EXPECT_EQ(rest.find("positions")->integers(), (std::vector<int64_t>{2, 4}));
    EXPECT_EQ(rest.find("lines")->integers(), (std::vector<int64_t>{2, 4}));
    EXPECT_EQ(rest.find("amounts")->integers(), (std::vector<int64_t>{50, 40}));
    EXPECT_EQ(rest.find("sum")->integer, 90);
    ASSERT_NE(rest.find("kept_out"), nullptr);
    EXPECT_TRUE(rest.find("kept_out")->items.empty());
    // The kind is checked besides the emptiness, so that an empty list has to be written as an
    // array and not as null.
    EXPECT_EQ(rest.find("kept_out")->kind, JsonValue::Kind::Array);
}

// From a table: the file lines, each row as header name to cell (escaped as JSON wants, a
// column without a name of its own under "column N"), and the rows left out.
TEST(JsonOutput, TableInputAddsRowsAndTheRowsLeftOut) {
    ReceiptOrigins origins;
    origins.table = true;
    // The second header is empty and the fourth repeats the first. Both would make poor or
    // duplicate keys, so those cells are expected under "column 2" and "column 4", counted from 1.
    origins.header = {"date", "", "amount", "date"};
    origins.amountColumn = 2;
    origins.lines = {3, 4, 6, 7};
    origins.cells = {{"12/01", "say \"hi\"", "30", "x"},
                     {"12/02", "a\\b", "50", ""},
                     {"12/03", "two\nlines", "70", ""},
                     {"12/04", "\x01", "40", ""}};
    origins.skipped = {{5, "empty amount, row left out"}, {8, "total row left out"}};
    const std::string text = formatJson(typicalRun(), origins);
    const std::optional<JsonValue> document = JsonChecker::parse(text);
    ASSERT_TRUE(document) << text;
    const JsonValue& bundle = document->find("bundles")->items.at(0);
    EXPECT_EQ(bundle.find("lines")->integers(), (std::vector<int64_t>{3, 6}));
    const JsonValue& rows = *bundle.find("rows");
    ASSERT_EQ(rows.items.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : rows.items[0].members)
        keys.push_back(key);
    // The amount keeps its place among the cells here, unlike in the text output, where it stands
    // in front.
    EXPECT_EQ(keys, (std::vector<std::string>{"date", "column 2", "amount", "column 4"}));
    EXPECT_EQ(rows.items[0].find("column 2")->text, "say \"hi\"");
    // The parsed value has the real line feed back: JSON forbids a raw one inside a string, so it
    // must have been escaped on the way. The same holds for the control character below.
    EXPECT_EQ(rows.items[1].find("column 2")->text, "two\nlines");
    const JsonValue& rest = *document->find("rest");
    EXPECT_EQ(rest.find("lines")->integers(), (std::vector<int64_t>{4, 7}));
    EXPECT_EQ(rest.find("rows")->items.at(0).find("column 2")->text, "a\\b");
    EXPECT_EQ(rest.find("rows")->items.at(1).find("column 2")->text, "\x01");
    const JsonValue& skipped = *document->find("skipped");
    ASSERT_EQ(skipped.items.size(), 2u);
    EXPECT_EQ(skipped.items[1].find("line")->integer, 8);
    EXPECT_EQ(skipped.items[1].find("reason")->text, "total row left out");
}

TEST(JsonOutput, TotalsBeyondThirtyTwoBitsStayExact) {
    const BundlingResult result = widest();
    const std::optional<JsonValue> document = JsonChecker::parse(formatJson(result));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->find("total")->integer, result.total);
    const JsonValue& bundles = *document->find("bundles");
    ASSERT_EQ(bundles.items.size(), result.bundles.size());
    // In the first bundle four amounts near the minimum and three near the maximum add up to
    // -2147483647. Less the goal 2147483647 that is an excess of -4294967294, which a 32-bit
    // number could not hold.
    for (size_t b = 0; b < result.bundles.size(); ++b) {
        EXPECT_EQ(bundles.items[b].find("sum")->integer, result.bundles[b].sum);
        EXPECT_EQ(bundles.items[b].find("excess")->integer, excessOf(result.bundles[b]));
    }
    // The check above means something only if a sum leaves the 32-bit range.
    EXPECT_LT(excessOf(result.bundles[0]), std::numeric_limits<int32_t>::min());
}

TEST(JsonOutput, MostBundlesAddsTheBoundAndTheProof) {
    BundlingResult result = withKeptOut();
    result.strategy = Strategy::MostBundles;
    result.upperBound = 3;
    result.provenOptimal = false;
    const std::optional<JsonValue> document = JsonChecker::parse(formatJson(result));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->find("strategy")->text, "most-bundles");
    EXPECT_EQ(document->find("upper_bound")->integer, 3);
    EXPECT_EQ(document->find("proven_optimal")->kind, JsonValue::Kind::Bool);
    EXPECT_FALSE(document->find("proven_optimal")->boolean);
    // The kept-out entry is a position, the same number that also stands in the rest's positions.
    EXPECT_EQ(document->find("rest")->find("kept_out")->integers(), (std::vector<int64_t>{3}));
    EXPECT_EQ(document->find("bundles")->items[1].find("goal")->integer, 200);
    // The least-excess output carries neither figure.
    const std::optional<JsonValue> plain = JsonChecker::parse(formatJson(withKeptOut()));
    ASSERT_TRUE(plain);
    // The keys must be absent altogether, not present with a null or a zero.
    EXPECT_EQ(plain->find("upper_bound"), nullptr);
    EXPECT_EQ(plain->find("proven_optimal"), nullptr);
}

TEST(JsonOutput, NoBundleGivesAnEmptyArray) {
    BundlingResult result;
    result.goal = 1000;
    result.total = 5;
    result.restPositions = {1};
    result.restAmounts = {5};
    result.restSum = 5;
    const std::optional<JsonValue> document = JsonChecker::parse(formatJson(result));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->find("bundles")->kind, JsonValue::Kind::Array);
    EXPECT_TRUE(document->find("bundles")->items.empty());
}

// The checker must refuse what a strict reader refuses, or the tests above prove nothing.
TEST(JsonOutput, TheCheckerRefusesBrokenDocuments) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Some cases go beyond JSON's own grammar, which permits fractions and repeated keys. The
    // writer's numbers are whole and its keys must be unique, so the checker refuses both.
    const Case cases[] = {
        {"trailing comma in an object", R"({"a": 1,})"},
        {"trailing comma in an array", "[1, 2,]"},
        {"two documents", "{} {}"},
        {"bare word", "{\"a\": yes}"},
        {"a key twice", R"({"a": 1, "a": 2})"},
        {"leading zero", "[01]"},
        {"a fraction", "[1.5]"},
        {"beyond 64 bits", "[9223372036854775808]"},
        {"unclosed", R"({"a": [1, 2})"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(JsonChecker::parse(c.text).has_value());
    }
    // The lowest 64-bit value must still be read. Its digits are those refused above without the
    // sign, so the limit is tested from both sides.
    EXPECT_TRUE(JsonChecker::parse("[-9223372036854775808]").has_value());
}

TEST(CsvOutput, OneRowPerReceiptInFileOrder) {
    // The rows are merged from the bundles and the rest and ordered by position. The third column
    // is the bundle's number from 1, "kept-out", or empty for a receipt left over, as at position
    // 5.
    EXPECT_EQ(formatCsv(withKeptOut()),
              "position,amount,bundle\n"
              "1,150,1\n"
              "2,120,2\n"
              "3,12000,kept-out\n"
              "4,60,1\n"
              "5,110,\n"
              "6,90,2\n");
    EXPECT_EQ(formatCsv(typicalRun()),
              "position,amount,bundle\n"
              "1,30,1\n"
              "2,50,\n"
              "3,70,1\n"
              "4,40,\n");
}

TEST(CsvOutput, MostBundlesCarriesTheBoundAndTheProofOnEveryRow) {
    struct Case {
        const char* name;
        bool proven;
        const char* figures;
    };
    const Case cases[] = {
        {"proven", true, ",1,true\n"},
        {"not proven", false, ",1,false\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundlingResult result = typicalRun();
        result.strategy = Strategy::MostBundles;
        result.upperBound = 1;
        result.provenOptimal = c.proven;
        // Made a std::string because a literal and a char pointer cannot be joined with +. It ends
        // each row, line feed included, so the receipt left over reads "2,50,,1,true": its empty
        // bundle field keeps its comma.
        const std::string f = c.figures;
        EXPECT_EQ(formatCsv(result),
                  "position,amount,bundle,upper_bound,proven_optimal\n"
                  "1,30,1" +
                      f + "2,50," + f + "3,70,1" + f + "4,40," + f);
    }
}

TEST(CsvOutput, FieldsAreQuotedAsTheRfcWants) {
    struct Case {
        const char* name;
        std::string field;
        std::string written;
    };
    // A comma, a quote, a line feed or a lone carriage return brings on the quotes, and a quote
    // inside is doubled; blanks at the ends do not. The yen case splits its literal because
    // "\xA51" would be read as one hex escape that swallows the digit.
    const Case cases[] = {
        {"plain", "1200", "1200"},
        {"empty", "", ""},
        {"comma", "Shop, Inc.", "\"Shop, Inc.\""},
        {"double quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"carriage return", "a\rb", "\"a\rb\""},
        {"blanks stay bare", " 12 ", " 12 "},
        {"yen sign",
         "\xC2\xA5"
         "1",
         "\xC2\xA5"
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csvQuoted(c.field), c.written);
    }
}

TEST(Output, FormatPicksTheWriter) {
    // The expected values come from the writers themselves, so this test checks the choice of
    // writer and stays valid when a format changes.
    const BundlingResult result = typicalRun();
    EXPECT_EQ(formatResult(result, OutputFormat::Text), formatText(result));
    EXPECT_EQ(formatResult(result, OutputFormat::Json), formatJson(result));
    EXPECT_EQ(formatResult(result, OutputFormat::Csv), formatCsv(result));
}

}  // namespace
