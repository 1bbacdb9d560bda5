/*
 * Feeds text held in memory to the CSV receipt code and compares what comes back with expected
 * values. The tests go from a single field (parseCsvAmount, checkAmount) to whole files
 * (readCsvReceipts), then to the plain split into rows (splitCsvRows) and the copy of a table with
 * one more column (tableWithColumn). Small helpers turn a column into options and a result into
 * plain vectors, so that lists are compared whole. Errors are compared mostly as the text from
 * formatReadError, so a change of wording, line or column number there fails here too. The cases
 * share no changing state.
 */
#include "receipts/csv_receipts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These strings are constructed at program start in the order they are defined, and kFileCases
// joins them into its own data at that same stage. They must stay above it, or the table would be
// built from strings that do not exist yet.
const std::string kYen = "\xC2\xA5";               // ¥
const std::string kFullWidthYen = "\xEF\xBF\xA5";  // ￥
const std::string kEn = "\xE5\x86\x86";            // 円

TEST(CsvAmount, FieldsAsReceiptsAndSpreadsheetsWriteThem) {
    struct Case {
        const char* name;
        std::string field;
        // No value means that the field must be refused. That differs from an amount of 0: "0"
        // must give 0, while an empty field must give nothing.
        std::optional<int32_t> amount;
    };
    // A hex escape takes in every hex digit after it, so "\xC2" and "100" stay separate literals;
    // joined, they would form one oversized escape. That case must be refused, not read as 100
    // with the stray byte passed over. The smallest amount is written as -2147483647 - 1 because
    // 2147483648 does not fit a 32-bit int before the minus sign applies. A comma must stand
    // before exactly three digits: "1,200" passes, "12,00" and "1,2000" do not.
    const Case cases[] = {
        {"plain", "1200", 1200},
        {"thousands separator", "1,200", 1200},
        {"two separators", "12,345,678", 12345678},
        {"yen sign", kYen + "1,200", 1200},
        {"full-width yen sign", kFullWidthYen + "1200", 1200},
        {"yen suffix", "1200" + kEn, 1200},
        {"yen suffix after a blank", "1,200 " + kEn, 1200},
        {"yen sign and a blank", kYen + " 800", 800},
        {"refund", "-500", -500},
        {"refund before the yen sign", "-" + kYen + "500", -500},
        {"refund after the yen sign", kYen + "-500", -500},
        {"plus sign", "+75", 75},
        {"blanks around", "  1200\t", 1200},
        {"zero", "0", 0},
        {"leading zeros", "007", 7},
        {"largest", "2147483647", 2147483647},
        {"smallest", "-2,147,483,648", -2147483647 - 1},
        {"beyond 32 bits", "2147483648", std::nullopt},
        {"far beyond 32 bits", "99999999999999999999999", std::nullopt},
        {"below 32 bits", "-2147483649", std::nullopt},
        {"word", "abc", std::nullopt},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"decimal point", "12.5", std::nullopt},
        {"trailing text", "1200abc", std::nullopt},
        {"separator in the wrong place", "12,00", std::nullopt},
        {"group of four", "1,2000", std::nullopt},
        {"leading group of four", "1200,000", std::nullopt},
        {"trailing comma", "1,200,", std::nullopt},
        {"leading comma", ",200", std::nullopt},
        {"two signs", "--5", std::nullopt},
        {"sign on both sides of the yen sign", "-" + kYen + "-5", std::nullopt},
        {"yen sign alone", kYen, std::nullopt},
        {"suffix alone", kEn, std::nullopt},
        {"blank inside the digits", "1 200", std::nullopt},
        {"sign after the digits", "500-", std::nullopt},
        {"half of a yen sign",
         "\xC2"
         "100",
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases run in one loop on one source line, so only this trace tells which of them
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseCsvAmount(c.field), c.amount);
    }
}

// Only the column is set; the other options keep their defaults. The string may be a header name
// such as "amount" or a column number such as "3", counted from 1.
CsvOptions byColumn(const std::string& column) {
    CsvOptions options;
    options.column = column;
    return options;
}

// Keeps the order of the receipts, so a comparison also catches rows that come back swapped.
std::vector<int32_t> amountsOf(const CsvReceipts& result) {
    std::vector<int32_t> amounts;
    for (const Receipt& receipt : result.receipts)
        amounts.push_back(receipt.amount);
    return amounts;
}

