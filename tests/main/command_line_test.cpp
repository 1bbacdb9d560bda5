#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// What a good argument list must give; fields left at their defaults are checked as defaults.
struct Expected {
    CommandAction action = CommandAction::Dialogue;
    int32_t goal = 0;
    bool multiple = false;
    bool joinOverGoal = false;
    OutputFormat format = OutputFormat::Text;
    std::optional<std::string> csvColumn;
    Strategy strategy = Strategy::LeastExcess;
    std::optional<std::string> transcript;
    std::string file = "-";
};

struct GoodCase {
    const char* name;
    std::vector<std::string> arguments;
    Expected expected;
};

Expected bundle(int32_t goal, std::string file = "-") {
    Expected e;
    e.action = CommandAction::Bundle;
    e.goal = goal;
    e.file = std::move(file);
    return e;
}

template <typename Change>
Expected with(Expected e, Change change) {
    change(e);
    return e;
}

const GoodCase kGoodCases[] = {
    {"no arguments start the session", {}, Expected{}},
    {"help", {"--help"}, with(Expected{}, [](Expected& e) { e.action = CommandAction::Help; })},
    {"version",
     {"--version"},
     with(Expected{}, [](Expected& e) { e.action = CommandAction::Version; })},
    {"help before version",
     {"--help", "--version"},
     with(Expected{}, [](Expected& e) { e.action = CommandAction::Help; })},
    {"version before help",
     {"--version", "--help"},
     with(Expected{}, [](Expected& e) { e.action = CommandAction::Version; })},
    {"help wins over a bundling",
     {"--goal", "100", "--help"},
     with(bundle(100), [](Expected& e) { e.action = CommandAction::Help; })},
    {"end of options alone starts the session", {"--"}, Expected{}},
    {"transcript for the session",
     {"--transcript", "session.txt"},
     with(Expected{}, [](Expected& e) { e.transcript = "session.txt"; })},
    {"transcript with equals",
     {"--transcript=session.txt"},
     with(Expected{}, [](Expected& e) { e.transcript = "session.txt"; })},
    {"most bundles for the session",
     {"--strategy", "most-bundles"},
     with(Expected{}, [](Expected& e) { e.strategy = Strategy::MostBundles; })},
    {"most bundles and a transcript for the session",
     {"--transcript", "session.txt", "--strategy=most-bundles"},
     with(Expected{},
          [](Expected& e) {
              e.strategy = Strategy::MostBundles;
              e.transcript = "session.txt";
          })},
    {"least excess named for the session", {"--strategy", "least-excess"}, Expected{}},
    {"goal and a file", {"--goal", "100", "receipts.txt"}, bundle(100, "receipts.txt")},
    {"goal with equals", {"--goal=100", "receipts.txt"}, bundle(100, "receipts.txt")},
    {"file before the goal", {"receipts.txt", "--goal", "100"}, bundle(100, "receipts.txt")},
    {"no file reads standard input", {"--goal", "100"}, bundle(100)},
    {"dash reads standard input", {"--goal", "100", "-"}, bundle(100)},
    {"plus sign on the goal", {"--goal", "+7"}, bundle(7)},
    {"largest goal", {"--goal", "2147483647"}, bundle(2147483647)},
    {"goal of one", {"--goal", "1"}, bundle(1)},
    {"file after end of options looks like an option",
     {"--goal", "100", "--", "--odd-name"},
     bundle(100, "--odd-name")},
    {"both goal answers",
     {"--goal", "300", "--multiple", "--join-over-goal"},
     with(bundle(300),
          [](Expected& e) {
              e.multiple = true;
              e.joinOverGoal = true;
          })},
    {"multiple alone",
     {"--multiple", "--goal", "300"},
     with(bundle(300), [](Expected& e) { e.multiple = true; })},
    {"json",
     {"--goal", "5", "--format", "json"},
     with(bundle(5), [](Expected& e) { e.format = OutputFormat::Json; })},
    {"csv output",
     {"--goal", "5", "--format=csv"},
     with(bundle(5), [](Expected& e) { e.format = OutputFormat::Csv; })},
    {"text output named", {"--goal", "5", "--format", "text"}, bundle(5)},
    {"csv column by name",
     {"--goal", "5", "--csv", "amount", "export.csv"},
     with(bundle(5, "export.csv"), [](Expected& e) { e.csvColumn = "amount"; })},
    {"csv column by number",
     {"--goal", "5", "--csv=3"},
     with(bundle(5), [](Expected& e) { e.csvColumn = "3"; })},
    {"csv column with a blank in its name",
     {"--goal", "5", "--csv", "total amount"},
     with(bundle(5), [](Expected& e) { e.csvColumn = "total amount"; })},
    {"most bundles",
     {"--goal", "5", "--strategy", "most-bundles"},
     with(bundle(5), [](Expected& e) { e.strategy = Strategy::MostBundles; })},
    {"least excess named", {"--goal", "5", "--strategy=least-excess"}, bundle(5)},
};

