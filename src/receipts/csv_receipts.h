// Receipt amounts from one column of a table, as spreadsheets and card statements export it:
// RFC 4180 quoting, a comma, tab or semicolon between fields, LF, CR LF or CR line ends, lines
// before the header, a total row at the end. Works on UTF-8 text in memory and keeps what a
// copy of the table needs, so that the table can be written back with one column more.
// Anything in the column that is not an amount is an error that says where, never a 0; a row
// that is left out (a total, an empty amount) is listed with its line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "receipts/amounts.h"

// What a reader could not use: one value, formatted once by formatReadError.
struct ReadError {
    int64_t line = 0;    // the file line, from 1; 0 when the error concerns the whole file
    int64_t column = 0;  // the field (CSV) or character (plain file), from 1; 0 for a whole line
    std::string what;    // what is wrong, without the place
};

// Returns "name:line:column: what", without the parts that are 0.
std::string formatReadError(const ReadError& error, std::string_view name);

struct Receipt {
    int32_t amount = 0;
    int64_t line = 0;                // the file line where its row or field begins, from 1
    std::vector<std::string> cells;  // CSV: every cell of its row, the amount's included
};

struct SkippedRow {
    int64_t line = 0;    // the file line where the row begins
    std::string reason;  // e.g. "total row left out"
};

// One row of the input as it stood, for the copy of the table.
struct TableRow {
    std::string text;          // the row's text, without its line end
    int64_t receipt = -1;      // the index of its receipt, or -1
    bool beforeHeader = false;  // a line before the header, copied as it is
    bool header = false;
    size_t fields = 0;          // the fields the row was split into
};

// The table as the reader saw it.
struct CsvTable {
    char separator = ',';
    std::vector<std::string> header;  // the header's names; empty when the file has no header
    size_t amountColumn = 0;          // the column of the amounts, from 0
    std::vector<TableRow> rows;       // every row, in file order
    std::string lineEnd = "\n";       // the first line end of the file
    bool endsWithLineEnd = true;      // the last row was followed by a line end
};

struct CsvOptions {
    std::string column;                // a header name, or a column number from 1 when digits
    std::optional<char> separator;     // unset: found from the header row
    AmountRules amounts;
    std::string_view notUtf8;          // the file's encoding when it was not UTF-8, for messages
    size_t receiptLimit = SIZE_MAX;    // the reading stops once it holds more than one beyond
};

struct CsvReceipts {
    std::vector<Receipt> receipts;  // in file order
    std::vector<SkippedRow> skipped;
    std::optional<ReadError> error;  // with it, no receipts
    CsvTable table;
};

// The separators a table may use, in the order that breaks a tie.
inline constexpr std::string_view kSeparators = ",\t;";

// Returns the receipts of the column in the UTF-8 text (without a byte-order mark).
CsvReceipts readCsvReceipts(std::string_view text, const CsvOptions& options);
// Returns the table's text with one column more: name in the header, and for each row that
// holds a receipt the cell that cellOf gives its index; rows before the header as they were.
std::string tableWithColumn(const CsvTable& table, std::string_view name,
                            const std::vector<std::string>& cellOf);
// One row of a table as a person sees it before choosing a column: its cells, quotes taken off.
struct CsvRow {
    std::vector<std::string> fields;
    int64_t line = 0;  // the file line where the row begins
};

struct CsvRows {
    std::vector<CsvRow> rows;        // the rows that are not empty, in file order
    char separator = ',';
    std::optional<ReadError> error;  // the rows stop before it
};

// Returns the rows of the UTF-8 text (without a byte-order mark), split as readCsvReceipts
// splits them; an unset separator is the one of kSeparators that gives the likely header row
// the most fields.
CsvRows splitCsvRows(std::string_view text, std::optional<char> separator);
// Returns the amount that one field gives, or nullopt when it is not an amount or lies outside
// the signed 32-bit range.
std::optional<int32_t> parseCsvAmount(std::string_view field);
