#include "receipts/receipt_reader.h"

#include <climits>
#include <cstdlib>

#include "console/tokens.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// A workbook is a zip archive (.xlsx, .ods) or an OLE compound file (.xls).
constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kWorkbook =
    "a workbook, not a text file of amounts; save it as CSV and use --csv";
constexpr std::string_view kTableHint = " (for a table with a header, use --csv COLUMN)";

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool validUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8CharLength(bytes.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string_view markOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return kUtf16LeMark;
        case TextEncoding::Utf16Be:
            return kUtf16BeMark;
        case TextEncoding::Utf8:
            return kUtf8Mark;
        case TextEncoding::Cp932:
            break;
    }
    return "";
}

// Returns the encoding to read in, honouring a forced one, and whether a byte-order mark of it
// opens the bytes.
TextEncoding chosenEncoding(std::string_view bytes, const std::optional<TextEncoding>& forced) {
    if (!forced) return detectEncoding(bytes);
    const bool utf16 = *forced == TextEncoding::Utf16Le || *forced == TextEncoding::Utf16Be;
    if (utf16) return startsWith(bytes, kUtf16BeMark) ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
    return *forced;
}

// ---- Plain files ----

bool isWhole(std::string_view token) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return false;
    for (; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9') return false;
    return true;
}

// A token holds at most kNumberTokenLimit characters, so its value fits in a long long.
bool fitsInt32(const std::string& token) {
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    return value >= INT32_MIN && value <= INT32_MAX;
}

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns whether the bytes look like text, in any of the encodings a table is read in: a
// UTF-16 byte-order mark, or no control bytes but tabs and line ends.
bool looksLikeText(std::string_view bytes) {
    if (startsWith(bytes, kUtf16LeMark) || startsWith(bytes, kUtf16BeMark)) return true;
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 32 && !isLineSpace(c)) || byte == 127) return false;
    }
    return true;
}

// Follows the line and column of a position that only moves forward.
struct Place {
    std::string_view data;
    size_t index = 0;
    int64_t line = 1;
    int64_t column = 1;

    void moveTo(size_t target) {
        for (; index < target; ++index) {
            const char c = data[index];
            if (c == '\n' || (c == '\r' && (index + 1 >= data.size() || data[index + 1] != '\n'))) {
                ++line;
                column = 1;
            } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++column;
            }
        }
    }
};

ReceiptRead readPlain(std::string_view bytes, size_t receiptLimit) {
    ReceiptRead read;
    if (startsWith(bytes, kZipSignature) || startsWith(bytes, kOleSignature)) {
        read.error = ReadError{1, 1, std::string(kWorkbook)};
        return read;
    }
    read.byteOrderMark = startsWith(bytes, kUtf8Mark);
    const std::string_view data = bytes.substr(read.byteOrderMark ? kUtf8Mark.size() : 0);
    size_t index = 0;
    StringReader reader(data, index);
    Place place{data};
    // The loader's loop: a field is read, and another follows until the data's end.
    do {
        size_t start = index;
        while (start < data.size() && isLineSpace(data[start]))
            ++start;
        const std::string token = readToken(reader, TokenKind::Number);
        place.moveTo(start);
        if (!token.empty() && (!isWhole(token) || !fitsInt32(token))) {
            const bool whole = isWhole(token);
            std::string what = quotedText(token) +
                               (whole ? " lies outside the 32-bit range" : " is not an amount");
            if (!whole && looksLikeText(bytes)) what += kTableHint;
            read.receipts.clear();
            read.error = ReadError{place.line, place.column, what};
            return read;
        }
        read.receipts.push_back({tokenToInt(token), place.line, {}});
        if (read.receipts.size() > receiptLimit) break;
    } while (index < data.size());
    return read;
}

// ---- Tables ----

// Returns the bytes as UTF-8 text, noting in read the encoding and whether a mark opened them.
std::string decodedText(std::string_view bytes, const ReadOptions& options, ReceiptRead& read) {
    read.encoding = chosenEncoding(bytes, options.encoding);
    const std::string_view mark = markOf(read.encoding);
    read.byteOrderMark = !mark.empty() && startsWith(bytes, mark);
    return decodeToUtf8(bytes.substr(read.byteOrderMark ? mark.size() : 0), read.encoding);
}

ReceiptRead readTable(std::string_view bytes, const ReadOptions& options) {
    ReceiptRead read;
    const std::string text = decodedText(bytes, options, read);
    CsvOptions csv;
    csv.column = *options.csvColumn;
    csv.separator = options.separator;
    csv.amounts.backslashIsYen = read.encoding == TextEncoding::Cp932;
    if (read.encoding != TextEncoding::Utf8) csv.notUtf8 = encodingName(read.encoding);
    csv.receiptLimit = options.receiptLimit;
    CsvReceipts table = readCsvReceipts(text, csv);
    read.error = std::move(table.error);
    if (read.error) return read;
    read.receipts = std::move(table.receipts);
    read.skipped = std::move(table.skipped);
    read.table = std::move(table.table);
    return read;
}

}  // namespace

TextEncoding detectEncoding(std::string_view bytes) {
    if (startsWith(bytes, kUtf8Mark)) return TextEncoding::Utf8;
    if (startsWith(bytes, kUtf16LeMark)) return TextEncoding::Utf16Le;
    if (startsWith(bytes, kUtf16BeMark)) return TextEncoding::Utf16Be;
    return validUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

ReceiptRead readReceipts(std::string_view bytes, const ReadOptions& options) {
    if (!options.csvColumn) return readPlain(bytes, options.receiptLimit);
    return readTable(bytes, options);
}

std::string tableCopy(const ReceiptRead& read, std::string_view name,
                      const std::vector<std::string>& cellOf) {
    if (!read.table) return "";
    const std::string text = tableWithColumn(*read.table, name, cellOf);
    std::string out(read.byteOrderMark ? markOf(read.encoding) : "");
    return out + encodeFromUtf8(text, read.encoding);
}

CsvRows readTableRows(std::string_view bytes, const ReadOptions& options) {
    ReceiptRead read;
    return splitCsvRows(decodedText(bytes, options, read), options.separator);
}
