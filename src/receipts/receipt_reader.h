// The one reader of receipt files, bytes in and receipts out: a plain file of amounts, read by
// the dialogue loader's field rules but refusing anything that is not an amount, or one column
// of a table in UTF-8, UTF-16 or CP932. Pure: nothing is opened, shown or asked, so that any
// front end (the command line, the dialogue, a web page) reads a file the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_encoding.h"
#include "receipts/csv_receipts.h"

struct ReadOptions {
    std::optional<std::string> csvColumn;  // unset: a plain file of amounts
    // CSV: unset detects the encoding. Utf16Le and Utf16Be both stand for UTF-16 in either
    // byte order: a byte-order mark decides, little end first without one.
    std::optional<TextEncoding> encoding;
    std::optional<char> separator;  // CSV: unset finds it from the header row
    size_t receiptLimit = SIZE_MAX;  // the reading stops soon after it holds more than this
};

struct ReceiptRead {
    std::vector<Receipt> receipts;    // in file order
    std::vector<SkippedRow> skipped;  // rows left out, in file order
    std::optional<ReadError> error;   // with it, no receipts
    std::optional<CsvTable> table;    // CSV: the table as read, for its copy
    TextEncoding encoding = TextEncoding::Utf8;  // as read
    bool byteOrderMark = false;                  // the file began with one
};

// Returns the receipts of the file's bytes.
ReceiptRead readReceipts(std::string_view bytes, const ReadOptions& options);
// Returns the rows of a table file for showing it before a column is chosen: the bytes decoded
// as readReceipts decodes them (the encoding and separator of options, or found), then split.
CsvRows readTableRows(std::string_view bytes, const ReadOptions& options);
// Returns the CSV input's table with the column added (see tableWithColumn), in the input's
// encoding and with its byte-order mark, as the file was written.
std::string tableCopy(const ReceiptRead& read, std::string_view name,
                      const std::vector<std::string>& cellOf);
// Returns the encoding the bytes are read in when none is forced: a byte-order mark decides;
// otherwise valid UTF-8 is UTF-8, and anything else CP932.
TextEncoding detectEncoding(std::string_view bytes);