// Keeps only where a row was left out, not why: a total row and a row with an empty amount look
// the same in the lists compared here.
std::vector<int64_t> skippedLines(const CsvReceipts& result) {
    std::vector<int64_t> lines;
    for (const SkippedRow& row : result.skipped)
        lines.push_back(row.line);
    return lines;
}

// The forms that statements and Japanese exports add, and how a fraction is told apart.
TEST(CsvAmount, FormsOfStatementsAndJapaneseExports) {
    struct Case {
        const char* name;
        std::string cell;
        bool cp932;
        AmountCheck check;
        // Counts only when check is Amount; the 0 in the other cases is a filler that is not
        // compared.
        int32_t amount;
    };
    // Range is judged before the fraction: "1,200.50" gives Fraction, but "3000000000.5" gives
    // OutOfRange, since its whole part already exceeds 2147483647. A fraction of zeros is dropped,
    // so "1,200.00" is 1200. Two marks of a negative amount do not cancel out: "(-5)" is refused,
    // not read as 5. The same bytes "\3,480" appear twice, to show that only the CP932 rule turns
    // the backslash into a yen sign.
    const Case cases[] = {
        {"full-width digits and comma", "\xEF\xBC\x91\xEF\xBC\x8C\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x90",
         false, AmountCheck::Amount, 1200},
        {"full-width yen and digits", kFullWidthYen + "\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90", false,
         AmountCheck::Amount, 500},
        {"minus sign", "\xE2\x88\x92" "1,200", false, AmountCheck::Amount, -1200},
        {"black triangle", "\xE2\x96\xB2" "1,200", false, AmountCheck::Amount, -1200},
        {"white triangle", "\xE2\x96\xB3" "300", false, AmountCheck::Amount, -300},
        {"parentheses", "(1,200)", false, AmountCheck::Amount, -1200},
        {"parentheses around a yen sign", "(" + kYen + "1,200)", false, AmountCheck::Amount, -1200},
        {"zero fraction", "1,200.00", false, AmountCheck::Amount, 1200},
        {"yen suffix after a zero fraction", "1200.0" + kEn, false, AmountCheck::Amount, 1200},
        {"fraction that is not zero", "1,200.50", false, AmountCheck::Fraction, 0},
        {"fraction beyond 32 bits stays out of range", "3000000000.5", false,
         AmountCheck::OutOfRange, 0},
        {"point without digits", "1200.", false, AmountCheck::NotAnAmount, 0},
        {"backslash in a CP932 file is the yen sign", "\\3,480", true, AmountCheck::Amount, 3480},
        {"backslash elsewhere is not", "\\3,480", false, AmountCheck::NotAnAmount, 0},
        {"sign inside parentheses", "(-5)", false, AmountCheck::NotAnAmount, 0},
        {"two minus marks", "\xE2\x96\xB2-5", false, AmountCheck::NotAnAmount, 0},
        {"ideographic spaces around", "\xE3\x80\x80" "42\xE3\x80\x80", false, AmountCheck::Amount, 42},
        {"empty", " \t", false, AmountCheck::Empty, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that an amount from the case before cannot pass for this
        // one's result.
        int32_t value = 0;
        EXPECT_EQ(checkAmount(c.cell, AmountRules{c.cp932}, value), c.check);
        // What checkAmount leaves in value after a refusal is not pinned down here; callers can
        // rely on it only after Amount.
        if (c.check == AmountCheck::Amount) {
            EXPECT_EQ(value, c.amount);
        }
    }
}

// One file and its expected outcome. The error text decides which half counts: with none, the
// amounts and skipped lines are checked; with one, the message is checked and the amounts are not
// looked at.
struct FileCase {
    const char* name;
    std::string data;
    std::string column;
    std::vector<int32_t> amounts;  // when accepted
    std::string error;             // when refused: the whole message
    // Stands last with a default so that most entries can stop after the error. Leaving it out is
    // still a check: no row may be skipped.
    std::vector<int64_t> skipped = {};  // when accepted: the lines of the rows left out
};

const FileCase kFileCases[] = {
    {"spreadsheet export by header name",
     "date,shop,amount\n2026-12-01,\"Shop, Inc.\",1200\n2026-12-02,Corner,\"1,500\"\n",
     "amount",
     {1200, 1500},
     ""},
    {"the same by column number",
     "date,shop,amount\n2026-12-01,\"Shop, Inc.\",1200\n2026-12-02,Corner,\"1,500\"\n",
     "3",
     {1200, 1500},
     ""},
    {"a word in the column names its line and column",
     "date,shop,amount\n2026-12-01,\"Shop, Inc.\",1200\n2026-12-02,Corner,abc\n",
     "amount",
     {},
     "f.csv:3:3: 'abc' is not an amount"},
    {"byte-order mark and CR LF",
     "\xEF\xBB\xBF"
     "amount\r\n100\r\n200\r\n",
     "amount",
     {100, 200},
     ""},
    {"old line ends of CR alone", "amount\r100\r200", "amount", {100, 200}, ""},
    {"no line end at the end", "amount\n100\n200", "amount", {100, 200}, ""},
    {"empty rows skipped", "amount\n\n100\n\n\n200\n\n", "amount", {100, 200}, ""},
    {"a row of empty fields skipped", "a,b\n1,2\n,\n3,4\n", "b", {2, 4}, ""},
    {"empty lines before the header", "\n\nx,amount\n1,2\n", "amount", {2}, ""},
    {"header only", "date,amount\n", "amount", {}, ""},
    {"header name with blanks around", " date , amount \n1, 9\n", "amount", {9}, ""},
    {"header name in another case", "Date,Amount\n1,9\n", "amount", {9}, ""},
    {"exact name before another case", "AMOUNT,amount\n1,9\n", "amount", {9}, ""},
    {"a name given twice",
     "amount,amount\n1,9\n",
     "amount",
     {},
     "f.csv:1:2: the header names 'amount' twice, in columns 1 and 2"},
    {"quoted header", "\"a,b\",c\n5,6\n", "a,b", {5}, ""},
    {"amounts written in every way",
     "amount\n1200\n\"1,200\"\n\"" + kYen + "1,200\"\n\"" + kFullWidthYen + "1,200\"\n1200" + kEn +
         "\n-500\n  42  \n",
     "amount",
     {1200, 1200, 1200, 1200, 1200, -500, 42},
     ""},
    {"blanks around a quoted field", "a\n  \"1,200\"  \n", "a", {1200}, ""},
    {"doubled quote inside a field of another column",
     "note,amount\n\"say \"\"hi\"\"\",3\n",
     "amount",
     {3},
     ""},
    {"line break inside a quoted field counts as a line",
     "note,amount\n\"two\nlines\",3\nx,bad\n",
     "amount",
     {},
     "f.csv:4:2: 'bad' is not an amount"},
    {"CR LF inside a quoted field counts once",
     "note,amount\n\"two\r\nlines\",3\r\nx,bad\r\n",
     "amount",
     {},
     "f.csv:4:2: 'bad' is not an amount"},
    {"an unquoted thousands separator adds a field",
     "date,amount\n2026-12-01,1,200\n",
     "amount",
     {},
     "f.csv:2:3: more fields than the header's 2 (does an amount like 1,200 lack its double "
     "quotes?)"},
    {"empty fields beyond the header are harmless", "a,b\n1,2,,\n", "b", {2}, ""},
    {"empty field in the column is left out", "a,b\n1,\n2,3\n", "b", {3}, "", {2}},
    {"a row too short has an empty amount", "a,b,c\n1,2\n", "c", {}, "", {2}},
    {"amount beyond 32 bits",
     "a\n3000000000\n",
     "a",
     {},
     "f.csv:2:1: '3000000000' lies outside the 32-bit range"},
    {"no such header name",
     "date,shop\n1,2\n",
     "amount",
     {},
     "f.csv:1: no column 'amount' in the header ('date', 'shop')"},
    {"column number beyond the header",
     "date,shop\n1,2\n",
     "3",
     {},
     "f.csv:1: the header has no column 3 ('date', 'shop')"},
    {"huge column number",
     "date,shop\n1,2\n",
     "99999999999999999999",
     {},
     "f.csv:1: the header has no column 99999999999999999999 ('date', 'shop')"},
    {"empty file", "", "a", {}, "f.csv:1: no header row"},
    {"only empty rows", "\n,\n\n", "a", {}, "f.csv:1: no header row"},
    {"unclosed quote names the line it opened on",
     "a\n1\n\"2\n3\n",
     "a",
     {},
     "f.csv:3:1: the quoted field is not closed"},
    {"text after a closing quote",
     "a,b\n\"1\"x,2\n",
     "b",
     {},
     "f.csv:2:1: text after the closing double quote"},
    {"control bytes in a shown field",
     "a\n\"x\ny\"\n",
     "a",
     {},
     "f.csv:2:1: 'x?y' is not an amount"},
    {"semicolons", "date;amount\n1;\"1,5\"\n2;300\n", "amount", {}, "f.csv:2:2: '1,5' is not an amount"},
    {"semicolons with grouped amounts", "date;amount\n1;1,500\n2;300\n", "amount", {1500, 300}, ""},
    {"tabs", "date\tamount\n1\t1,500\n", "amount", {1500}, ""},
    {"header found after a preamble",
     "Statement\nname,Taro\n\ndate,shop,amount\n1,a,100\n2,b,200\n",
     "amount",
     {100, 200},
     ""},
    {"name matched in full width and another case",
     "date,\xEF\xBC\xA1\xEF\xBD\x8D\xEF\xBD\x8F\xEF\xBD\x95\xEF\xBD\x8E\xEF\xBD\x94\n1,5\n",
     " amount ",
     {5},
     ""},
    {"column number: the header is the row before the first amount",
     "Statement\ndate,shop,amount\n1,a,100\n",
     "3",
     {100},
     ""},
    {"column number: an amount in the first row means no header",
     "1,a,100\n2,b,200\n",
     "3",
     {100, 200},
     ""},
    {"total row by its word", "date,amount\n1,100\n2,200\nTotal,300\n", "amount", {100, 200}, "", {4}},
    {"Japanese total row", "d,s,a\n1,x,100\n\xE5\x90\x88\xE8\xA8\x88,,\"5,560\"\n", "a", {100}, "",
     {3}},
    {"a word that holds total is no total", "d,a\ntotally,100\n", "a", {100}, ""},
    {"a last row with the sum and nothing else", "d,a\n1,100\n2,200\n,300\n", "a", {100, 200}, "",
     {4}},
    {"a last row with the sum and a date is a receipt", "d,a\n1,100\n2,200\n3,300\n", "a",
     {100, 200, 300}, ""},
    {"a one-column table has no closing sum", "a\n100\n200\n300\n", "a", {100, 200, 300}, ""},
    {"no column: the names of the likely header and the encoding",
     "Statement\nd,s,amount\n1,2,3\n",
     "yen",
     {},
     "f.csv:2: no column 'yen' in the header ('d', 's', 'amount')"},
    {"fraction names its place", "d,a\n1,12.5\n", "a", {}, "f.csv:2:2: '12.5' has a fraction; amounts are whole yen"},
    {"undecodable bytes show as ?", "d,a\n1,\xFF\xFE\n", "a", {}, "f.csv:2:2: '?" "?' is not an amount"},
    {"a long field is cut in the message",
     "a\n" + std::string(50, 'z') + "\n",
     "a",
     {},
     "f.csv:2:1: '" + std::string(40, 'z') + "...' is not an amount"},
};

TEST(CsvReceipts, FilesAndTheirErrors) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        const CsvReceipts result = readCsvReceipts(c.data, byColumn(c.column));
        if (c.error.empty()) {
            // The streamed message is evaluated only when the assertion fails, which is when the
            // error holds a value to dereference. A failed ASSERT also leaves the whole test, so
            // later cases do not run.
            ASSERT_FALSE(result.error.has_value()) << formatReadError(*result.error, "f.csv");
            EXPECT_EQ(amountsOf(result), c.amounts);
            EXPECT_EQ(skippedLines(result), c.skipped);
        } else {
            ASSERT_TRUE(result.error.has_value());
            EXPECT_EQ(formatReadError(*result.error, "f.csv"), c.error);
            EXPECT_TRUE(result.receipts.empty()) << "nothing is half-read";
        }
    }
}

