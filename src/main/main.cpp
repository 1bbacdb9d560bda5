// receipt-bundler: splits a stack of receipts into bundles that reach a goal amount with the
// least excess.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "console/console.h"
#include "console/display_pair.h"
#include "console/line_editor.h"
#include "console/line_input.h"
#include "console/terminal.h"
#include "console/transcript.h"
#include "main/command_line.h"
#include "main/command_runner.h"
#include "main/exit_status.h"
#include "main/program.h"

namespace {

constexpr const char* kInputEnded = "receipt-bundler: input ended\n";

// The plain transcript on standard output, flushed whenever the program waits for input: a
// reader at the other end of a pipe sees what was written before the question, and an end
// by a signal loses nothing that was written before the last wait.
struct StdoutTranscript : TranscriptDisplay {
    StdoutTranscript()
        : TranscriptDisplay(
              [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }) {}
    void beforeWait(const Screen&) override { std::fflush(stdout); }
};

// The plain transcript in the file of --transcript, flushed whenever the program waits, as on
// standard output.
struct FileTranscript : TranscriptDisplay {
    std::FILE* file;
    explicit FileTranscript(std::FILE* f)
        : TranscriptDisplay([f](std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }),
          file(f) {}
    void beforeWait(const Screen&) override { std::fflush(file); }
};

// Runs the dialogue on the real terminal where standard input or output is one, else on the
// plain stream and transcript; each side is chosen on its own. With a transcript file, the
// plain transcript also goes there. Returns the exit status.
int runSession(std::FILE* transcriptFile) {
    const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
    const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;

    // Every way out of this function passes the guard's destructor; the signals that end the
    // program restore the terminal in the guard's handlers instead.
    std::optional<TerminalGuard> guard;
    if (inputIsTerminal || outputIsTerminal)
        guard.emplace(inputIsTerminal ? STDIN_FILENO : -1, outputIsTerminal ? STDOUT_FILENO : -1);

    std::unique_ptr<Keyboard> keyboard;
    if (inputIsTerminal) {
        keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
    } else {
        keyboard = std::make_unique<StreamKeyboard>(stdin);
    }
    std::unique_ptr<Display> display;
    if (outputIsTerminal) {
        display = std::make_unique<TerminalDisplay>(STDOUT_FILENO);
    } else {
        display = std::make_unique<StdoutTranscript>();
    }
    std::unique_ptr<Display> fileTranscript;
    std::unique_ptr<Display> both;
    Display* shown = display.get();
    if (transcriptFile) {
        fileTranscript = std::make_unique<FileTranscript>(transcriptFile);
        both = std::make_unique<DisplayPair>(*display, *fileTranscript);
        shown = both.get();
    }

    resetConsole(keyboard.get(), shown);
    int status = kExitInternalError;
    std::string failure;
    try {
        status = runProgram();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    shown->finish(console().screen);
    closeFile(0);
    std::fflush(stdout);
    resetConsole(nullptr, nullptr);
    guard.reset();

    if (!failure.empty()) std::fprintf(stderr, "receipt-bundler: %s\n", failure.c_str());
    if (status == kExitInputEnded) std::fputs(kInputEnded, stderr);
    return status;
}

// The dialogue with --transcript FILE: the file is created before the first screen, and a
// transcript that could not be written in full turns success into a failure.
int runSessionWithTranscript(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "receipt-bundler: cannot create '%s': %s\n", path.c_str(),
                     std::strerror(errno));
        return kExitBadInputFile;
    }
    int status = runSession(file);
    errno = 0;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (writeErrno == 0) writeErrno = errno;
    if (!flushed || !closed) {
        std::fprintf(stderr, "receipt-bundler: cannot write the transcript '%s': %s\n",
                     path.c_str(), std::strerror(writeErrno != 0 ? writeErrno : EIO));
        if (status == kExitUserEnded) status = kExitInternalError;
    }
    return status;
}

// Until the bundling core is linked in, --goal is refused as a failure, never run half-way.
BundlingResult unavailableBundler(const std::vector<int32_t>&, int32_t, GoalAnswers, Strategy) {
    throw std::runtime_error("--goal: bundling without the dialogue is not available yet");
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = parseCommandLine(argumentsOf(argc, argv));
    if (const UsageError* error = std::get_if<UsageError>(&parsed))
        return reportUsageError(*error, CommandStreams{});
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.action != CommandAction::Dialogue)
        return runCommand(line, unavailableBundler, RB_VERSION, CommandStreams{});
    if (line.transcript) return runSessionWithTranscript(*line.transcript);
    return runSession(nullptr);
}