TEST(CommandLine, GoodArgumentLists) {
    for (const GoodCase& c : kGoodCases) {
        SCOPED_TRACE(c.name);
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        const UsageError* error = std::get_if<UsageError>(&parsed);
        ASSERT_EQ(error, nullptr) << error->message;
        const CommandLine& line = std::get<CommandLine>(parsed);
        const Expected& e = c.expected;
        EXPECT_EQ(line.action, e.action);
        if (e.action == CommandAction::Bundle) {
            EXPECT_EQ(line.goal, e.goal);
            EXPECT_EQ(line.file, e.file);
        }
        EXPECT_EQ(line.answers.multiple, e.multiple);
        EXPECT_EQ(line.answers.joinOverGoal, e.joinOverGoal);
        EXPECT_EQ(line.format, e.format);
        EXPECT_EQ(line.csvColumn, e.csvColumn);
        EXPECT_EQ(line.strategy, e.strategy);
        EXPECT_EQ(line.transcript, e.transcript);
    }
}

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* line;  // the whole line on standard error, without its newline
};

const BadCase kBadCases[] = {
    {"unknown option",
     {"--verbose"},
     "receipt-bundler: unknown option '--verbose'; try 'receipt-bundler --help'"},
    {"short help is not an option",
     {"-h"},
     "receipt-bundler: unknown option '-h'; try 'receipt-bundler --help'"},
    {"file without a goal",
     {"receipts.txt"},
     "receipt-bundler: the file 'receipts.txt' needs '--goal'; try 'receipt-bundler --help'"},
    {"empty argument",
     {""},
     "receipt-bundler: the file name is empty; try 'receipt-bundler --help'"},
    {"flag with a value",
     {"--help=all"},
     "receipt-bundler: option '--help' takes no value; try 'receipt-bundler --help'"},
    {"bad argument after help",
     {"--help", "--bogus"},
     "receipt-bundler: unknown option '--bogus'; try 'receipt-bundler --help'"},
    {"first of two bad arguments",
     {"-x", "-y"},
     "receipt-bundler: unknown option '-x'; try 'receipt-bundler --help'"},
    {"abbreviated option",
     {"--go", "5"},
     "receipt-bundler: unknown option '--go'; try 'receipt-bundler --help'"},
    {"goal without its value",
     {"--goal"},
     "receipt-bundler: option '--goal' needs a value; try 'receipt-bundler --help'"},
    {"goal of zero",
     {"--goal", "0"},
     "receipt-bundler: the goal must be 1 or more, not '0'; try 'receipt-bundler --help'"},
    {"negative goal",
     {"--goal", "-5"},
     "receipt-bundler: the goal must be 1 or more, not '-5'; try 'receipt-bundler --help'"},
    {"goal not a number",
     {"--goal", "ten"},
     "receipt-bundler: the goal 'ten' is not a whole number; try 'receipt-bundler --help'"},
    {"goal with a decimal point",
     {"--goal", "12.5"},
     "receipt-bundler: the goal '12.5' is not a whole number; try 'receipt-bundler --help'"},
    {"goal with a thousands separator",
     {"--goal=1,000"},
     "receipt-bundler: the goal '1,000' is not a whole number; try 'receipt-bundler --help'"},
    {"empty goal",
     {"--goal="},
     "receipt-bundler: the goal '' is not a whole number; try 'receipt-bundler --help'"},
    {"sign alone",
     {"--goal", "-"},
     "receipt-bundler: the goal '-' is not a whole number; try 'receipt-bundler --help'"},
    {"goal beyond 32 bits",
     {"--goal", "2147483648"},
     "receipt-bundler: the goal '2147483648' is too large (at most 2147483647); try "
     "'receipt-bundler --help'"},
    {"goal given twice",
     {"--goal", "5", "--goal", "6"},
     "receipt-bundler: option '--goal' given twice; try 'receipt-bundler --help'"},
    {"flag given twice",
     {"--goal", "5", "--multiple", "--multiple"},
     "receipt-bundler: option '--multiple' given twice; try 'receipt-bundler --help'"},
    {"second goal answer given twice",
     {"--goal", "5", "--multiple", "--join-over-goal", "--join-over-goal"},
     "receipt-bundler: option '--join-over-goal' given twice; try 'receipt-bundler --help'"},
    {"format given twice, the same both times",
     {"--goal", "5", "--format=json", "--format", "json"},
     "receipt-bundler: option '--format' given twice; try 'receipt-bundler --help'"},
    {"strategy given twice in the session",
     {"--strategy", "most-bundles", "--strategy", "least-excess"},
     "receipt-bundler: option '--strategy' given twice; try 'receipt-bundler --help'"},
    {"csv column given twice",
     {"--goal", "5", "--csv", "a", "--csv", "b"},
     "receipt-bundler: option '--csv' given twice; try 'receipt-bundler --help'"},
    {"transcript given twice",
     {"--transcript", "a.txt", "--transcript=b.txt"},
     "receipt-bundler: option '--transcript' given twice; try 'receipt-bundler --help'"},
    {"help given twice",
     {"--help", "--help"},
     "receipt-bundler: option '--help' given twice; try 'receipt-bundler --help'"},
    {"a repeated flag is refused before the missing goal",
     {"--multiple", "--multiple"},
     "receipt-bundler: option '--multiple' given twice; try 'receipt-bundler --help'"},
    {"two files",
     {"--goal", "5", "a.txt", "b.txt"},
     "receipt-bundler: more than one file: 'b.txt'; try 'receipt-bundler --help'"},
    {"unknown format",
     {"--goal", "5", "--format", "xml"},
     "receipt-bundler: unknown format 'xml' (text, json or csv); try 'receipt-bundler --help'"},
    {"format names are lower case",
     {"--goal", "5", "--format", "JSON"},
     "receipt-bundler: unknown format 'JSON' (text, json or csv); try 'receipt-bundler --help'"},
    {"unknown strategy",
     {"--goal", "5", "--strategy", "greedy"},
     "receipt-bundler: unknown strategy 'greedy' (least-excess or most-bundles); try "
     "'receipt-bundler --help'"},
    {"empty csv column",
     {"--goal", "5", "--csv="},
     "receipt-bundler: option '--csv' needs a column name or number; try 'receipt-bundler --help'"},
    {"csv column number zero",
     {"--goal", "5", "--csv", "0"},
     "receipt-bundler: column numbers of '--csv' count from 1, not '0'; try "
     "'receipt-bundler --help'"},
    {"multiple without a goal",
     {"--multiple"},
     "receipt-bundler: option '--multiple' needs '--goal'; try 'receipt-bundler --help'"},
    {"format without a goal",
     {"--format", "json"},
     "receipt-bundler: option '--format' needs '--goal'; try 'receipt-bundler --help'"},
    {"encoding without csv",
     {"--goal", "5", "--encoding", "cp932"},
     "receipt-bundler: option '--encoding' needs '--csv'; try 'receipt-bundler --help'"},
    {"separator without csv",
     {"--separator=tab"},
     "receipt-bundler: option '--separator' needs '--csv'; try 'receipt-bundler --help'"},
    {"unknown encoding",
     {"--csv", "a", "--encoding", "latin-1"},
     "receipt-bundler: unknown encoding 'latin-1' (utf-8, utf-16 or cp932); try "
     "'receipt-bundler --help'"},
    {"unknown separator",
     {"--csv", "a", "--separator", "|"},
     "receipt-bundler: unknown separator '|' (comma, tab or semicolon); try "
     "'receipt-bundler --help'"},
    {"transcript with a goal",
     {"--goal", "5", "--transcript", "t.txt"},
     "receipt-bundler: option '--transcript' is for the session, not with '--goal'; try "
     "'receipt-bundler --help'"},
    {"transcript without a name",
     {"--transcript="},
     "receipt-bundler: option '--transcript' needs a file name; try 'receipt-bundler --help'"},
    {"second goal answer without the first",
     {"--goal", "5", "--join-over-goal"},
     "receipt-bundler: option '--join-over-goal' needs '--multiple'; try 'receipt-bundler --help'"},
    {"control bytes in an argument keep the message on one line",
     {"--bad\nname\t"},
     "receipt-bundler: unknown option '--bad?name?'; try 'receipt-bundler --help'"},
    {"a value taken as the goal's value",
     {"--goal", "--multiple"},
     "receipt-bundler: the goal '--multiple' is not a whole number; try 'receipt-bundler --help'"},
};

