#include "main/command_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "console/exit_status.h"
#include "report/bundle_output.h"
#include "search/bundling.h"
#include "support/portable.h"

namespace {

// A bundler that shows what it was given: every receipt of at least the goal is a bundle of
// its own, the others are left over.
struct RecordingBundler {
    std::vector<int32_t> amounts;
    int32_t goal = 0;
    GoalAnswers answers;
    Strategy strategy = Strategy::LeastExcess;
    int calls = 0;

    BundlingResult operator()(const std::vector<int32_t>& a, int32_t g, GoalAnswers ans,
                              Strategy s) {
        amounts = a;
        goal = g;
        answers = ans;
        strategy = s;
        ++calls;
        BundlingResult result;
        result.strategy = s;
        result.goal = g;
        for (size_t k = 0; k < a.size(); ++k) {
            const int32_t position = static_cast<int32_t>(k + 1);
            result.total += a[k];
            if (a[k] >= g) {
                Bundle bundle;
                bundle.goal = g;
                bundle.positions = {position};
                bundle.amounts = {a[k]};
                bundle.sum = a[k];
                result.bundles.push_back(bundle);
            } else {
                result.restPositions.push_back(position);
                result.restAmounts.push_back(a[k]);
                result.restSum += a[k];
            }
        }
        if (s == Strategy::MostBundles) {
            result.upperBound = static_cast<int64_t>(result.bundles.size());
            result.provenOptimal = true;
        }
        return result;
    }
};

// A folder of its own for each test, removed at the end.
struct TempDir : TestFolder {
    TempDir() : TestFolder("command-runner") {}
};

// Returns what was written to the descriptor of a temporary file.
std::string contents(int fd) {
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Parses and runs the arguments with standard input holding input; output to a temporary file,
// or to outputPath when given.
Outcome run(const std::vector<std::string>& arguments, const Bundler& bundler,
            const std::string& input = "", const char* outputPath = nullptr) {
    Outcome result;
    // Files of a folder of its own rather than std::tmpfile, which Windows makes in the root of
    // the drive, where a user may not write.
    const TempDir streams;
    std::FILE* in = std::fopen(streams.file("in", "").c_str(), "w+b");
    std::FILE* out = std::fopen(streams.file("out", "").c_str(), "w+b");
    std::FILE* err = std::fopen(streams.file("err", "").c_str(), "w+b");
    if (!in || !out || !err) {
        ADD_FAILURE() << "cannot make the files of the standard streams";
        for (std::FILE* each : {in, out, err})
            if (each) std::fclose(each);
        return result;
    }
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);
    const int outFd = outputPath ? ::open(outputPath, O_WRONLY) : fileno(out);
    const CommandStreams descriptors{fileno(in), outFd, fileno(err)};
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        result.status = reportUsageError(*error, descriptors);
    } else {
        result.status = runCommand(std::get<CommandLine>(parsed), bundler, "9.8.7", descriptors);
    }
    if (outputPath) ::close(outFd);
    result.out = contents(fileno(out));
    result.err = contents(fileno(err));
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}

TEST(CommandRunner, BundlesTheFileAndWritesTheChosenFormat) {
    TempDir dir;
    // One receipt a line, so that each line is its position.
    const std::string path = dir.file("receipts.txt", "30\n150\n70\n400\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        OutputFormat format;
    };
    const Case cases[] = {
        {"text", {"--goal", "100", path}, OutputFormat::Text},
        {"json", {"--goal", "100", "--format", "json", path}, OutputFormat::Json},
        {"csv", {"--goal=100", "--format=csv", path}, OutputFormat::Csv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBundler recorder;
        const Outcome result = run(c.arguments, std::ref(recorder));
        EXPECT_EQ(result.status, kExitUserEnded);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(recorder.calls, 1);
        EXPECT_EQ(recorder.amounts, (std::vector<int32_t>{30, 150, 70, 400}));
        RecordingBundler again;
        EXPECT_EQ(
            result.out,
            formatResult(again({30, 150, 70, 400}, 100, {}, Strategy::LeastExcess), c.format));
    }
}

TEST(CommandRunner, PassesTheAnswersTheStrategyAndTheStandardInput) {
    RecordingBundler recorder;
    const Outcome result = run({"--goal", "250", "--multiple", "--join-over-goal", "--strategy",
                                "most-bundles", "--csv", "amount", "-"},
                               std::ref(recorder), "date,amount\n1,\"1,200\"\n2,-5\n");
    EXPECT_EQ(result.status, kExitUserEnded);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(recorder.amounts, (std::vector<int32_t>{1200, -5}));
    EXPECT_EQ(recorder.goal, 250);
    EXPECT_TRUE(recorder.answers.multiple);
    EXPECT_TRUE(recorder.answers.joinOverGoal);
    EXPECT_EQ(recorder.strategy, Strategy::MostBundles);
    EXPECT_NE(result.out.find("Most bundles"), std::string::npos) << result.out;
}

TEST(CommandRunner, HelpAndVersionGoToTheOutput) {
    RecordingBundler recorder;
    const Outcome help = run({"--help"}, std::ref(recorder));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usageText());
    EXPECT_EQ(help.err, "");
    const Outcome version = run({"--version"}, std::ref(recorder));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "receipt-bundler 9.8.7\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(recorder.calls, 0);
}

