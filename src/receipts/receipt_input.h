// The receipts of one file read in a single call, for the command line and for the dialogue's
// table loader: the file's bytes, read whole, through the one receipt reader. A failure comes
// back as a value that names the file and says why; nothing is shown or asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "receipts/receipt_reader.h"

// The largest file read into memory; more would need rows far longer than any export.
inline constexpr size_t kMaxInputBytes = size_t{64} << 20;
// How error messages name the standard input.
inline constexpr const char* kStandardInputName = "standard input";

struct ReceiptInputError {
    enum class Kind {
        File,  // cannot be opened or read
        Data,  // more than kMaxReceipts receipts, or a field that is not an amount
    };
    Kind kind = Kind::File;
    std::string message;  // one line without its newline, naming the file (and line, column)
    int openErrno = 0;    // File: the system's reason when the file cannot be opened
};

struct ReceiptInput {
    std::vector<int32_t> amounts;  // in file order; at most kMaxReceipts
    ReceiptRead read;              // where each came from, and the rows left out
    std::optional<ReceiptInputError> error;
};

struct FileBytes {
    std::string bytes;  // the whole file, as it is
    std::optional<ReceiptInputError> error;
};

// Returns the bytes of the named file ("-" reads the descriptor standardInput), at most
// kMaxInputBytes of them.
FileBytes readFileBytes(const std::string& name, int standardInput);
// Returns how messages name the file: kStandardInputName for "-", otherwise the name itself.
std::string shownFileName(const std::string& name);
// Returns the message that the file, named as shownFileName names it, holds more than
// kMaxReceipts receipts.
std::string tooManyReceiptsMessage(const std::string& shown);
// Returns the line on standard error for a row left out: "name:line: reason".
std::string skippedRowMessage(const std::string& shown, const SkippedRow& row);
// Returns the receipts of the named file ("-" reads the descriptor standardInput) by the
// options. The device names of the dialogue's file prompt are plain file names here.
ReceiptInput readReceiptInput(const std::string& name, const ReadOptions& options,
                              int standardInput);
