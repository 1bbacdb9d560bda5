#include "receipts/csv_receipts.h"

#include <cctype>
#include <limits>

#include "console/control_bytes.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kYenSign = "\xC2\xA5";               // U+00A5
constexpr std::string_view kFullWidthYenSign = "\xEF\xBF\xA5";  // U+FFE5
constexpr std::string_view kYenSuffix = "\xE5\x86\x86";         // U+5186
// An error line quotes at most this much of a field, so that it stays one short line.
constexpr size_t kQuotedFieldLimit = 40;

// ---- Amounts ----

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool takeYenSign(std::string_view& text) {
    return takePrefix(text, kYenSign) || takePrefix(text, kFullWidthYenSign);
}

bool takeSign(std::string_view& text, bool& negative) {
    if (text.empty() || (text.front() != '-' && text.front() != '+')) return false;
    negative = text.front() == '-';
    text.remove_prefix(1);
    return true;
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

enum class AmountCheck { Amount, NotAnAmount, OutOfRange };

// Returns what the field is, and its value in value when it is an amount.
AmountCheck checkAmount(std::string_view field, int32_t& value) {
    std::string_view text = trimmed(field);
    bool negative = false;
    // The sign may stand before or after the yen sign: -¥500 and ¥-500.
    const bool signFirst = takeSign(text, negative);
    if (takeYenSign(text)) text = trimmed(text);
    if (!signFirst) takeSign(text, negative);
    if (text.size() >= kYenSuffix.size() &&
        text.substr(text.size() - kYenSuffix.size()) == kYenSuffix)
        text = trimmed(text.substr(0, text.size() - kYenSuffix.size()));
    if (!wellFormedDigits(text)) return AmountCheck::NotAnAmount;
    const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c == ',') continue;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return AmountCheck::OutOfRange;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return AmountCheck::Amount;
}

// ---- Rows and fields ----

struct Field {
    std::string text;
    int64_t line = 0;    // the line where the field begins
    int64_t column = 0;  // its number in the row, from 1
};

struct Cursor {
    std::string_view data;
    size_t index = 0;
    int64_t line = 1;

    bool atEnd() const { return index >= data.size(); }
    char peek() const { return data[index]; }
    // Passes over one line end (LF, CR LF or CR) if there is one; returns whether there was.
    bool takeLineEnd() {
        if (atEnd()) return false;
        if (peek() == '\n') {
            ++index;
        } else if (peek() == '\r') {
            ++index;
            if (!atEnd() && peek() == '\n') ++index;
        } else {
            return false;
        }
        ++line;
        return true;
    }
};

struct RowOutcome {
    std::vector<Field> fields;
    std::optional<std::string> error;  // without the name
    int64_t errorLine = 0;
};

std::string located(int64_t line, int64_t column, std::string_view what) {
    return std::to_string(line) + ":" + std::to_string(column) + ": " + std::string(what);
}

// Reads one row, up to and including its line end.
RowOutcome readRow(Cursor& cursor) {
    RowOutcome row;
    for (int64_t column = 1;; ++column) {
        Field field;
        field.line = cursor.line;
        field.column = column;
        // Blanks may stand around a quoted field; those of an unquoted one are part of it.
        size_t quote = cursor.index;
        while (quote < cursor.data.size() && isBlank(cursor.data[quote]))
            ++quote;
        if (quote < cursor.data.size() && cursor.data[quote] == '"') {
            cursor.index = quote + 1;
            for (;;) {
                if (cursor.atEnd()) {
                    row.error = located(field.line, column, "the quoted field is not closed");
                    row.errorLine = field.line;
                    return row;
                }
                const char c = cursor.peek();
                if (c == '"') {
                    ++cursor.index;
                    if (!cursor.atEnd() && cursor.peek() == '"') {
                        field.text += '"';
                        ++cursor.index;
                        continue;
                    }
                    break;
                }
                if (c == '\n' || c == '\r') {
                    const size_t start = cursor.index;
                    cursor.takeLineEnd();
                    field.text.append(cursor.data.substr(start, cursor.index - start));
                    continue;
                }
                field.text += c;
                ++cursor.index;
            }
            while (!cursor.atEnd() && isBlank(cursor.peek()))
                ++cursor.index;
            if (!cursor.atEnd() && cursor.peek() != ',' && cursor.peek() != '\n' &&
                cursor.peek() != '\r') {
                row.error = located(cursor.line, column, "text after the closing double quote");
                row.errorLine = cursor.line;
                return row;
            }
        } else {
            while (!cursor.atEnd() && cursor.peek() != ',' && cursor.peek() != '\n' &&
                   cursor.peek() != '\r')
                field.text += cursor.data[cursor.index++];
        }
        row.fields.push_back(std::move(field));
        if (!cursor.atEnd() && cursor.peek() == ',') {
            ++cursor.index;
            continue;
        }
        cursor.takeLineEnd();
        return row;
    }
}

