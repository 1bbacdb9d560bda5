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

int runBundle(const CommandLine& line, const Bundler& bundler, const CommandStreams& streams) {
    const ReceiptInput input = readReceiptInput(line.file, line.csvColumn, streams.input);
    if (input.error) {
        const bool data = input.error->kind == ReceiptInputError::Kind::Data;
        return fail(streams, input.error->message, data ? kExitBadInputData : kExitBadInputFile);
    }
    std::string text;
    try {
        const BundlingResult result =
            bundler(input.amounts, line.goal, line.answers, line.strategy);
        text = formatResult(result, line.format);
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
