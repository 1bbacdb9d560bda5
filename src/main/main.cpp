// receipt-bundler: splits a stack of receipts into bundles that reach a goal amount with the
// least excess.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "console/console.h"
#include "console/display_pair.h"
#include "console/exit_status.h"
#include "console/line_input.h"
#include "console/platform.h"
#include "console/transcript.h"
#include "main/bundlers.h"
#include "main/command_line.h"
#include "main/command_runner.h"
#include "main/program.h"
#include "main/progress_line.h"

namespace {

constexpr const char* kInputEnded = "receipt-bundler: input ended\n";
constexpr const char* kTooManyReceipts =
    "receipt-bundler: the file holds more than 1001 receipts\n";

// A plain transcript on a stdio stream (standard output, or the file of --transcript), flushed
// whenever the program waits for input: a reader at the other end of a pipe sees what was
// written before the question, and an end by a signal loses nothing that was written before
// the last wait. A write or flush that fails throws std::system_error with the reason, once:
// after it nothing more is written, so the ways out of the program cannot fail again.
struct StreamTranscript : TranscriptDisplay {
    std::FILE* stream;    // not owned
    std::string what;     // names the stream in the failure, e.g. "the output"
    bool failed = false;  // a write or flush has failed; the transcript is lost

    StreamTranscript(std::FILE* to, std::string name)
        : TranscriptDisplay([this](std::string_view text) { put(text); }),
          stream(to),
          what(std::move(name)) {}
    void beforeWait(const Screen&) override { flush(); }

    // Writes text to the stream.
    void put(std::string_view text) {
        if (!failed && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) fail();
    }
    // Sends what the stream holds on to its file.
    void flush() {
        if (!failed && std::fflush(stream) != 0) fail();
    }

  private:
    [[noreturn]] void fail() {
        failed = true;
        throw std::system_error(errno, std::generic_category(), "cannot write " + what);
    }
};

// Runs the dialogue on the real terminal where standard input or output is one, else on the
// plain stream and transcript; each side is chosen on its own. With a transcript file, the
// plain transcript also goes there. Each calculation goes by the strategy. Returns the exit
// status.
int runSession(std::FILE* transcriptFile, const std::string& transcriptPath, Strategy strategy,
               const ReadOptions& files) {
    // Every way out of this function passes the terminal's destructor; the signals that end the
    // program restore the terminal in the platform's handlers instead.
    std::unique_ptr<PlatformTerminal> terminal = openPlatformTerminal();
    StreamKeyboard streamKeyboard(stdin);
    Keyboard* keyboard = terminal->keyboard() ? terminal->keyboard() : &streamKeyboard;
    std::unique_ptr<StreamTranscript> transcript;
    Display* display = terminal->display();
    if (!display) {
        transcript = std::make_unique<StreamTranscript>(stdout, "the output");
        display = transcript.get();
    }
    std::unique_ptr<StreamTranscript> fileTranscript;
    std::unique_ptr<Display> both;
    Display* shown = display;
    if (transcriptFile) {
        fileTranscript = std::make_unique<StreamTranscript>(
            transcriptFile, "the transcript '" + transcriptPath + "'");
        both = std::make_unique<DisplayPair>(*display, *fileTranscript);
        shown = both.get();
    }

    // Any failure, a display that cannot write included, ends the run with status 3 and its
    // reason; the first reason is the one reported.
    resetConsole(keyboard, shown);
    int status = kExitInternalError;
    std::string failure;
    const auto failWith = [&](const std::exception& error) {
        if (failure.empty()) failure = error.what();
        status = kExitInternalError;
    };
    try {
        status = runProgram(strategy, files);
    } catch (const std::exception& error) {
        failWith(error);
    }
    // Each display is finished on its own, so that a transcript file that cannot be written
    // still leaves the screen or the standard output complete.
    for (Display* each : {display, static_cast<Display*>(fileTranscript.get())}) {
        if (!each) continue;
        try {
            each->finish(console().screen);
        } catch (const std::exception& error) {
            failWith(error);
        }
    }
    for (StreamTranscript* each : {transcript.get(), fileTranscript.get()}) {
        if (!each) continue;
        try {
            each->flush();
        } catch (const std::exception& error) {
            failWith(error);
        }
    }
    closeFile(0);
    resetConsole(nullptr, nullptr);
    terminal.reset();

    if (!failure.empty()) writeWhole(STDERR_FILENO, "receipt-bundler: " + failure + "\n");
    if (status == kExitInputEnded) writeWhole(STDERR_FILENO, kInputEnded);
    if (status == kExitBadInputData) writeWhole(STDERR_FILENO, kTooManyReceipts);
    return status;
}

// The dialogue with --transcript FILE: the file is created before the first screen.
int runSessionWithTranscript(const std::string& path, Strategy strategy,
                             const ReadOptions& files) {
    std::FILE* file = openNamedFile(path, "wb");
    if (!file) {
        writeWhole(STDERR_FILENO,
                   "receipt-bundler: cannot create '" + path + "': " + std::strerror(errno) + "\n");
        return kExitBadInputFile;
    }
    int status = runSession(file, path, strategy, files);
    if (std::fclose(file) != 0 && status != kExitInternalError) {
        writeWhole(STDERR_FILENO, "receipt-bundler: cannot write the transcript '" + path +
                                      "': " + std::strerror(errno) + "\n");
        status = kExitInternalError;
    }
    return status;
}

// Returns the bundling by the core. With standard error on a terminal, the progress line shows
// there while a long bundling runs, and is gone before anything else is written.
BundlingResult bundleOnTheCore(const std::vector<int32_t>& amounts, int32_t goal,
                               GoalAnswers answers, Strategy strategy) {
    if (!standardErrorIsTerminal()) return bundleWithStrategy(amounts, goal, answers, strategy);
    ProgressLine progress([](std::string_view text) { writeWhole(STDERR_FILENO, text); },
                          [] { return ProgressLine::Clock::now(); });
    struct Clearing {
        ProgressLine& line;
        ~Clearing() { line.clear(); }
    } clearing{progress};
    return bundleWithStrategy(amounts, goal, answers, strategy, &progress);
}

// Runs the program on its arguments (after its name, in UTF-8); returns the exit status.
int runMain(const std::vector<std::string>& arguments) {
    useUnchangedStandardStreams();
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (const UsageError* error = std::get_if<UsageError>(&parsed))
        return reportUsageError(*error, CommandStreams{});
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.action != CommandAction::Dialogue) {
        CommandStreams streams;
        streams.outputColumns = standardOutputColumns();
        return runCommand(line, bundleOnTheCore, RB_VERSION, streams);
    }
    const ReadOptions files = fileOptionsOf(line);
    if (line.transcript) return runSessionWithTranscript(*line.transcript, line.strategy, files);
    return runSession(nullptr, "", line.strategy, files);
}

}  // namespace

#ifdef _WIN32
// Windows hands wmain the arguments in UTF-16, as typed, whatever the code page; main would
// receive them in the code page, with what it cannot hold already lost.
int wmain(int argc, wchar_t** argv) {
    return runMain(argumentsOfWide(argc, argv));
}
#else
int main(int argc, char** argv) {
    return runMain(argumentsOf(argc, argv));
}
#endif
