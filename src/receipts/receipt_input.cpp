#include "receipts/receipt_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "console/files.h"
#include "search/receipt_list.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr int64_t kUtf8MarkSize = 3;

ReceiptInput failure(ReceiptInputError::Kind kind, std::string message, int openErrno = 0) {
    ReceiptInput input;
    input.error = ReceiptInputError{kind, std::move(message), openErrno};
    return input;
}

std::string quotedName(const std::string& shown) {
    return shown == kStandardInputName ? shown : "'" + shown + "'";
}

// Reads the whole file into data; returns false when it is larger than kMaxInputBytes.
bool readAll(OpenFile& file, std::string& data) {
    // The file table has skipped a UTF-8 byte-order mark (its position then stands behind it);
    // the reader wants the bytes as they are.
    const bool markSkipped = file.lead.empty() && file.position == kUtf8MarkSize;
    data = markSkipped ? std::string(kUtf8Mark) : file.lead;
    char buffer[kFileBufferSize];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file.stream);
        if (got == 0) return true;
        if (data.size() + got > kMaxInputBytes) return false;
        data.append(buffer, got);
    }
}

ReceiptInput readData(const std::string& data, const std::string& shown,
                      const ReadOptions& options) {
    ReadOptions limited = options;
    limited.receiptLimit = static_cast<size_t>(kMaxReceipts);
    ReceiptInput input;
    input.read = readReceipts(data, limited);
    if (input.read.error)
        return failure(ReceiptInputError::Kind::Data, formatReadError(*input.read.error, shown));
    if (input.read.receipts.size() > static_cast<size_t>(kMaxReceipts))
        return failure(ReceiptInputError::Kind::Data, tooManyReceiptsMessage(shown));
    for (const Receipt& receipt : input.read.receipts)
        input.amounts.push_back(receipt.amount);
    return input;
}

}  // namespace

std::string shownFileName(const std::string& name) {
    return name == "-" ? kStandardInputName : name;
}

std::string tooManyReceiptsMessage(const std::string& shown) {
    return shown + ": more than " + std::to_string(kMaxReceipts) + " receipts";
}

std::string skippedRowMessage(const std::string& shown, const SkippedRow& row) {
    return shown + ":" + std::to_string(row.line) + ": " + row.reason;
}

FileBytes readFileBytes(const std::string& name, int standardInput) {
    const std::string shown = shownFileName(name);
    FileBytes result;
    OpenFile file;
    int openErrno = 0;
    if (name == "-") {
        openErrno = openOpenDescriptor(file, standardInput);
    } else {
        // A relative name gets "./" so that a file called CONS: is a file, not the keyboard; a
        // name with a root (/x, and on Windows C:\x or \\server\x) stays as it is.
        const bool rooted = std::filesystem::path(name).has_root_path();
        openErrno = openOpenFile(file, rooted ? name : "./" + name);
    }
    if (file.kind != OpenFile::Kind::Disk) {
        closeOpenFile(file);
        const int reason = openErrno != 0 ? openErrno : EINVAL;
        result.error = ReceiptInputError{
            ReceiptInputError::Kind::File,
            "cannot open " + quotedName(shown) + ": " + std::strerror(reason), reason};
        return result;
    }
    if (!readAll(file, result.bytes)) {
        result.error = ReceiptInputError{
            ReceiptInputError::Kind::Data,
            shown + ": larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB", 0};
    } else if (std::ferror(file.stream)) {
        // A read error looks like the end of the data; the stream remembers it.
        const int readErrno = errno;
        result.error = ReceiptInputError{ReceiptInputError::Kind::File,
                                         "cannot read " + quotedName(shown) + ": " +
                                             std::strerror(readErrno ? readErrno : EIO),
                                         readErrno};
    }
    closeOpenFile(file);
    return result;
}

ReceiptInput readReceiptInput(const std::string& name, const ReadOptions& options,
                              int standardInput) {
    FileBytes file = readFileBytes(name, standardInput);
    if (file.error) {
        ReceiptInput input;
        input.error = std::move(file.error);
        return input;
    }
    return readData(file.bytes, shownFileName(name), options);
}
