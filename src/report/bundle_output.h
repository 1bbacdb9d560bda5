// The bundles of a calculation as text for the next reader: aligned text for a terminal, one
// JSON document, or CSV with one row per receipt. Each names a receipt as its file does, by
// its line and, from a table, by the cells of its row. Each writer returns the whole output as
// one string, so that the caller writes it at once or not at all; nothing here prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/bundle.h"

enum class OutputFormat { Text, Json, Csv };

// The bundle column of the CSV output for a receipt kept out of the last calculation.
inline constexpr std::string_view kCsvKeptOut = "kept-out";

// A row of the input that holds no receipt and was left out.
struct SkippedLine {
    int64_t line = 0;    // its file line, from 1
    std::string reason;  // e.g. "total row left out"
};

// Where the receipts came from. Without lines, each receipt counts as standing on the line of
// its position.
struct ReceiptOrigins {
    std::vector<int64_t> lines;                   // by position - 1: the file line, from 1
    std::vector<std::string> header;              // a table's names; empty without a header
    std::vector<std::vector<std::string>> cells;  // by position - 1: a table row's cells
    size_t amountColumn = 0;                      // which cell holds the amount, from 0
    bool table = false;                           // the input was a table (CSV)
    std::vector<SkippedLine> skipped;             // rows left out, in file order
};

// Returns the name of a strategy as the command line and the JSON output spell it.
std::string_view strategyName(Strategy strategy);
// Returns the result in the format; width cuts the rows of the text (0: no limit).
std::string formatResult(const BundlingResult& result, OutputFormat format,
                         const ReceiptOrigins& origins = {}, size_t width = 0);
// Returns one block per bundle (its sum and excess, then a row per receipt: its line, amount
// and the other cells of its row, aligned), then the kept-out receipts and those left over,
// with their sums. A width above 0 cuts every row to that many terminal columns.
std::string formatText(const BundlingResult& result, const ReceiptOrigins& origins = {},
                       size_t width = 0);
// Returns the result as one JSON document with exact integers, ending with a newline: beside
// every positions the lines, for a table the rows (header name to cell), and the rows skipped.
std::string formatJson(const BundlingResult& result, const ReceiptOrigins& origins = {});
// Returns what the bundle column of a table's copy holds, by position - 1: the bundle number,
// kCsvKeptOut, or empty for a receipt left over.
std::vector<std::string> bundleColumn(const BundlingResult& result, size_t receipts);
// Returns the CSV: a header, then per receipt in position order its position, its amount and
// its bundle number (empty when left over, kCsvKeptOut when kept out); for most bundles, two
// more columns carry the upper bound and whether the plan is proven the most. LF line ends.
std::string formatCsv(const BundlingResult& result);
// Returns the field as RFC 4180 writes it: in double quotes, doubled inside, when it holds a
// comma, a double quote, a CR or an LF; otherwise as it is.
std::string csvQuoted(std::string_view field);
