#include "main/command_runner.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>

#include "console/exit_status.h"
#include "console/platform.h"
#include "receipts/receipt_input.h"
#include "report/bundle_output.h"
#include "search/bundling.h"

namespace {

// The column that the CSV copy of a table adds.
constexpr std::string_view kBundleColumnName = "bundle";

// Prints "receipt-bundler: what" as one line; returns status.
int fail(const CommandStreams& streams, const std::string& what, int status) {
    writeWhole(streams.error, std::string(kProgramName) + ": " + what + "\n");
    return status;
}

// Writes the whole output or reports why it could not.
int writeOutput(const CommandStreams& streams, std::string_view text) {
    const int failed = writeWhole(streams.output, text);
    if (failed != 0)
        return fail(streams, std::string("cannot write the output: ") + std::strerror(failed),
                    kExitInternalError);
    return kExitUserEnded;
}

ReceiptOrigins originsOf(const ReceiptRead& read) {
    ReceiptOrigins origins;
    origins.table = read.table.has_value();
    if (read.table) {
        origins.header = read.table->header;
        origins.amountColumn = read.table->amountColumn;
    }
    for (const Receipt& receipt : read.receipts) {
        origins.lines.push_back(receipt.line);
        if (origins.table) origins.cells.push_back(receipt.cells);
    }
    for (const SkippedRow& row : read.skipped)
        origins.skipped.push_back({row.line, row.reason});
    return origins;
}

// Returns the output: from a table in CSV, the table itself with the bundle column added.
std::string outputOf(const BundlingResult& result, const CommandLine& line,
                     const ReceiptInput& input, size_t columns) {
    if (line.format == OutputFormat::Csv && input.read.table)
        return tableCopy(input.read, kBundleColumnName,
                         bundleColumn(result, input.read.receipts.size()));
    return formatResult(result, line.format, originsOf(input.read), columns);
}

int runBundle(const CommandLine& line, const Bundler& bundler, const CommandStreams& streams) {
    const ReceiptInput input = readReceiptInput(line.file, fileOptionsOf(line), streams.input);
    if (input.error) {
        const bool data = input.error->kind == ReceiptInputError::Kind::Data;
        return fail(streams, input.error->message, data ? kExitBadInputData : kExitBadInputFile);
    }
    for (const SkippedRow& row : input.read.skipped)
        writeWhole(streams.error, std::string(kProgramName) + ": " +
                                      skippedRowMessage(shownFileName(line.file), row) + "\n");
    std::string text;
    try {
        const BundlingResult result =
            bundler(input.amounts, line.goal, line.answers, line.strategy);
        text = outputOf(result, line, input, streams.outputColumns);
    } catch (const TooManyReceipts&) {
        return fail(streams, tooManyReceiptsMessage(shownFileName(line.file)), kExitBadInputData);
    } catch (const std::exception& error) {
        return fail(streams, error.what(), kExitInternalError);
    }
    return writeOutput(streams, text);
}

}  // namespace

int runCommand(const CommandLine& line, const Bundler& bundler, std::string_view version,
               const CommandStreams& streams) {
    switch (line.action) {
        case CommandAction::Help:
            return writeOutput(streams, usageText());
        case CommandAction::Version:
            return writeOutput(streams,
                               std::string(kProgramName) + " " + std::string(version) + "\n");
        case CommandAction::Bundle:
            return runBundle(line, bundler, streams);
        case CommandAction::Dialogue:
            break;
    }
    return fail(streams, "the session cannot run from here", kExitInternalError);
}

ReadOptions fileOptionsOf(const CommandLine& line) {
    ReadOptions options;
    options.csvColumn = line.csvColumn;
    options.encoding = line.encoding;
    options.separator = line.separator;
    return options;
}

int reportUsageError(const UsageError& error, const CommandStreams& streams) {
    writeWhole(streams.error, usageErrorLine(error));
    return kExitBadArguments;
}

int writeWhole(int fd, std::string_view text) {
    if (const std::optional<int> written = writeToConsole(fd, text)) return *written;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}
