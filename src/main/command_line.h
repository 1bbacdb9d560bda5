// The command line, taken apart: what the user asked for (the dialogue, the help, the version or
// a bundling of one file) and its options, or the one usage error that refuses it. Parsing is a
// pure function of the arguments; nothing is opened or printed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/text_encoding.h"
#include "report/bundle_output.h"
#include "search/bundle.h"

enum class CommandAction {
    Dialogue,  // no --goal: the interactive dialogue
    Help,      // --help
    Version,   // --version
    Bundle,    // --goal N: bundle a file without any dialogue
};

struct CommandLine {
    CommandAction action = CommandAction::Dialogue;
    int32_t goal = 0;     // Bundle: 1 or more
    GoalAnswers answers;  // Bundle: --multiple, --join-over-goal
    OutputFormat format = OutputFormat::Text;
    std::optional<std::string> csvColumn;  // read the file as CSV, this column (also the dialogue)
    std::optional<TextEncoding> encoding;  // with csvColumn: forced; unset detects it
    std::optional<char> separator;         // with csvColumn: forced; unset finds it
    Strategy strategy = Strategy::LeastExcess;
    std::optional<std::string> transcript;  // Dialogue: also write the plain transcript here
    std::string file = "-";                 // Bundle: the receipt file; "-" is standard input
};

struct UsageError {
    std::string message;  // what is wrong, naming the argument, without the program name
};

using ParsedCommandLine = std::variant<CommandLine, UsageError>;

inline constexpr std::string_view kProgramName = "receipt-bundler";

// Returns what the arguments (without the program name) ask for, or the first usage error.
// Both --opt=value and --opt value are taken; "--" ends the options.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);
// Returns the arguments of main without the program name.
std::vector<std::string> argumentsOf(int argc, char** argv);
// Returns the line a usage error prints on standard error, with its hint and newline.
std::string usageErrorLine(const UsageError& error);
// Returns the text that --help prints.
std::string_view usageText();
