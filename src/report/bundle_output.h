// The bundles of a calculation as text for the next reader: aligned text for a terminal, one
// JSON document, or CSV with one row per receipt. Each writer returns the whole output as one
// string, so that the caller writes it at once or not at all; nothing here prints.
#pragma once

#include <string>
#include <string_view>

#include "search/bundle.h"

enum class OutputFormat { Text, Json, Csv };

// Longest row of the text output: whole entries only, so a terminal of 80 columns never
// wraps in the middle of a number.
inline constexpr size_t kTextWidth = 79;
// The bundle column of the CSV output for a receipt kept out of the last calculation.
inline constexpr std::string_view kCsvKeptOut = "kept-out";

// Returns the name of a strategy as the command line and the JSON output spell it.
std::string_view strategyName(Strategy strategy);
// Returns the result in the format.
std::string formatResult(const BundlingResult& result, OutputFormat format);
// Returns one block per bundle (its receipts, sum and excess), then the kept-out receipts and
// those left over, with their sums; no row longer than kTextWidth.
std::string formatText(const BundlingResult& result);
// Returns the result as one JSON document with exact integers, ending with a newline.
std::string formatJson(const BundlingResult& result);
// Returns the CSV: a header, then per receipt in position order its position, its amount and
// its bundle number (empty when left over, kCsvKeptOut when kept out); for most bundles, two
// more columns carry the upper bound and whether the plan is proven the most. LF line ends.
std::string formatCsv(const BundlingResult& result);
// Returns the field as RFC 4180 writes it: in double quotes, doubled inside, when it holds a
// comma, a double quote, a CR or an LF; otherwise as it is.
std::string csvQuoted(std::string_view field);
