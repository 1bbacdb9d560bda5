// The command-line parser on arbitrary argument lists (the input split at NUL bytes). It never
// crashes; a refusal is exactly one line that names the program and ends with the hint; an
// accepted bundling has a goal of 1 or more and no transcript, takes --join-over-goal only with
// --multiple, and a session takes none of the bundling's options but the reading of tables
// (--strategy and --transcript are its own); --encoding and --separator come only with --csv.
// The same list parses the same way twice, and an accepted list given twice over is refused:
// each option may be given once, and a bundling reads one file.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "main/command_line.h"

namespace {

bool sameLine(const CommandLine& a, const CommandLine& b) {
    return a.action == b.action && a.goal == b.goal && a.answers.multiple == b.answers.multiple &&
           a.answers.joinOverGoal == b.answers.joinOverGoal && a.format == b.format &&
           a.csvColumn == b.csvColumn && a.encoding == b.encoding &&
           a.separator == b.separator && a.strategy == b.strategy &&
           a.transcript == b.transcript && a.file == b.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < 32; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0 && arguments.size() < 32) arguments.push_back(current);

    const ParsedCommandLine parsed = parseCommandLine(arguments);
    const ParsedCommandLine again = parseCommandLine(arguments);
    FUZZ_CHECK(parsed.index() == again.index());
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        const std::string line = usageErrorLine(*error);
        const std::string hint = "; try 'receipt-bundler --help'\n";
        FUZZ_CHECK(line.rfind("receipt-bundler: ", 0) == 0);
        FUZZ_CHECK(line.size() > hint.size() && line.substr(line.size() - hint.size()) == hint);
        FUZZ_CHECK(line.find('\n') == line.size() - 1);
        FUZZ_CHECK(line.find('\r') == std::string::npos);
        FUZZ_CHECK(std::get<UsageError>(again).message == error->message);
        return 0;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    FUZZ_CHECK(sameLine(line, std::get<CommandLine>(again)));
    if (!arguments.empty()) {
        std::vector<std::string> twice = arguments;
        twice.insert(twice.end(), arguments.begin(), arguments.end());
        FUZZ_CHECK(std::holds_alternative<UsageError>(parseCommandLine(twice)));
    }
    if (line.action == CommandAction::Bundle || line.action == CommandAction::Dialogue)
        FUZZ_CHECK(line.csvColumn || (!line.encoding && !line.separator));
    switch (line.action) {
        case CommandAction::Bundle:
            FUZZ_CHECK(line.goal >= 1);
            FUZZ_CHECK(!line.transcript);
            FUZZ_CHECK(!line.answers.joinOverGoal || line.answers.multiple);
            FUZZ_CHECK(!line.file.empty());
            FUZZ_CHECK(!line.csvColumn || !line.csvColumn->empty());
            break;
        case CommandAction::Dialogue:
            FUZZ_CHECK(!line.answers.multiple && !line.answers.joinOverGoal);
            FUZZ_CHECK(line.format == OutputFormat::Text);
            FUZZ_CHECK(!line.csvColumn || !line.csvColumn->empty());
            FUZZ_CHECK(!line.transcript || !line.transcript->empty());
            break;
        case CommandAction::Help:
        case CommandAction::Version:
            break;
    }
    return 0;
}
