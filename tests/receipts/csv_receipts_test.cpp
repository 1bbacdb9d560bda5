#include "receipts/csv_receipts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kYen = "\xC2\xA5";               // ¥
const std::string kFullWidthYen = "\xEF\xBF\xA5";  // ￥
const std::string kEn = "\xE5\x86\x86";            // 円

TEST(CsvAmount, FieldsAsReceiptsAndSpreadsheetsWriteThem) {
    struct Case {
        const char* name;
        std::string field;
        std::optional<int32_t> amount;
    };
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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseCsvAmount(c.field), c.amount);
    }
}

struct FileCase {
    const char* name;
    std::string data;
    std::string column;
    std::vector<int32_t> amounts;  // when accepted
    std::string error;             // when refused: the whole message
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
    {"first of two equal names", "amount,amount\n1,9\n", "amount", {1}, ""},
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
    {"empty field in the column",
     "a,b\n1,\n",
     "b",
     {},
     "f.csv:2:2: the field is empty, not an amount"},
    {"row too short", "a,b,c\n1,2\n", "c", {}, "f.csv:2:3: the row has no field 3"},
    {"amount beyond 32 bits",
     "a\n3000000000\n",
     "a",
     {},
     "f.csv:2:1: '3000000000' lies outside the 32-bit range"},
    {"no such header name",
     "date,shop\n1,2\n",
     "amount",
     {},
     "f.csv:1: no column 'amount' in the header"},
    {"column number beyond the header",
     "date,shop\n1,2\n",
     "3",
     {},
     "f.csv:1: the header has no column 3"},
    {"huge column number",
     "date,shop\n1,2\n",
     "99999999999999999999",
     {},
     "f.csv:1: the header has no column 99999999999999999999"},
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
    {"a long field is cut in the message",
     "a\n" + std::string(50, 'z') + "\n",
     "a",
     {},
     "f.csv:2:1: '" + std::string(40, 'z') + "...' is not an amount"},
};

TEST(CsvReceipts, FilesAndTheirErrors) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        const CsvReceipts result = readCsvReceipts(c.data, c.column, "f.csv");
        if (c.error.empty()) {
            EXPECT_FALSE(result.error.has_value()) << *result.error;
            EXPECT_EQ(result.amounts, c.amounts);
        } else {
            ASSERT_TRUE(result.error.has_value());
            EXPECT_EQ(*result.error, c.error);
            EXPECT_TRUE(result.amounts.empty()) << "nothing is half-read";
            const std::string line = c.error.substr(6, c.error.find(':', 6) - 6);
            EXPECT_EQ(std::to_string(result.errorLine), line);
        }
    }
}

// A large export: every amount comes back, whatever the other columns hold.
TEST(CsvReceipts, ManyRowsWithQuotedNeighbours) {
    std::string data = "date,shop,amount,memo\n";
    std::vector<int32_t> want;
    for (int32_t k = 1; k <= 1001; ++k) {
        const int32_t amount = (k * 7919) % 100000 - 20000;
        want.push_back(amount);
        data += "2026-12-01,\"Shop " + std::to_string(k) + ", Inc.\"," + std::to_string(amount) +
                ",\"a \"\"memo\"\"\n over two lines\"\r\n";
    }
    const CsvReceipts result = readCsvReceipts(data, "amount", "big.csv");
    ASSERT_FALSE(result.error.has_value()) << *result.error;
    EXPECT_EQ(result.amounts, want);
}

// The table that the page shows: the rows as the amounts are read from them, each with the line
// it starts on, so that a message's line finds its row.
TEST(CsvTable, RowsAsTheReaderSplitsThem) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string data;
        Rows rows;
        std::vector<int64_t> lines;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"header and rows", "date,amount\n12-01,1200\n", {{"date", "amount"}, {"12-01", "1200"}},
         {1, 2}, std::nullopt},
        {"quotes taken off, doubled quotes kept once", "a,b\n\"Shop, Inc.\",\"say \"\"hi\"\"\"\n",
         {{"a", "b"}, {"Shop, Inc.", "say \"hi\""}}, {1, 2}, std::nullopt},
        {"a line break inside quotes: the next row starts two lines on",
         "a,b\r\n\"x\r\ny\",1\r\nz,2\r\n", {{"a", "b"}, {"x\r\ny", "1"}, {"z", "2"}}, {1, 2, 4},
         std::nullopt},
        {"empty rows and a byte-order mark skipped", "\xEF\xBB\xBF\n a\n\n,\n1\n",
         {{" a"}, {"1"}}, {2, 5}, std::nullopt},
        {"an empty file", "", {}, {}, std::nullopt},
        {"an unclosed quote", "a\n\"1\n", {{"a"}}, {1}, "t.csv:2:1: the quoted field is not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvTable table = readCsvTable(c.data, "t.csv");
        Rows rows;
        std::vector<int64_t> lines;
        for (const CsvRow& row : table.rows) {
            rows.push_back(row.fields);
            lines.push_back(row.line);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(table.error, c.error);
    }
}

}  // namespace