TEST(CommandLine, BadArgumentListsGiveOneLineNamingTheArgument) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        const UsageError* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(usageErrorLine(*error), std::string(c.line) + "\n");
    }
}

TEST(CommandLine, ArgumentsOfMainLeaveOutTheProgramName) {
    char program[] = "receipt-bundler";
    char goal[] = "--goal=5";
    char file[] = "a b.txt";
    char* argv[] = {program, goal, file, nullptr};
    EXPECT_EQ(argumentsOf(3, argv), (std::vector<std::string>{"--goal=5", "a b.txt"}));
    EXPECT_TRUE(argumentsOf(1, argv).empty());
}

// The usage text must fit an 80-column terminal and name what a user looks for in it.
TEST(CommandLine, UsageTextFitsTheTerminalAndCoversTheEssentials) {
    const std::string text(usageText());
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
        const std::string row = text.substr(start, end - start);
        // UTF-8: a two-byte character takes one column, a three-byte one (CJK) two.
        size_t columns = 0;
        for (const char c : row) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte < 0x80 || (byte >= 0xC0 && byte < 0xE0)) columns += 1;
            if (byte >= 0xE0) columns += 2;
        }
        EXPECT_LE(columns, 79u) << row;
        start = end + 1;
    }
    for (const char* needed : {"Backspace",
                               "Ctrl-U",
                               "Ctrl-W",
                               "Enter",
                               "Ctrl-D",
                               "1001",
                               "not a terminal",
                               "Exit status:",
                               "  0  ",
                               "  1  ",
                               "  2  ",
                               "  3  ",
                               "  4  ",
                               "  5  ",
                               "SIGINT",
                               "SIGTERM",
                               "--goal N",
                               "--multiple",
                               "--join-over-goal",
                               "--format",
                               "--csv COLUMN",
                               "--strategy",
                               "least-excess",
                               "most-bundles",
                               "--transcript FILE",
                               "--help",
                               "--version"}) {
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    }
}

}  // namespace
