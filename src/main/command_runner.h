// The command line without the dialogue: --help, --version, and --goal, which reads the
// receipts of one file, hands them to a bundler, and writes the formatted bundles to the output
// in one piece. Errors are one line on the error stream and an exit status; the output then
// stays empty.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/command_line.h"
#include "receipts/receipt_reader.h"
#include "search/bundle.h"

// Bundles the amounts (list order, 1-based positions) for the goal as typed. TooManyReceipts
// from it is an error of the input data; any other exception is an unexpected failure.
using Bundler = std::function<BundlingResult(const std::vector<int32_t>& amounts, int32_t goal,
                                             GoalAnswers answers, Strategy strategy)>;

// Where the command reads and writes: file descriptors, not owned.
struct CommandStreams {
    int input = STDIN_FILENO;    // the receipts for "-" or no file
    int output = STDOUT_FILENO;  // the result, and the texts of --help and --version
    int error = STDERR_FILENO;   // the one line of an error, and the rows left out
    size_t outputColumns = 0;    // the terminal width of the output; 0 when it is not one
};

// Runs a parsed command line whose action is not the dialogue; returns the exit status.
int runCommand(const CommandLine& line, const Bundler& bundler, std::string_view version,
               const CommandStreams& streams);
// Returns how the line asks receipt files to be read: plain, or a table's column.
ReadOptions fileOptionsOf(const CommandLine& line);
// Prints the usage error's line on the error stream; returns the usage status.
int reportUsageError(const UsageError& error, const CommandStreams& streams);
// Writes all of text to the descriptor, retrying an interrupted or partial write, and as
// characters when it is a console that takes them so; returns 0, or the errno of the write
// that failed.
int writeWhole(int fd, std::string_view text);
