#include "main/arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns everything written to the file so far.
std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    File out(std::tmpfile());
    File err(std::tmpfile());
    EXPECT_TRUE(out && err);
    Outcome outcome;
    outcome.status = handleArguments(static_cast<int>(arguments.size()), argv.data(), "9.8.7",
                                     out.get(), err.get());
    outcome.out = contents(out.get());
    outcome.err = contents(err.get());
    return outcome;
}

enum class Stream { Out, Err };

struct Case {
    const char* name;
    std::vector<std::string> arguments;  // after the program name
    int status;
    Stream stream;  // the one stream written to; the other stays empty
    const char* firstLine;
};

const Case kCases[] = {
    {"help", {"--help"}, 0, Stream::Out, "Usage: receipt-bundler [--help | --version]"},
    {"version", {"--version"}, 0, Stream::Out, "receipt-bundler 9.8.7"},
    {"help before version",
     {"--help", "--version"},
     0,
     Stream::Out,
     "Usage: receipt-bundler [--help | --version]"},
    {"version before help", {"--version", "--help"}, 0, Stream::Out, "receipt-bundler 9.8.7"},
    {"unknown option",
     {"--verbose"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument '--verbose'; try 'receipt-bundler --help'"},
    {"short help is not an option",
     {"-h"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument '-h'; try 'receipt-bundler --help'"},
    {"file operand",
     {"receipts.txt"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument 'receipts.txt'; try 'receipt-bundler --help'"},
    {"empty argument",
     {""},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument ''; try 'receipt-bundler --help'"},
    {"option with a value",
     {"--help=all"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument '--help=all'; try 'receipt-bundler --help'"},
    {"bad argument after help",
     {"--help", "--bogus"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument '--bogus'; try 'receipt-bundler --help'"},
    {"first of two bad arguments",
     {"-x", "-y"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument '-x'; try 'receipt-bundler --help'"},
    {"end of options marker",
     {"--"},
     2,
     Stream::Err,
     "receipt-bundler: unknown argument '--'; try 'receipt-bundler --help'"},
};

TEST(Arguments, TableOfCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"receipt-bundler"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome outcome = run(arguments);
        ASSERT_TRUE(outcome.status.has_value());
        EXPECT_EQ(*outcome.status, c.status);
        const std::string& written = c.stream == Stream::Out ? outcome.out : outcome.err;
        const std::string& silent = c.stream == Stream::Out ? outcome.err : outcome.out;
        EXPECT_EQ(firstLine(written), c.firstLine);
        EXPECT_EQ(written.back(), '\n');
        EXPECT_EQ(silent, "");
        if (c.status == 2) {
            EXPECT_EQ(written.find('\n'), written.size() - 1) << "a bad argument gets one line";
        }
    }
}

TEST(Arguments, NoArgumentsStartTheProgramAndPrintNothing) {
    const Outcome outcome = run({"receipt-bundler"});
    EXPECT_FALSE(outcome.status.has_value());
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

// The usage text must fit an 80-column terminal and name what a user looks for in it.
TEST(Arguments, UsageTextFitsTheTerminalAndCoversTheEssentials) {
    const std::string text = run({"receipt-bundler", "--help"}).out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
        EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
        start = end + 1;
    }
    for (const char* needed :
         {"Backspace", "Ctrl-U", "Ctrl-W", "Enter", "Ctrl-D", "1001", "not a terminal",
          "Exit status:", "  0  ", "  1  ", "  2  ", "SIGINT", "SIGTERM"}) {
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    }
}

}  // namespace
