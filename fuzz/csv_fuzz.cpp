// The table reader on arbitrary bytes and on files built from the input. Raw bytes: the
// encoding is detected as the rules say (a byte-order mark, else UTF-8 when valid, else CP932);
// the reader never crashes; an error is one line that begins with the file name and a line
// number within the file, and it returns no receipts with it; every receipt and skipped row
// names a line of the file; and a table whose text decodes without loss, written back with its
// bundle column, reads back to the same receipts on the same lines. Built files: rows whose
// amount column is written in the ways receipts and statements write amounts (thousands
// separators, yen signs, the yen suffix, full-width digits, the accounting minus, parentheses,
// a zero fraction, CP932's backslash for the yen sign, blanks) between neighbour fields of any
// bytes, LF or CR LF, empty rows between, in UTF-8, UTF-16 or CP932; every amount must come
// back exactly, and a row whose amount was spoilt must be the line the error names, with the
// amount's column.

#include <cstdint>
#include <string>
#include <vector>

#include "console/text_encoding.h"
#include "fuzz_support.h"
#include "receipts/receipt_reader.h"
#include "report/bundle_output.h"

namespace {

// Returns how many lines the text ends: LF, CR LF and CR each count once.
int64_t lineBreaks(const std::string& text) {
    int64_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++count;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++count;
    }
    return count;
}

std::string grouped(uint32_t magnitude) {
    std::string digits = std::to_string(magnitude);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// Returns the digits in full width: ０ to ９ and the full-width comma.
std::string fullWidth(const std::string& digits) {
    std::string out;
    for (const char c : digits) {
        if (c == ',') {
            out += "\xEF\xBC\x8C";
        } else {
            out += "\xEF\xBC";
            out += static_cast<char>(0x90 + (c - '0'));
        }
    }
    return out;
}

// Returns the amount written in one of the ways that the reader must take; backslashYen: the
// file is CP932, where a backslash stands for the yen sign.
std::string written(int32_t amount, uint8_t style, bool backslashYen) {
    const bool negative = amount < 0;
    const uint32_t magnitude = negative ? static_cast<uint32_t>(-(static_cast<int64_t>(amount)))
                                        : static_cast<uint32_t>(amount);
    const std::string sign = negative ? "-" : (style & 0x40 ? "+" : "");
    const std::string plain = std::to_string(magnitude);
    const std::string yen = backslashYen ? "\\" : "\xC2\xA5";
    std::string body;
    switch (style % 11) {
        case 0:
            body = sign + plain;
            break;
        case 1:
            body = sign + grouped(magnitude);
            break;
        case 2:
            body = sign + yen + grouped(magnitude);
            break;
        case 3:
            body = "\xEF\xBF\xA5" + sign + plain;
            break;
        case 4:
            body = sign + grouped(magnitude) + "\xE5\x86\x86";
            break;
        case 5:
            body = sign + plain + " \xE5\x86\x86";
            break;
        case 6:
            body = (negative ? "\xEF\xBC\x8D" : "") + fullWidth(grouped(magnitude));
            break;
        case 7:
            body = (negative ? "\xE2\x96\xB2" : "") + grouped(magnitude);  // ▲
            break;
        case 8:
            // −; CP932 has no such character and writes the full-width hyphen-minus instead.
            body = (negative ? (backslashYen ? "\xEF\xBC\x8D" : "\xE2\x88\x92") : "") + plain;
            break;
        case 9:
            body = negative ? "(" + yen + grouped(magnitude) + ")" : yen + plain;
            break;
        default:
            body = sign + grouped(magnitude) + ".00";
            break;
    }
    if (style & 0x80) body = "  " + body + "\t";
    return csvQuoted(body);
}

int64_t lineCount(std::string_view text) {
    return lineBreaks(std::string(text)) + 1;
}

std::string_view withoutMark(std::string_view bytes, const ReceiptRead& read) {
    if (!read.byteOrderMark) return bytes;
    return bytes.substr(read.encoding == TextEncoding::Utf8 ? 3 : 2);
}

void checkDetection(std::string_view bytes, TextEncoding detected) {
    const bool valid = decodeToUtf8(bytes, TextEncoding::Utf8) == bytes;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        FUZZ_CHECK(detected == TextEncoding::Utf8);
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        FUZZ_CHECK(detected == TextEncoding::Utf16Le);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        FUZZ_CHECK(detected == TextEncoding::Utf16Be);
    } else {
        FUZZ_CHECK(detected == (valid ? TextEncoding::Utf8 : TextEncoding::Cp932));
    }
}

