// Amounts as receipts, spreadsheets and card statements write them, read from one UTF-8 cell:
// 1200, 1,200, ¥1,200, ￥1,200, 1,200円, full-width digits, -1,200, −1,200, ▲1,200 and △1,200
// (the accounting minus), (1,200) for a negative, and 1,200.00 with a zero fraction. Also the
// folding of text that the header match and the messages share. Pure functions of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class AmountCheck {
    Amount,       // a whole amount in the signed 32-bit range
    NotAnAmount,  // anything else that is not empty
    OutOfRange,   // well formed, beyond 32 bits
    Fraction,     // well formed, with a fraction that is not zero
    Empty,        // blanks only
};

struct AmountRules {
    bool backslashIsYen = false;  // a CP932 file: its byte 0x5C, shown as '\', is the yen sign
};

// Returns what the cell is, and its value in value when it is an amount.
AmountCheck checkAmount(std::string_view cell, const AmountRules& rules, int32_t& value);
// Returns the text with full-width ASCII forms and the ideographic space made narrow.
std::string narrowed(std::string_view text);
// Returns the text without blanks, tabs and ideographic spaces around it.
std::string_view trimmedText(std::string_view text);
// Returns how a header name is matched: narrowed, trimmed and in lower case.
std::string matchKey(std::string_view text);
// Returns the text as a message shows it, in single quotes: control bytes and bytes that are
// not UTF-8 as '?', cut after kShownTextLimit bytes with "...".
std::string quotedText(std::string_view text);

// A message quotes at most this much of a field, so that it stays one short line.
inline constexpr size_t kShownTextLimit = 40;