// A large export: every amount comes back, whatever the other columns hold.
TEST(CsvReceipts, ManyRowsWithQuotedNeighbours) {
    std::string data = "date,shop,amount,memo\n";
    std::vector<int32_t> want;
    for (int32_t k = 1; k <= 1001; ++k) {
        // Gives amounts from -20000 to 79999, refunds among them: k = 1 gives 7919 - 20000 =
        // -12081, and k = 13 gives 102947 % 100000 - 20000 = -17053. As 7919 and 100000 share no
        // factor, no amount repeats within the 1001 rows, so a lost, doubled or swapped row
        // changes the list.
        const int32_t amount = (k * 7919) % 100000 - 20000;
        want.push_back(amount);
        // Each row spans two lines and hides a comma, doubled quotes and a bare LF inside quotes,
        // while the row itself ends in CR LF. Splitting at plain commas or line ends would
        // misplace the amounts.
        data += "2026-12-01,\"Shop " + std::to_string(k) + ", Inc.\"," + std::to_string(amount) +
                ",\"a \"\"memo\"\"\n over two lines\"\r\n";
    }
    const CsvReceipts result = readCsvReceipts(data, byColumn("amount"));
    ASSERT_FALSE(result.error.has_value()) << result.error->what;
    EXPECT_EQ(amountsOf(result), want);
}