void checkRaw(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const char* const kColumns[] = {"1", "2", "amount", "a,b"};
    ReadOptions options;
    options.csvColumn = kColumns[size % 4];
    const ReceiptRead read = readReceipts(bytes, options);
    checkDetection(bytes, detectEncoding(bytes));
    FUZZ_CHECK(read.encoding == detectEncoding(bytes));
    const std::string_view body = withoutMark(bytes, read);
    const std::string text = decodeToUtf8(body, read.encoding);
    const int64_t lines = lineCount(text);
    if (read.error) {
        const std::string error = formatReadError(*read.error, "f");
        FUZZ_CHECK(read.receipts.empty());
        FUZZ_CHECK(error.rfind("f:", 0) == 0);
        FUZZ_CHECK(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos);
        FUZZ_CHECK(read.error->line >= 1 && read.error->line <= lines);
        FUZZ_CHECK(error.rfind("f:" + std::to_string(read.error->line) + ":", 0) == 0);
        return;
    }
    for (const Receipt& receipt : read.receipts)
        FUZZ_CHECK(receipt.line >= 1 && receipt.line <= lines);
    for (const SkippedRow& row : read.skipped)
        FUZZ_CHECK(row.line >= 1 && row.line <= lines);
    // Bytes that decoded to '?' cannot come back as they were; the rest must.
    if (encodeFromUtf8(text, read.encoding) != body) return;
    std::vector<std::string> labels;
    for (size_t i = 0; i < read.receipts.size(); ++i)
        labels.push_back(i % 3 == 0 ? "" : std::to_string(i % 5));
    const std::string copy = tableCopy(read, "bundle", labels);
    const ReceiptRead again = readReceipts(copy, options);
    FUZZ_CHECK(!again.error.has_value());
    FUZZ_CHECK(again.encoding == read.encoding && again.byteOrderMark == read.byteOrderMark);
    FUZZ_CHECK(again.receipts.size() == read.receipts.size());
    for (size_t i = 0; i < read.receipts.size(); ++i) {
        FUZZ_CHECK(again.receipts[i].amount == read.receipts[i].amount);
        FUZZ_CHECK(again.receipts[i].line == read.receipts[i].line);
    }
}

std::string neighbourText(const std::string& bytes) {
    constexpr std::string_view kLetters = "ab ,\"\n\r;\t";
    std::string out;
    for (const char c : bytes)
        out += kLetters[static_cast<unsigned char>(c) % kLetters.size()];
    return out;
}

// The encodings a built file is written in.
constexpr TextEncoding kBuiltEncodings[] = {TextEncoding::Utf8, TextEncoding::Utf16Le,
                                            TextEncoding::Utf16Be, TextEncoding::Cp932};

void checkBuilt(Bytes in) {
    const TextEncoding encoding = kBuiltEncodings[in.next() % 4];
    const bool cp932 = encoding == TextEncoding::Cp932;
    const bool mark = in.next() & 1;
    const std::string lineEnd = (in.next() & 1) ? "\r\n" : "\n";
    const bool byName = in.next() & 1;
    std::string file = "memo,amount,other" + lineEnd;
    const int rows = in.next() % 40;
    int spoilt = (in.next() & 1) ? in.next() % (rows + 1) : -1;  // rows: none spoilt
    std::vector<int32_t> want;
    int64_t spoiltLine = 0;
    for (int r = 0; r < rows; ++r) {
        if (in.next() % 8 == 0) file += lineEnd;  // an empty row, skipped
        uint32_t raw = 0;
        for (int k = 0; k < 4; ++k)
            raw = raw << 8 | in.next();
        const int32_t amount = static_cast<int32_t>(raw);
        // The neighbours are of a few characters that every encoding writes and that spell no
        // total, yet need quoting.
        const std::string memo = csvQuoted(neighbourText(in.text(12)));
        const std::string other = "x" + std::to_string(in.next());
        std::string field = written(amount, in.next(), cp932);
        if (r == spoilt) {
            spoiltLine = lineBreaks(file) + 1 + lineBreaks(memo);
            field = csvQuoted(field + "x");
        }
        want.push_back(amount);
        file += memo + "," + field + "," + other + lineEnd;
    }
    const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    std::string bytes = encodeFromUtf8(file, encoding);
    if (wide || mark) {
        const char* const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", ""};
        bytes = marks[static_cast<int>(encoding)] + bytes;
    }
    ReadOptions options;
    options.csvColumn = byName ? "amount" : "2";
    if (cp932) options.encoding = TextEncoding::Cp932;
    const ReceiptRead result = readReceipts(bytes, options);
    // By column number the header is the row before the first amount: a spoilt first row is
    // taken as the header when an amount follows it, and the names above it are left out.
    if (!byName && spoilt == 0 && rows > 1) {
        want.erase(want.begin());
        spoilt = -1;
    }
    if (spoilt >= 0 && spoilt < rows) {
        FUZZ_CHECK(result.error.has_value());
        FUZZ_CHECK(result.error->line == spoiltLine);
        FUZZ_CHECK(formatReadError(*result.error, "f")
                       .rfind("f:" + std::to_string(spoiltLine) + ":2: ", 0) == 0);
        return;
    }
    FUZZ_CHECK(!result.error.has_value());
    std::vector<int32_t> got;
    for (const Receipt& receipt : result.receipts)
        got.push_back(receipt.amount);
    FUZZ_CHECK(result.skipped.empty());
    FUZZ_CHECK(got == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        checkBuilt(Bytes{data + 1, size - 1});
    } else {
        checkRaw(data + 1, size - 1);
    }
    return 0;
}
