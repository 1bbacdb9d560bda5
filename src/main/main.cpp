// receipt-bundler: splits a stack of receipts into bundles that reach a goal amount with the
// least excess.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/line_input.h"
#include "console/terminal.h"
#include "console/transcript.h"
#include "main/arguments.h"
#include "main/program.h"

namespace {

constexpr const char* kInputEnded = "receipt-bundler: input ended\n";
constexpr const char* kTooManyReceipts =
    "receipt-bundler: the file holds more than 1001 receipts\n";

// The plain transcript on standard output, flushed whenever the program waits for input: a
// reader at the other end of a pipe sees what was written before the question, and an end
// by a signal loses nothing that was written before the last wait. A write or flush that fails
// throws std::system_error with the reason, once: after it nothing more is written, so the
// ways out of the program cannot fail again.
struct StdoutTranscript : TranscriptDisplay {
    bool failed = false;  // a write or flush has failed; the transcript is lost

    StdoutTranscript() : TranscriptDisplay([this](std::string_view text) { put(text); }) {}
    void beforeWait(const Screen&) override { flush(); }

    // Writes text to standard output.
    void put(std::string_view text) {
        if (!failed && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) fail();
    }
    // Sends what standard output holds on to its file.
    void flush() {
        if (!failed && std::fflush(stdout) != 0) fail();
    }

  private:
    [[noreturn]] void fail() {
        failed = true;
        throw std::system_error(errno, std::generic_category(), "cannot write the output");
    }
};

// Runs the dialogue on the real terminal where standard input or output is one, else on the
// plain stream and transcript; each side is chosen on its own. Returns the exit status.
int runSession() {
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
    StdoutTranscript* transcript = nullptr;
    if (outputIsTerminal) {
        display = std::make_unique<TerminalDisplay>(STDOUT_FILENO);
    } else {
        auto plain = std::make_unique<StdoutTranscript>();
        transcript = plain.get();
        display = std::move(plain);
    }

    // Any failure, a display that cannot write included, ends the run with status 3 and its
    // reason; the first reason is the one reported.
    resetConsole(keyboard.get(), display.get());
    int status = kExitInternalError;
    std::string failure;
    const auto failWith = [&](const std::exception& error) {
        if (failure.empty()) failure = error.what();
        status = kExitInternalError;
    };
    try {
        status = runProgram();
    } catch (const std::exception& error) {
        failWith(error);
    }
    try {
        display->finish(console().screen);
        if (transcript) transcript->flush();
    } catch (const std::exception& error) {
        failWith(error);
    }
    closeFile(0);
    resetConsole(nullptr, nullptr);
    guard.reset();

    if (!failure.empty()) std::fprintf(stderr, "receipt-bundler: %s\n", failure.c_str());
    if (status == kExitInputEnded) std::fputs(kInputEnded, stderr);
    if (status == kExitBadInputData) std::fputs(kTooManyReceipts, stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = handleArguments(argc, argv, RB_VERSION, stdout, stderr))
        return *status;
    return runSession();
}
