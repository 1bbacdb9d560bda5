// receipt-bundler: splits a stack of receipts into bundles that reach a goal amount with the
// least excess.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/line_input.h"
#include "console/platform.h"
#include "console/transcript.h"
#include "main/arguments.h"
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

// Runs the dialogue on the real terminal where standard input or output is one, else on the
// plain stream and transcript; each side is chosen on its own. Returns the exit status.
int runSession() {
    // Every way out of this function passes the terminal's destructor; the signals that end the
    // program restore the terminal in the platform's handlers instead.
    std::unique_ptr<PlatformTerminal> terminal = openPlatformTerminal();
    StreamKeyboard streamKeyboard(stdin);
    StdoutTranscript transcript;
    Keyboard* keyboard = terminal->keyboard() ? terminal->keyboard() : &streamKeyboard;
    Display* display = terminal->display() ? terminal->display() : &transcript;

    resetConsole(keyboard, display);
    int status = kExitInternalError;
    std::string failure;
    try {
        status = runProgram();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    try {
        display->finish(console().screen);
    } catch (const std::exception& error) {
        // The last frame can fail as any frame can; the first failure is the one reported.
        if (failure.empty()) {
            failure = error.what();
            status = kExitInternalError;
        }
    }
    closeFile(0);
    std::fflush(stdout);
    resetConsole(nullptr, nullptr);
    terminal.reset();

    if (!failure.empty()) std::fprintf(stderr, "receipt-bundler: %s\n", failure.c_str());
    if (status == kExitInputEnded) std::fputs(kInputEnded, stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = handleArguments(argc, argv, RB_VERSION, stdout, stderr))
        return *status;
    return runSession();
}
