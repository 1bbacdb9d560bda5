#include "console/windows/windows_api.h"

#include <cstdio>
#include <optional>

#include "console/platform.h"
#include "console/windows/console_guard.h"
#include "console/windows/console_io.h"
#include "console/windows/console_keyboard.h"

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
    if (inputIsConsole) {
        console->keyboardPart.emplace(input, &*console->guard);
    } else {
        useBinaryMode(stdin);
    }
    if (outputIsConsole) {
        ConsoleGuard* guard = &*console->guard;
        console->displayPart.emplace([guard](std::string_view text) { guard->writeFrame(text); },
                                     [output] { return consoleSize(output); }, guard);
    } else {
        useBinaryMode(stdout);
    }
    return console;
}
