#include "main/command_line.h"

#include <limits>

#include "console/control_bytes.h"

namespace {

constexpr std::string_view kUsage =
    R"(Usage: receipt-bundler [--strategy NAME] [--transcript FILE] [--csv COLUMN]
       receipt-bundler --goal N [OPTIONS] [FILE]
       receipt-bundler --help | --version

Splits a stack of receipts into bundles whose totals reach a goal amount,
each with as little excess as possible.

Without --goal, a session on the screen: type the goal in yen (the whole
number at the start of the answer, so 1,000 is 1 and 12.5 is 12; below 1
is asked for again), then the name of a receipt file. The receipts are
listed, and you may add, change or delete entries. Two questions follow:
whether the goal is raised to the largest multiple of itself that the
receipts reach, and if so whether receipts at or above the goal, exact
multiples of it aside, take part. The program then shows the receipts whose
sum is at least the goal and exceeds it least, removes them, and bundles
the rest again while it still reaches the goal; a calculation that makes no
bundle is the last. Then it asks whether to go on with a new goal and a new
file.

  --transcript FILE   also write the plain transcript of the session to FILE
  --strategy NAME     least-excess (default) or most-bundles: each
                      calculation plans the most bundles that the receipts
                      allow and shows the plan's first bundle
  --csv COLUMN        read each file named at the prompt as a table, this
                      column (with --encoding and --separator as below)

With --goal, no questions: FILE (standard input for - or no FILE) is
bundled as the session would with the same answers, and the bundles are
written to standard output. A bundling that runs longer than half a
second shows one progress line on standard error while that is a
terminal, and clears it when done.

  --goal N            the goal in yen, a whole number of 1 or more
  --multiple          raise the goal to a multiple of itself (the first
                      question answered Yes)
  --join-over-goal    with --multiple: receipts at or above the goal take
                      part, exact multiples aside (the second answered Yes)
  --strategy NAME     least-excess (default): each bundle with the least
                      excess, then the rest again; most-bundles: as many
                      bundles as the receipts allow, least excess first,
                      never fewer than least-excess makes; the output
                      adds an upper bound on the bundles any plan makes
                      and whether the plan is proven the most
  --format NAME       text (default), json or csv
  --csv COLUMN        read FILE as a table (CSV, TSV); COLUMN is a header
                      name or a number counted from 1
  --encoding NAME     with --csv: utf-8, utf-16 or cp932 (default: a
                      byte-order mark decides, else UTF-8 if valid, else
                      cp932)
  --separator NAME    with --csv: comma, tab or semicolon (default: the one
                      that makes the header row)

Receipt file: whole amounts separated by commas, blanks, tabs or line
breaks, e.g. "1200, 800, 450". A field that does not begin with a number,
an empty one included, gives 0; 12.5 gives 12. In the session a name that
cannot be opened is shown with the reason and asked again. At most 1001
values: in the session a file with more is listed, then the program ends.
The file name CONS: reads the amounts from the keyboard. With --goal, a
field that is not a whole amount (a word, a date, 12.5) is an error naming
its line and column. With --csv, lines before the header are left out; the
column's fields are amounts such as 1200, 1,200, ¥1,200, 1,200円, １２００,
-500, ▲500 or (500), 1,200.00 with a zero fraction; a total row and an
empty field are left out with a line on standard error; any other field is
an error naming its line and column. Output names each receipt by its file
line; CSV output from a table is the table with a bundle column added.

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
  0  success; in the session, the user ended it
  1  the input of the session ended before the user ended it
  2  usage: bad arguments
  3  the output cannot be written, too little memory for the search, or
     an unexpected failure; the reason is written to standard error
  4  input data: more than 1001 receipts, a field that is not an amount,
     a --csv column that is not found or named twice
  5  input file: a file cannot be opened or read
Ctrl-C (SIGINT) and SIGTERM end the program at once, by that signal.
)";

// The options, each with whether it takes a value and whether it belongs to --goal.
enum class Option {
    Goal,
    Multiple,
    JoinOverGoal,
    Format,
    Csv,
    Encoding,
    Separator,
    Strategy,
    Transcript,
    Help,
    Version,
};

