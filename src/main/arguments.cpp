#include "main/arguments.h"

#include <string>

namespace {

constexpr std::string_view kProgramName = "receipt-bundler";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

constexpr std::string_view kUsage =
    R"(Usage: receipt-bundler [--help | --version]

Splits a stack of receipts into bundles whose totals reach a goal amount,
each with as little excess as possible.

A session: type the goal in yen (the whole number at the start of the
answer, so 1,000 is 1 and 12.5 is 12; below 1 is asked for again), then
the name of a receipt file. The receipts are listed, and you
may add, change or delete entries. Two questions follow: whether the goal
is raised to the largest multiple of itself that the receipts reach, and
if so whether receipts at or above the goal, exact multiples of it aside,
take part. The program then shows the receipts whose sum is at least the
goal and exceeds it least, removes them, and bundles the rest again while
it still reaches the goal; a calculation that makes no bundle is the last.
Then it asks whether to go on with a new goal and a new file.

Receipt file: whole amounts separated by commas, blanks, tabs or line
breaks, e.g. "1200, 800, 450". A field that does not begin with a number,
an empty one included, gives 0; 12.5 gives 12. A name that cannot be
opened is shown with the reason and asked again. At most 1001 values: a
file with more is listed, then the program ends. The file name CONS:
reads the amounts from the keyboard.

Keys while typing an answer:
  printable keys  add the character
  Backspace       erase the last character
  Ctrl-U          erase the line
  Ctrl-W          erase the last word
  Enter           send the line
  Ctrl-D          on an empty line: end the input

When standard output is not a terminal, no screen is drawn: a plain
transcript is written instead, with no escape sequences. Rows that scroll
off the top are written as they go; each cleared or final screen is
written as its rows followed by a form feed line.

Exit status:
  0  the user ended the program
  1  the input ended before the user ended the program
  2  usage: bad arguments
  3  the output cannot be written, or an unexpected failure; the reason
     is written to standard error
  4  input data: a file held more than 1001 values
  5  input file: a file cannot be opened or read
Ctrl-C (SIGINT) and SIGTERM end the program at once, by that signal.
)";

}  // namespace

std::optional<int> handleArguments(int argc, char** argv, std::string_view version, std::FILE* out,
                                   std::FILE* err) {
    if (argc <= 1) return std::nullopt;
    // A bad argument anywhere wins, so that a typo is never silently ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument != kHelpOption && argument != kVersionOption) {
            const std::string line = std::string(kProgramName) + ": unknown argument '" +
                                     std::string(argument) + "'; try '" +
                                     std::string(kProgramName) + " --help'\n";
            std::fputs(line.c_str(), err);
            return kExitBadArguments;
        }
    }
    if (std::string_view(argv[1]) == kHelpOption) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), out);
    } else {
        const std::string line = std::string(kProgramName) + " " + std::string(version) + "\n";
        std::fputs(line.c_str(), out);
    }
    return kExitUserEnded;
}
