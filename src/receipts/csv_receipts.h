// Receipt amounts from one column of a CSV file, as spreadsheets export it: RFC 4180 quoting, a
// header row, an optional UTF-8 byte-order mark, LF, CR LF or CR line ends. The column's fields
// must be amounts as receipts write them (1200, 1,200, ¥1,200, ￥1,200, 1200円, -500, blanks
// around); anything else is an error that says where, never a 0. Works on bytes in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CsvReceipts {
    std::vector<int32_t> amounts;      // the column's amounts, in file order, empty rows skipped
    std::optional<std::string> error;  // "NAME:LINE:COLUMN: what", or "NAME:LINE: what"
    int64_t errorLine = 0;             // the line the error names, counted from 1
};

// One row of the data as the reader splits it.
struct CsvRow {
    int64_t line = 0;                 // the line the row starts on, counted from 1
    std::vector<std::string> fields;  // the fields' texts, quotes taken off
};

struct CsvTable {
    std::vector<CsvRow> rows;          // the rows that are not empty, the header first
    std::optional<std::string> error;  // "NAME:LINE:COLUMN: what" when a row cannot be split
};

// Returns the amounts of the column in the data; column is a header name (blanks around it
// ignored, case ignored when no name matches exactly) or, when it is all digits, a column
// number counted from 1. The first row that is not empty is the header. name starts each error.
CsvReceipts readCsvReceipts(std::string_view data, std::string_view column, std::string_view name);
// Returns the rows of the data as readCsvReceipts splits them, for showing the table; name
// starts the error.
CsvTable readCsvTable(std::string_view data, std::string_view name);
// Returns the amount that one field gives, or nullopt when it is not an amount or lies outside
// the signed 32-bit range.
std::optional<int32_t> parseCsvAmount(std::string_view field);