struct OptionSpec {
    std::string_view name;
    Option option;
    bool takesValue;  // --name=value or --name value
    bool needsGoal;   // refused on a line without --goal
};

// Each option may be given once.
constexpr OptionSpec kOptions[] = {
    {.name = "--goal", .option = Option::Goal, .takesValue = true, .needsGoal = false},
    {.name = "--multiple", .option = Option::Multiple, .takesValue = false, .needsGoal = true},
    {.name = "--join-over-goal",
     .option = Option::JoinOverGoal,
     .takesValue = false,
     .needsGoal = true},
    {.name = "--format", .option = Option::Format, .takesValue = true, .needsGoal = true},
    // A table's column is read by a bundling and by the dialogue's loader alike.
    {.name = "--csv", .option = Option::Csv, .takesValue = true, .needsGoal = false},
    {.name = "--encoding", .option = Option::Encoding, .takesValue = true, .needsGoal = false},
    {.name = "--separator", .option = Option::Separator, .takesValue = true, .needsGoal = false},
    {.name = "--strategy", .option = Option::Strategy, .takesValue = true, .needsGoal = false},
    {.name = "--transcript", .option = Option::Transcript, .takesValue = true, .needsGoal = false},
    {.name = "--help", .option = Option::Help, .takesValue = false, .needsGoal = false},
    {.name = "--version", .option = Option::Version, .takesValue = false, .needsGoal = false},
};

// Returns the argument as an error line shows it: in single quotes, control bytes as "?", so
// that the line stays one line.
std::string quoted(std::string_view text) {
    return "'" + shownText(text) + "'";
}

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name) return &spec;
    return nullptr;
}

// Returns the goal, or an error: only an optional sign and decimal digits, 1 to 2^31 - 1.
std::variant<int32_t, UsageError> parseGoal(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return UsageError{"the goal " + quoted(text) + " is not a whole number"};
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return UsageError{"the goal " + quoted(text) + " is not a whole number"};
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return UsageError{"the goal " + quoted(text) + " is too large (at most 2147483647)"};
    }
    if (negative || value < 1) return UsageError{"the goal must be 1 or more, not " + quoted(text)};
    return static_cast<int32_t>(value);
}

// What the parse has seen so far, before the checks that look at the whole line.
struct Seen {
    CommandLine line;
    std::optional<CommandAction> firstOfHelpAndVersion;
    std::vector<std::string_view> goalOnly;  // options given that only make sense with --goal
    bool goal = false;
    std::optional<std::string> file;
    std::vector<std::string_view> given;  // every option so far, to refuse a second one
};

// Returns the error of a bad value, or nothing once the value is in the line.
std::optional<UsageError> takeValue(Seen& seen, Option option, std::string_view value) {
    CommandLine& line = seen.line;
    switch (option) {
        case Option::Goal: {
            auto goal = parseGoal(value);
            if (auto* error = std::get_if<UsageError>(&goal)) return *error;
            line.goal = std::get<int32_t>(goal);
            seen.goal = true;
            break;
        }
        case Option::Multiple:
            line.answers.multiple = true;
            break;
        case Option::JoinOverGoal:
            line.answers.joinOverGoal = true;
            break;
        case Option::Format:
            if (value == "text") {
                line.format = OutputFormat::Text;
            } else if (value == "json") {
                line.format = OutputFormat::Json;
            } else if (value == "csv") {
                line.format = OutputFormat::Csv;
            } else {
                return UsageError{"unknown format " + quoted(value) + " (text, json or csv)"};
            }
            break;
        case Option::Csv:
            if (value.empty()) return UsageError{"option '--csv' needs a column name or number"};
            if (value.find_first_not_of('0') == std::string_view::npos)
                return UsageError{"column numbers of '--csv' count from 1, not " + quoted(value)};
            line.csvColumn = std::string(value);
            break;
        case Option::Encoding:
            if (value == "utf-8") {
                line.encoding = TextEncoding::Utf8;
            } else if (value == "utf-16") {
                line.encoding = TextEncoding::Utf16Le;
            } else if (value == "cp932") {
                line.encoding = TextEncoding::Cp932;
            } else {
                return UsageError{"unknown encoding " + quoted(value) + " (utf-8, utf-16 or cp932)"};
            }
            break;
        case Option::Separator:
            if (value == "comma" || value == ",") {
                line.separator = ',';
            } else if (value == "tab" || value == "\t") {
                line.separator = '\t';
            } else if (value == "semicolon" || value == ";") {
                line.separator = ';';
            } else {
                return UsageError{"unknown separator " + quoted(value) +
                                  " (comma, tab or semicolon)"};
            }
            break;
        case Option::Strategy:
            if (value == strategyName(Strategy::LeastExcess)) {
                line.strategy = Strategy::LeastExcess;
            } else if (value == strategyName(Strategy::MostBundles)) {
                line.strategy = Strategy::MostBundles;
            } else {
                return UsageError{"unknown strategy " + quoted(value) +
                                  " (least-excess or most-bundles)"};
            }
            break;
        case Option::Transcript:
            if (value.empty()) return UsageError{"option '--transcript' needs a file name"};
            line.transcript = std::string(value);
            break;
        case Option::Help:
        case Option::Version:
            if (!seen.firstOfHelpAndVersion)
                seen.firstOfHelpAndVersion =
                    option == Option::Help ? CommandAction::Help : CommandAction::Version;
            break;
    }
    return std::nullopt;
}

