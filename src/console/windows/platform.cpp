#include "console/windows/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "console/platform.h"
#include "console/windows/console_guard.h"
#include "console/windows/console_io.h"
#include "console/windows/console_keyboard.h"
#include "console/windows/wide_text.h"

namespace {

// The members stand in this order so that the guard, declared first, is destroyed last.
struct WindowsConsole : PlatformTerminal {
    std::optional<ConsoleGuard> guard;
    std::optional<ConsoleKeyboard> keyboardPart;
    std::optional<TerminalDisplay> displayPart;

    Keyboard* keyboard() override { return keyboardPart ? &*keyboardPart : nullptr; }
    Display* display() override { return displayPart ? &*displayPart : nullptr; }
};

}  // namespace

std::unique_ptr<PlatformTerminal> openPlatformTerminal() {
    auto console = std::make_unique<WindowsConsole>();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const bool inputIsConsole = isConsole(input);
    const bool outputIsConsole = isConsole(output);
    if (inputIsConsole || outputIsConsole)
        console->guard.emplace(inputIsConsole ? input : nullptr,
                               outputIsConsole ? output : nullptr);
    if (inputIsConsole) console->keyboardPart.emplace(input, &*console->guard);
    if (outputIsConsole) {
        ConsoleGuard* guard = &*console->guard;
        console->displayPart.emplace([guard](std::string_view text) { guard->writeFrame(text); },
                                     [output] { return consoleSize(output); }, guard);
    }
    return console;
}

void useUnchangedStandardStreams() {
    const struct {
        DWORD handle;
        std::FILE* stream;
    } standard[] = {
        {STD_INPUT_HANDLE, stdin}, {STD_OUTPUT_HANDLE, stdout}, {STD_ERROR_HANDLE, stderr}};
    // A console keeps text mode: it is drawn by console calls, and a line that reaches it as
    // text ends where the console expects.
    for (const auto& each : standard)
        if (!isConsole(GetStdHandle(each.handle))) useBinaryMode(each.stream);
}

bool standardErrorIsTerminal() {
    return isConsole(GetStdHandle(STD_ERROR_HANDLE));
}

size_t standardOutputColumns() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!isConsole(output)) return 0;
    return static_cast<size_t>(consoleSize(output).columns);
}

std::FILE* openDescriptorStream(int fd) {
    const int own = _dup(fd);
    if (own < 0) return nullptr;
    // The copy would otherwise read in text mode, ending at a Ctrl-Z byte and dropping CRs.
    _setmode(own, _O_BINARY);
    std::FILE* stream = _fdopen(own, "rb");
    if (!stream) {
        const int error = errno;
        _close(own);
        errno = error;
    }
    return stream;
}

std::FILE* openNamedFile(const std::string& name, const char* mode) {
    return _wfopen(wideFromUtf8(name).c_str(), wideFromUtf8(mode).c_str());
}

bool namesDirectory(const std::string& name) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<int> writeToConsole(int fd, std::string_view text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (!isConsole(handle)) return std::nullopt;
    // A line end goes as CR LF, as the C runtime's text mode sent it to the console before: a
    // console set not to return to column 1 on a line feed still starts the next line there.
    std::wstring wide;
    for (const wchar_t c : wideFromUtf8(text)) {
        if (c == L'\n' && (wide.empty() || wide.back() != L'\r')) wide.push_back(L'\r');
        wide.push_back(c);
    }
    return writeConsoleText(handle, wide) == 0 ? 0 : EIO;
}

std::vector<std::string> argumentsOfWide(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(utf8FromWide(argv[i]));
    return arguments;
}
