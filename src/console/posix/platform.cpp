#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "console/platform.h"
#include "console/posix/terminal_guard.h"
#include "console/posix/terminal_io.h"
#include "console/posix/terminal_keyboard.h"

namespace {

// The members stand in this order so that the guard, declared first, is destroyed last.
struct PosixTerminal : PlatformTerminal {
    std::optional<TerminalGuard> guard;
    std::optional<TerminalKeyboard> keyboardPart;
    std::optional<TerminalDisplay> displayPart;

    Keyboard* keyboard() override { return keyboardPart ? &*keyboardPart : nullptr; }
    Display* display() override { return displayPart ? &*displayPart : nullptr; }
};

}  // namespace

std::unique_ptr<PlatformTerminal> openPlatformTerminal() {
    auto terminal = std::make_unique<PosixTerminal>();
    const bool inputIsTerminal = isTerminal(STDIN_FILENO);
    const bool outputIsTerminal = isTerminal(STDOUT_FILENO);
    if (!inputIsTerminal && !outputIsTerminal) return terminal;
    terminal->guard.emplace(inputIsTerminal ? STDIN_FILENO : -1,
                            outputIsTerminal ? STDOUT_FILENO : -1);
    if (inputIsTerminal) terminal->keyboardPart.emplace(STDIN_FILENO);
    if (outputIsTerminal) {
        terminal->displayPart.emplace(
            [](std::string_view text) { writeFrame(STDOUT_FILENO, text); },
            [] { return terminalSize(STDOUT_FILENO); }, &*terminal->guard);
    }
    return terminal;
}

void useUnchangedStandardStreams() {}

bool standardErrorIsTerminal() {
    return isTerminal(STDERR_FILENO);
}

size_t standardOutputColumns() {
    if (!isTerminal(STDOUT_FILENO)) return 0;
    return static_cast<size_t>(terminalSize(STDOUT_FILENO).columns);
}

std::FILE* openDescriptorStream(int fd) {
    const int own = ::dup(fd);
    if (own < 0) return nullptr;
    std::FILE* stream = ::fdopen(own, "rb");
    if (!stream) {
        const int error = errno;
        ::close(own);
        errno = error;
    }
    return stream;
}

std::FILE* openNamedFile(const std::string& name, const char* mode) {
    return std::fopen(name.c_str(), mode);
}

bool namesDirectory(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<int> writeToConsole(int, std::string_view) {
    return std::nullopt;
}
