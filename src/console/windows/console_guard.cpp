#include "console/windows/console_guard.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "console/windows/console_io.h"

DWORD keyInputMode(DWORD saved) {
    DWORD mode = saved & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    return mode | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
}

namespace {

// Shared with the control handler's thread. Set before the handler is installed and cleared
// after it is removed.
struct GuardedConsole {
    HANDLE input = nullptr;   // the console input in key mode, nullptr when not taken
    HANDLE output = nullptr;  // the drawn console output, nullptr when not taken
    DWORD savedInputMode = 0;
    bool handlerInstalled = false;
};

GuardedConsole guarded;
// Held while a frame is written; the control handler takes it and never gives it back.
std::mutex writing;
std::atomic<bool> resized{false};
std::atomic<int> shownRows{0};
// The state above and the control handler are the process's own, so they have one owner.
std::atomic<bool> guardExists{false};

void restoreMode() {
    if (guarded.input) SetConsoleMode(guarded.input, guarded.savedInputMode);
}

// Runs on a thread of its own while the program goes on. Restores the console, leaves the
// cursor visible below the screen and lets the next handler (the system's) end the process.
BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    writing.lock();
    if (guarded.output) {
        char text[kBelowScreenCapacity];
        tryDrawOnConsole(guarded.output, std::string_view(text, belowScreenText(shownRows, text)));
    }
    restoreMode();
    return FALSE;
}

}  // namespace

ConsoleGuard::ConsoleGuard(HANDLE input, HANDLE output) {
    if (guardExists.exchange(true))
        throw std::logic_error("a console guard was made while another one exists");
    DWORD mode = 0;
    if (input && GetConsoleMode(input, &mode) && SetConsoleMode(input, keyInputMode(mode))) {
        guarded.input = input;
        guarded.savedInputMode = mode;
    }
    guarded.output = output;
    guarded.handlerInstalled = SetConsoleCtrlHandler(onControl, TRUE);
}

ConsoleGuard::~ConsoleGuard() {
    {
        const std::lock_guard<std::mutex> lock(writing);
        restoreMode();
    }
    if (guarded.handlerInstalled) SetConsoleCtrlHandler(onControl, FALSE);
    guarded = GuardedConsole{};
    resized = false;
    shownRows = 0;
    guardExists = false;
}

void ConsoleGuard::writeFrame(std::string_view frame) {
    const std::lock_guard<std::mutex> lock(writing);
    drawOnConsole(guarded.output, frame);
}

void ConsoleGuard::noteResize() {
    resized = true;
}

bool ConsoleGuard::takeRedrawRequest() {
    return resized.exchange(false);
}

void ConsoleGuard::noteShownRows(int rows) {
    shownRows = rows;
}
