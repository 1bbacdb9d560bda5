// The receipts of one file read in a single call, for the command line: by the rules of the
// dialogue's loader (the same receipts from the same file) or from one column of CSV. A failure
// comes back as a value that names the file and says why; nothing is shown or asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest CSV file read into memory; more would need rows far longer than any export.
inline constexpr size_t kMaxCsvBytes = size_t{64} << 20;
// How error messages name the standard input.
inline constexpr const char* kStandardInputName = "standard input";

struct ReceiptInputError {
    enum class Kind {
        File,  // cannot be opened or read
        Data,  // more than kMaxReceipts receipts, or a CSV field that is not an amount
    };
    Kind kind = Kind::File;
    std::string message;  // one line without its newline, naming the file (and line, column)
};

struct ReceiptInput {
    std::vector<int32_t> amounts;  // in file order; at most kMaxReceipts
    std::optional<ReceiptInputError> error;
};

// Returns how messages name the file: kStandardInputName for "-", otherwise the name itself.
std::string shownFileName(const std::string& name);
// Returns the message that the file, named as shownFileName names it, holds more than
// kMaxReceipts receipts.
std::string tooManyReceiptsMessage(const std::string& shown);
// Returns the receipts of the named file ("-" reads the descriptor standardInput), as CSV
// of that column when csvColumn is set. The device names of the dialogue's file prompt are
// plain file names here.
ReceiptInput readReceiptInput(const std::string& name, const std::optional<std::string>& csvColumn,
                              int standardInput);