bool isEmptyRow(const std::vector<Field>& fields) {
    for (const Field& field : fields)
        if (!trimmed(field.text).empty()) return false;
    return true;
}

// Returns the field as an error line shows it: control bytes as "?", cut after a few words.
std::string shownField(std::string_view text) {
    std::string shown = shownText(text.substr(0, kQuotedFieldLimit));
    if (text.size() > kQuotedFieldLimit) shown += "...";
    return "'" + shown + "'";
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!isDigit(c)) return false;
    return true;
}

// Returns the 1-based column that the header gives the column spec, or 0 when none.
int64_t resolveColumn(const std::vector<Field>& header, std::string_view column) {
    if (allDigits(column)) {
        int64_t number = 0;
        for (const char c : column) {
            number = number * 10 + (c - '0');
            if (number > static_cast<int64_t>(header.size())) return 0;
        }
        return number;
    }
    const std::string_view wanted = trimmed(column);
    for (const Field& field : header)
        if (trimmed(field.text) == wanted) return field.column;
    for (const Field& field : header)
        if (equalIgnoringCase(trimmed(field.text), wanted)) return field.column;
    return 0;
}

}  // namespace

std::optional<int32_t> parseCsvAmount(std::string_view field) {
    int32_t value = 0;
    if (checkAmount(field, value) != AmountCheck::Amount) return std::nullopt;
    return value;
}

CsvReceipts readCsvReceipts(std::string_view data, std::string_view column, std::string_view name) {
    CsvReceipts result;
    const std::string prefix = std::string(name) + ":";
    auto fail = [&](int64_t line, const std::string& what) {
        result.amounts.clear();
        result.error = prefix + what;
        result.errorLine = line;
        return result;
    };

    Cursor cursor{data};
    if (data.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        cursor.index = kByteOrderMark.size();

    std::optional<int64_t> columnNumber;
    size_t headerFields = 0;
    while (!cursor.atEnd()) {
        RowOutcome row = readRow(cursor);
        if (row.error) return fail(row.errorLine, *row.error);
        if (isEmptyRow(row.fields)) continue;
        const int64_t line = row.fields.front().line;
        if (!columnNumber) {
            columnNumber = resolveColumn(row.fields, column);
            if (*columnNumber == 0) {
                const std::string what =
                    allDigits(column)
                        ? "the header has no column " + std::string(column)
                        : "no column " + shownField(trimmed(column)) + " in the header";
                return fail(line, std::to_string(line) + ": " + what);
            }
            headerFields = row.fields.size();
            continue;
        }
        // An amount such as 1,200 without its double quotes splits into two fields, the first of
        // them a wrong amount; the fields it adds beyond the header's give it away.
        for (size_t k = headerFields; k < row.fields.size(); ++k) {
            if (trimmed(row.fields[k].text).empty()) continue;
            return fail(row.fields[k].line,
                        located(row.fields[k].line, row.fields[k].column,
                                "more fields than the header's " + std::to_string(headerFields) +
                                    " (does an amount like 1,200 lack its double quotes?)"));
        }
        if (static_cast<int64_t>(row.fields.size()) < *columnNumber)
            return fail(line, located(line, *columnNumber,
                                      "the row has no field " + std::to_string(*columnNumber)));
        const Field& field = row.fields[static_cast<size_t>(*columnNumber - 1)];
        int32_t amount = 0;
        const AmountCheck check = checkAmount(field.text, amount);
        if (check != AmountCheck::Amount) {
            const std::string what =
                check == AmountCheck::OutOfRange
                    ? shownField(trimmed(field.text)) + " lies outside the 32-bit range"
                : trimmed(field.text).empty()
                    ? "the field is empty, not an amount"
                    : shownField(trimmed(field.text)) + " is not an amount";
            return fail(field.line, located(field.line, field.column, what));
        }
        result.amounts.push_back(amount);
    }
    if (!columnNumber) return fail(1, "1: no header row");
    return result;
}

CsvTable readCsvTable(std::string_view data, std::string_view name) {
    CsvTable table;
    Cursor cursor{data};
    if (data.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        cursor.index = kByteOrderMark.size();
    while (!cursor.atEnd()) {
        RowOutcome row = readRow(cursor);
        if (row.error) {
            table.error = std::string(name) + ":" + *row.error;
            return table;
        }
        if (isEmptyRow(row.fields)) continue;
        CsvRow shown;
        shown.line = row.fields.front().line;
        for (Field& field : row.fields)
            shown.fields.push_back(std::move(field.text));
        table.rows.push_back(std::move(shown));
    }
    return table;
}
