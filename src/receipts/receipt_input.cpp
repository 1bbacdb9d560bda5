#include "receipts/receipt_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "console/files.h"
#include "console/tokens.h"
#include "receipts/csv_receipts.h"
#include "search/receipt_list.h"

namespace {

ReceiptInput failure(ReceiptInputError::Kind kind, std::string message) {
    ReceiptInput input;
    input.error = ReceiptInputError{kind, std::move(message)};
    return input;
}

std::string quotedName(const std::string& shown) {
    return shown == kStandardInputName ? shown : "'" + shown + "'";
}

ReceiptInput readPlain(OpenFile& file, const std::string& shown) {
    Console console;  // the reader's keyboard side is never used: a disk file has none
    FileReader reader(file, console);
    ReceiptInput input;
    // The same loop as the loader: a field is read, and another follows until the file's end.
    do {
        if (input.amounts.size() == static_cast<size_t>(kMaxReceipts))
            return failure(ReceiptInputError::Kind::Data, tooManyReceiptsMessage(shown));
        input.amounts.push_back(tokenToInt(readToken(reader, TokenKind::Number)));
    } while (!fileAtEnd(file));
    return input;
}

ReceiptInput readCsv(OpenFile& file, const std::string& shown, const std::string& column) {
    Console console;
    FileReader reader(file, console);
    std::string data;
    for (int c = reader.get(); c != kEndOfData; c = reader.get()) {
        if (data.size() == kMaxCsvBytes)
            return failure(ReceiptInputError::Kind::Data,
                           shown + ": larger than " + std::to_string(kMaxCsvBytes >> 20) + " MiB");
        data.push_back(static_cast<char>(c));
    }
    if (std::ferror(file.stream)) return {};
    CsvReceipts csv = readCsvReceipts(data, column, shown);
    if (csv.error) return failure(ReceiptInputError::Kind::Data, *csv.error);
    if (csv.amounts.size() > static_cast<size_t>(kMaxReceipts))
        return failure(ReceiptInputError::Kind::Data, tooManyReceiptsMessage(shown));
    ReceiptInput input;
    input.amounts = std::move(csv.amounts);
    return input;
}

}  // namespace

std::string shownFileName(const std::string& name) {
    return name == "-" ? kStandardInputName : name;
}

std::string tooManyReceiptsMessage(const std::string& shown) {
    return shown + ": more than " + std::to_string(kMaxReceipts) + " receipts";
}

ReceiptInput readReceiptInput(const std::string& name, const std::optional<std::string>& csvColumn,
                              int standardInput) {
    const bool fromStandardInput = name == "-";
    const std::string shown = shownFileName(name);
    OpenFile file;
    int openErrno = 0;
    if (fromStandardInput) {
        openErrno = openOpenDescriptor(file, standardInput);
    } else {
        // A relative name gets "./" so that a file called CONS: is a file, not the keyboard; a
        // name with a root (/x, and on Windows C:\x or \\server\x) stays as it is.
        const bool rooted = std::filesystem::path(name).has_root_path();
        openErrno = openOpenFile(file, rooted ? name : "./" + name);
    }
    if (file.kind != OpenFile::Kind::Disk) {
        closeOpenFile(file);
        return failure(ReceiptInputError::Kind::File,
                       "cannot open " + quotedName(shown) + ": " +
                           std::strerror(openErrno != 0 ? openErrno : EINVAL));
    }
    ReceiptInput input = csvColumn ? readCsv(file, shown, *csvColumn) : readPlain(file, shown);
    // A read error looks like the end of the data to the reader; the stream remembers it.
    if (!input.error && std::ferror(file.stream)) {
        const int readErrno = errno;
        input =
            failure(ReceiptInputError::Kind::File, "cannot read " + quotedName(shown) + ": " +
                                                       std::strerror(readErrno ? readErrno : EIO));
    }
    closeOpenFile(file);
    return input;
}
