#include "receipts/amounts.h"

#include <limits>

#include "console/text_encoding.h"

namespace {

// The marks an amount may carry, folded to one byte each before the amount is read; the bytes
// chosen cannot stand in a cell's text after folding, since control bytes fold to kOther.
constexpr char kYenMark = '\x01';
constexpr char kMinusMark = '\x02';
constexpr char kYenSuffixMark = '\x03';
constexpr char kOther = '\x7F';

constexpr uint32_t kYenSign = 0x00A5;
constexpr uint32_t kFullWidthYenSign = 0xFFE5;
constexpr uint32_t kYenSuffix = 0x5186;  // 円
constexpr uint32_t kMinusSign = 0x2212;
constexpr uint32_t kBlackTriangle = 0x25B2;  // ▲
constexpr uint32_t kWhiteTriangle = 0x25B3;  // △
constexpr uint32_t kIdeographicSpace = 0x3000;
constexpr uint32_t kFullWidthFirst = 0xFF01;  // ！, the first of the full-width ASCII forms
constexpr uint32_t kFullWidthLast = 0xFF5E;   // ～
constexpr uint32_t kFullWidthOffset = 0xFEE0;

// Calls each(code, bytes) for every character, with code 0xFFFFFFFF for an invalid byte.
template <typename Each>
void forEachChar(std::string_view text, Each each) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8CharLength(text.substr(i));
        if (length == 0) {
            each(0xFFFFFFFFu, text.substr(i, 1));
            ++i;
        } else {
            each(utf8CodePoint(text.substr(i), length), text.substr(i, length));
            i += length;
        }
    }
}

uint32_t narrowCode(uint32_t code) {
    if (code >= kFullWidthFirst && code <= kFullWidthLast) return code - kFullWidthOffset;
    if (code == kIdeographicSpace) return ' ';
    return code;
}

// Returns the cell as the amount reader sees it: ASCII, with the marks folded to one byte each.
std::string amountText(std::string_view cell, const AmountRules& rules) {
    std::string out;
    forEachChar(cell, [&](uint32_t code, std::string_view) {
        code = narrowCode(code);
        if (code == kYenSign || code == kFullWidthYenSign ||
            (code == '\\' && rules.backslashIsYen)) {
            out += kYenMark;
        } else if (code == kMinusSign || code == kBlackTriangle || code == kWhiteTriangle) {
            out += kMinusMark;
        } else if (code == kYenSuffix) {
            out += kYenSuffixMark;
        } else if ((code >= 32 && code < 127) || code == '\t') {
            out += static_cast<char>(code);
        } else {
            out += kOther;
        }
    });
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool takeFront(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    text = trimmedAscii(text);
    return true;
}

bool takeBack(std::string_view& text, char c) {
    if (text.empty() || text.back() != c) return false;
    text.remove_suffix(1);
    text = trimmedAscii(text);
    return true;
}

// Takes a leading sign; returns whether there was one, and sets negative by it.
bool takeSign(std::string_view& text, bool& negative) {
    if (takeFront(text, '-') || takeFront(text, kMinusMark)) {
        negative = true;
        return true;
    }
    return takeFront(text, '+');
}

// Returns whether the digits are plain (1200) or grouped by thousands (1,200 or 12,345,678).
bool wellFormedDigits(std::string_view digits) {
    size_t groupStart = 0;
    for (size_t group = 0;; ++group) {
        const size_t comma = digits.find(',', groupStart);
        const std::string_view part = digits.substr(groupStart, comma - groupStart);
        if (part.empty()) return false;
        for (const char c : part)
            if (!isDigit(c)) return false;
        const bool grouped = group > 0 || comma != std::string_view::npos;
        if (grouped && (group == 0 ? part.size() > 3 : part.size() != 3)) return false;
        if (comma == std::string_view::npos) return true;
        groupStart = comma + 1;
    }
}

// The number itself, once the marks around it are gone.
AmountCheck checkNumber(std::string_view text, bool negative, int32_t& value) {
    bool zeroFraction = true;
    const size_t point = text.find('.');
    if (point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        if (fraction.empty()) return AmountCheck::NotAnAmount;
        for (const char c : fraction) {
            if (!isDigit(c)) return AmountCheck::NotAnAmount;
            if (c != '0') zeroFraction = false;
        }
        text = text.substr(0, point);
    }
    if (!wellFormedDigits(text)) return AmountCheck::NotAnAmount;
    const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c == ',') continue;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return AmountCheck::OutOfRange;
    }
    if (!zeroFraction) return AmountCheck::Fraction;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return AmountCheck::Amount;
}

}  // namespace

AmountCheck checkAmount(std::string_view cell, const AmountRules& rules, int32_t& value) {
    const std::string folded = amountText(cell, rules);
    std::string_view text = trimmedAscii(folded);
    if (text.empty()) return AmountCheck::Empty;
    bool negative = false;
    // (1,200) is a negative amount; no sign may stand inside the parentheses as well.
    const bool parenthesised = text.front() == '(' && text.back() == ')' && text.size() > 1;
    if (parenthesised) {
        text = trimmedAscii(text.substr(1, text.size() - 2));
        negative = true;
    }
    // The sign may stand before or after the yen sign: -¥500 and ¥-500.
    bool hasSign = !parenthesised && takeSign(text, negative);
    if (takeFront(text, kYenMark) && !parenthesised && !hasSign) hasSign = takeSign(text, negative);
    takeBack(text, kYenSuffixMark);
    return checkNumber(text, negative, value);
}

std::string narrowed(std::string_view text) {
    std::string out;
    forEachChar(text, [&](uint32_t code, std::string_view bytes) {
        const uint32_t narrow = narrowCode(code);
        if (narrow != code) {
            out += static_cast<char>(narrow);
        } else {
            out.append(bytes);
        }
    });
    return out;
}

std::string_view trimmedText(std::string_view text) {
    constexpr std::string_view kIdeographic = "\xE3\x80\x80";
    for (bool changed = true; changed;) {
        changed = false;
        while (!text.empty() && isBlank(text.front())) {
            text.remove_prefix(1);
            changed = true;
        }
        while (!text.empty() && isBlank(text.back())) {
            text.remove_suffix(1);
            changed = true;
        }
        if (text.substr(0, kIdeographic.size()) == kIdeographic) {
            text.remove_prefix(kIdeographic.size());
            changed = true;
        }
        if (text.size() >= kIdeographic.size() &&
            text.substr(text.size() - kIdeographic.size()) == kIdeographic) {
            text.remove_suffix(kIdeographic.size());
            changed = true;
        }
    }
    return text;
}

std::string matchKey(std::string_view text) {
    std::string key(trimmedText(narrowed(text)));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string quotedText(std::string_view text) {
    std::string shown;
    const std::string_view head = text.substr(0, kShownTextLimit);
    forEachChar(head, [&](uint32_t code, std::string_view bytes) {
        const bool control = code < 32 || code == 127 || (code >= 0x80 && code < 0xA0);
        // A character cut by the limit is invalid here, and shows as '?' like any invalid byte.
        if (code == 0xFFFFFFFFu || control) {
            shown += '?';
        } else {
            shown.append(bytes);
        }
    });
    if (text.size() > kShownTextLimit) shown += "...";
    return "'" + shown + "'";
}