// Each failure: one line on the error stream, the documented status, nothing on the output.
TEST(CommandRunner, ErrorsAreOneLineAndAStatusWithNothingWritten) {
    TempDir dir;
    std::string many;
    for (int k = 1; k <= 1002; ++k)
        many += "100 ";
    const std::string over = dir.file("over.txt", many);
    const std::string csv = dir.file("export.csv",
                                     "date,shop,amount\n2026-12-01,\"Shop, Inc.\",1200\n"
                                     "2026-12-02,Corner,abc\n");
    const std::string good = dir.file("good.txt", "100 200\n");
    const std::string missing = (dir.path / "missing.txt").string();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* outputPath;
        int status;
        std::string line;
        bool bundlerCalled;
    };
    const Case cases[] = {
        {"missing file",
         {"--goal", "100", missing},
         nullptr,
         kExitBadInputFile,
         "receipt-bundler: cannot open '" + missing + "': No such file or directory",
         false},
        {"a directory",
         {"--goal", "100", dir.path.string()},
         nullptr,
         kExitBadInputFile,
         "receipt-bundler: cannot open '" + dir.path.string() + "': Is a directory",
         false},
        {"bad field",
         {"--goal", "100", "--csv", "amount", csv},
         nullptr,
         kExitBadInputData,
         "receipt-bundler: " + csv + ":3:3: 'abc' is not an amount",
         false},
        {"missing column",
         {"--goal", "100", "--csv", "price", csv},
         nullptr,
         kExitBadInputData,
         "receipt-bundler: " + csv + ":1: no column 'price' in the header ('date', 'shop', 'amount')",
         false},
        {"over 1001",
         {"--goal", "100", over},
         nullptr,
         kExitBadInputData,
         "receipt-bundler: " + over + ": more than 1001 receipts",
         false},
#ifndef _WIN32  // Windows has no device that is always full
        {"full output",
         {"--goal", "100", good},
         "/dev/full",
         kExitInternalError,
         "receipt-bundler: cannot write the output: No space left on device",
         true},
        {"full output for the help",
         {"--help"},
         "/dev/full",
         kExitInternalError,
         "receipt-bundler: cannot write the output: No space left on device",
         false},
#endif
        {"bad goal",
         {"--goal", "0", good},
         nullptr,
         kExitBadArguments,
         "receipt-bundler: the goal must be 1 or more, not '0'; try 'receipt-bundler --help'",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBundler recorder;
        const Outcome result = run(c.arguments, std::ref(recorder), "", c.outputPath);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.line + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(recorder.calls, c.bundlerCalled ? 1 : 0);
    }
}

TEST(CommandRunner, AFailingBundlerIsAnUnexpectedFailure) {
    TempDir dir;
    const std::string path = dir.file("receipts.txt", "1 2 3\n");
    const Bundler failing = [](const std::vector<int32_t>&, int32_t, GoalAnswers,
                               Strategy) -> BundlingResult {
        throw std::runtime_error("out of memory");
    };
    const Outcome result = run({"--goal", "5", path}, failing);
    EXPECT_EQ(result.status, kExitInternalError);
    EXPECT_EQ(result.err, "receipt-bundler: out of memory\n");
    EXPECT_EQ(result.out, "");
}

// A bundler that finds more receipts than a calculation holds reports bad input data, naming
// the file, as the reader does for a file that holds too many.
TEST(CommandRunner, TooManyReceiptsFromTheBundlerAreBadInputData) {
    TempDir dir;
    const std::string path = dir.file("receipts.txt", "1 2 3\n");
    const Bundler refusing = [](const std::vector<int32_t>&, int32_t, GoalAnswers,
                                Strategy) -> BundlingResult { throw TooManyReceipts(); };
    struct Case {
        const char* name;
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {"a file", path, "receipt-bundler: " + path + ": more than 1001 receipts\n"},
        {"standard input", "-", "receipt-bundler: standard input: more than 1001 receipts\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome result = run({"--goal", "5", c.file}, refusing, "1 2 3\n");
        EXPECT_EQ(result.status, kExitBadInputData);
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CommandRunner, WholeWriteRetriesUntilAllIsWritten) {
    int fds[2];
    ASSERT_EQ(openTestPipe(fds), 0);
    const std::string text(3000, 'x');
    EXPECT_EQ(writeWhole(fds[1], text), 0);
    ::close(fds[1]);
    EXPECT_EQ(contents(fds[0]), text);
    ::close(fds[0]);
    EXPECT_EQ(writeWhole(fds[0], "late"), EBADF);
}

}  // namespace