std::optional<UsageError> takeOption(Seen& seen, const OptionSpec& spec, std::string_view value) {
    for (const std::string_view given : seen.given)
        if (given == spec.name) return UsageError{"option " + quoted(spec.name) + " given twice"};
    seen.given.push_back(spec.name);
    if (auto error = takeValue(seen, spec.option, value)) return error;
    if (spec.needsGoal) seen.goalOnly.push_back(spec.name);
    return std::nullopt;
}

std::optional<UsageError> takeOperand(Seen& seen, const std::string& operand) {
    if (operand.empty()) return UsageError{"the file name is empty"};
    if (seen.file) return UsageError{"more than one file: " + quoted(operand)};
    seen.file = operand;
    return std::nullopt;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    Seen seen;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) {
            if (auto error = takeOperand(seen, argument)) return *error;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionSpec* spec = findOption(name);
        if (!spec) return UsageError{"unknown option " + quoted(argument)};
        std::string_view value;
        if (equals != std::string::npos) {
            if (!spec->takesValue) return UsageError{"option " + quoted(name) + " takes no value"};
            value = std::string_view(argument).substr(equals + 1);
        } else if (spec->takesValue) {
            if (i + 1 == arguments.size())
                return UsageError{"option " + quoted(name) + " needs a value"};
            value = arguments[++i];
        }
        if (auto error = takeOption(seen, *spec, value)) return *error;
    }

    CommandLine line = seen.line;
    if (seen.firstOfHelpAndVersion) {
        line.action = *seen.firstOfHelpAndVersion;
        return line;
    }
    if (!line.csvColumn && (line.encoding || line.separator))
        return UsageError{std::string("option '") + (line.encoding ? "--encoding" : "--separator") +
                          "' needs '--csv'"};
    if (!seen.goal) {
        if (!seen.goalOnly.empty())
            return UsageError{"option " + quoted(seen.goalOnly.front()) + " needs '--goal'"};
        if (seen.file) return UsageError{"the file " + quoted(*seen.file) + " needs '--goal'"};
        line.action = CommandAction::Dialogue;
        return line;
    }
    if (line.transcript)
        return UsageError{"option '--transcript' is for the session, not with '--goal'"};
    // The second goal question is asked only after a Yes to the first.
    if (line.answers.joinOverGoal && !line.answers.multiple)
        return UsageError{"option '--join-over-goal' needs '--multiple'"};
    line.action = CommandAction::Bundle;
    if (seen.file) line.file = *seen.file;
    return line;
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

std::string usageErrorLine(const UsageError& error) {
    return std::string(kProgramName) + ": " + error.message + "; try '" +
           std::string(kProgramName) + " --help'\n";
}

std::string_view usageText() {
    return kUsage;
}
