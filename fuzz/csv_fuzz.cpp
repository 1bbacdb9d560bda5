// The CSV reader on arbitrary bytes and on files built from the input. Raw bytes: the reader
// never crashes, an error is one line that begins with the file name and a line number within
// the file, and it returns no amounts with it. Built files: rows whose amount column is written
// in the ways receipts write amounts (quoted with thousands separators, yen signs, the yen
// suffix, blanks) between neighbour fields of any bytes, LF or CR LF, empty rows between; every
// amount must come back exactly, and a row whose amount was spoilt must be the line the error
// names, with the amount's column. The table that the page shows splits the same bytes: its rows
// in line order, and, where the amounts were read, the header and one row per amount.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "receipts/csv_receipts.h"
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

// Returns the amount written in one of the ways that the reader must take.
std::string written(int32_t amount, uint8_t style) {
    const bool negative = amount < 0;
    const uint32_t magnitude = negative ? static_cast<uint32_t>(-(static_cast<int64_t>(amount)))
                                        : static_cast<uint32_t>(amount);
    const std::string sign = negative ? "-" : (style & 0x40 ? "+" : "");
    const std::string plain = std::to_string(magnitude);
    std::string body;
    switch (style % 6) {
        case 0:
            body = sign + plain;
            break;
        case 1:
            body = sign + grouped(magnitude);
            break;
        case 2:
            body = sign + "\xC2\xA5" + grouped(magnitude);
            break;
        case 3:
            body = "\xEF\xBF\xA5" + sign + plain;
            break;
        case 4:
            body = sign + grouped(magnitude) + "\xE5\x86\x86";
            break;
        default:
            body = sign + plain + " \xE5\x86\x86";
            break;
    }
    if (style & 0x80) body = "  " + body + "\t";
    return csvQuoted(body);
}

void checkTable(const std::string& bytes, const CsvReceipts& result) {
    const CsvTable table = readCsvTable(bytes, "f");
    for (size_t r = 1; r < table.rows.size(); ++r)
        FUZZ_CHECK(table.rows[r].line > table.rows[r - 1].line);
    if (result.error) return;
    FUZZ_CHECK(!table.error.has_value());
    FUZZ_CHECK(table.rows.size() == result.amounts.size() + 1);
}

void checkRaw(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const char* const kColumns[] = {"1", "2", "amount", "a,b"};
    const CsvReceipts result = readCsvReceipts(bytes, kColumns[size % 4], "f");
    checkTable(bytes, result);
    if (!result.error) return;
    const std::string& error = *result.error;
    FUZZ_CHECK(result.amounts.empty());
    FUZZ_CHECK(error.rfind("f:", 0) == 0);
    FUZZ_CHECK(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos);
    FUZZ_CHECK(result.errorLine >= 1 && result.errorLine <= lineBreaks(bytes) + 1);
    FUZZ_CHECK(error.rfind("f:" + std::to_string(result.errorLine) + ":", 0) == 0);
}

void checkBuilt(Bytes in) {
    std::string file = (in.next() & 1) ? "\xEF\xBB\xBF" : "";
    const std::string lineEnd = (in.next() & 1) ? "\r\n" : "\n";
    const bool byName = in.next() & 1;
    file += "memo,amount,other" + lineEnd;
    const int rows = in.next() % 40;
    const int spoilt = (in.next() & 1) ? in.next() % (rows + 1) : -1;  // rows: none spoilt
    std::vector<int32_t> want;
    int64_t spoiltLine = 0;
    for (int r = 0; r < rows; ++r) {
        if (in.next() % 8 == 0) file += lineEnd;  // an empty row, skipped
        uint32_t raw = 0;
        for (int k = 0; k < 4; ++k)
            raw = raw << 8 | in.next();
        const int32_t amount = static_cast<int32_t>(raw);
        const std::string memo = csvQuoted(in.text(12));
        const std::string other = csvQuoted(in.text(12));
        std::string field = written(amount, in.next());
        if (r == spoilt) {
            spoiltLine = lineBreaks(file) + 1 + lineBreaks(memo);
            field = csvQuoted(field + "x");
        }
        want.push_back(amount);
        file += memo + "," + field + "," + other + lineEnd;
    }
    const CsvReceipts result = readCsvReceipts(file, byName ? "amount" : "2", "f");
    if (spoilt >= 0 && spoilt < rows) {
        FUZZ_CHECK(result.error.has_value());
        FUZZ_CHECK(result.errorLine == spoiltLine);
        FUZZ_CHECK(result.error->rfind("f:" + std::to_string(spoiltLine) + ":2: ", 0) == 0);
        return;
    }
    FUZZ_CHECK(!result.error.has_value());
    FUZZ_CHECK(result.amounts == want);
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