// The table that the page shows: the rows that are not empty as the amounts are read from them,
// each with the line it starts on, so that a message's line finds its row.
TEST(CsvRows, RowsAsTheReaderSplitsThem) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
        std::vector<int64_t> lines;
        char separator;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"header and rows", "date,amount\n12-01,1200\n", {{"date", "amount"}, {"12-01", "1200"}},
         {1, 2}, ',', std::nullopt},
        {"quotes taken off, doubled quotes kept once", "a,b\n\"Shop, Inc.\",\"say \"\"hi\"\"\"\n",
         {{"a", "b"}, {"Shop, Inc.", "say \"hi\""}}, {1, 2}, ',', std::nullopt},
        {"a line break inside quotes: the next row starts two lines on",
         "a,b\r\n\"x\r\ny\",1\r\nz,2\r\n", {{"a", "b"}, {"x\r\ny", "1"}, {"z", "2"}}, {1, 2, 4}, ',',
         std::nullopt},
        {"tabs: the separator that splits the header widest", "date\tshop\tamount\n1\tA, B\t3\n",
         {{"date", "shop", "amount"}, {"1", "A, B", "3"}}, {1, 2}, '\t', std::nullopt},
        {"cells copied from a spreadsheet: tabs, though commas split the first row as wide",
         "12-01\tShop, Inc.\t1,200\n12-02\tCorner\t800\n",
         {{"12-01", "Shop, Inc.", "1,200"}, {"12-02", "Corner", "800"}}, {1, 2}, '\t',
         std::nullopt},
        {"empty rows skipped", "\n a\n\n,\n1\n", {{" a"}, {"1"}}, {2, 5}, ',', std::nullopt},
        {"an empty file", "", {}, {}, ',', std::nullopt},
        {"an unclosed quote", "a\n\"1\n", {{"a"}}, {1}, ',', "t.csv:2:1: the quoted field is not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRows table = splitCsvRows(c.text, std::nullopt);
        Rows rows;
        std::vector<int64_t> lines;
        for (const CsvRow& row : table.rows) {
            rows.push_back(row.fields);
            lines.push_back(row.line);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(table.separator, c.separator);
        // Made into an optional string so that one comparison covers both a missing error and its
        // exact text.
        std::optional<std::string> error;
        if (table.error) error = formatReadError(*table.error, "t.csv");
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace

namespace {

// The copy of a table with the bundle column: a short row and a row with a trailing empty field
// (as statements export their total rows) put their cell under the column's name too, so that
// the copy reads back to the same receipts.
TEST(CsvTableCopy, TheNewColumnStandsAfterTheWidestRow) {
    // The rows have 3, 3, 4, 2 and 3 fields, the header included. The widest has 4, so the added
    // column must be the fifth.
    const std::string text =
        "date,shop,amount\n12-01,A,1200\n12-02,B,800,\n12-03,C\n12-04,,300\n";
    const CsvReceipts read = readCsvReceipts(text, byColumn("amount"));
    ASSERT_FALSE(read.error.has_value()) << read.error->what;
    ASSERT_EQ(read.receipts.size(), 3u);
    // The cells go with the receipts in order, not with the rows: "1" to 1200, "2" to 800,
    // "kept-out" to 300. The row "12-03,C" has no amount and so no receipt; it gets an empty cell.
    // Put straight after its own last field, a cell there would land under "amount".
    const std::string copy = tableWithColumn(read.table, "bundle", {"1", "2", "kept-out"});
    EXPECT_EQ(copy,
              "date,shop,amount,,bundle\n12-01,A,1200,,1\n12-02,B,800,,2\n12-03,C,,,\n"
              "12-04,,300,,kept-out\n");
    const CsvReceipts again = readCsvReceipts(copy, byColumn("amount"));
    ASSERT_FALSE(again.error.has_value()) << again.error->what;
    ASSERT_EQ(again.receipts.size(), read.receipts.size());
    for (size_t i = 0; i < read.receipts.size(); ++i) {
        EXPECT_EQ(again.receipts[i].amount, read.receipts[i].amount);
        EXPECT_EQ(again.receipts[i].line, read.receipts[i].line);
    }
}

}  // namespace
