#include "console/console.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "console/tokens.h"

namespace {

Console activeConsole;

void changed() {
    if (activeConsole.display) activeConsole.display->outputChanged(activeConsole.screen);
}

// Returns the next token from the selected source: the InputBuffer or an open file.
std::string nextToken(TokenKind kind) {
    Console& c = activeConsole;
    if (c.selectedFile != 0) {
        OpenFile& file = c.files.entries[c.selectedFile];
        if (file.kind != OpenFile::Kind::Unused) {
            FileReader reader(file, c);
            return readToken(reader, kind);
        }
    }
    StringReader reader(c.inputBuffer.text, c.inputBuffer.readIndex);
    return readToken(reader, kind);
}

bool validFileNumber(int number) {
    return number >= 1 && number <= kMaxFileNumber;
}

}  // namespace

Console& console() {
    return activeConsole;
}

void resetConsole(Keyboard* keyboard, Display* display) {
    closeFile(0);
    activeConsole.screen = Screen{};
    activeConsole.screen.listener = display;
    activeConsole.display = display;
    activeConsole.keyboard = keyboard;
    activeConsole.inputBuffer = InputBuffer{};
    activeConsole.selectedFile = 0;
    activeConsole.clock = nullptr;
}

void endProgram(int status) {
    throw ProgramEnd{status};
}

void setScreenSize(int, int) {
    // The model is always 80 by 25; the display decides how to show it on the real terminal.
    if (activeConsole.display) activeConsole.display->screenSizeSet(activeConsole.screen);
}

void clearScreen() {
    clearScreen(activeConsole.screen);
    changed();
}

void keepScreenShown() {
    if (activeConsole.display) activeConsole.display->duringWork(activeConsole.screen);
}

void locate(int row, int column) {
    locate(activeConsole.screen, row, column);
}

void printText(std::string_view text, PrintEnding ending) {
    printText(activeConsole.screen, text, ending);
    changed();
}

void printInt(int64_t value, PrintEnding ending) {
    std::string text = std::to_string(value);
    if (value >= 0) text.insert(0, 1, ' ');
    printText(text, ending);
}

std::string spaces(int n) {
    return n > 0 ? std::string(n, ' ') : std::string();
}

void skipColumns(int n) {
    skipColumns(activeConsole.screen, n);
}

std::string timeOfDay() {
    if (activeConsole.clock) return activeConsole.clock();
    const std::time_t now = std::time(nullptr);
    // The standard call serves every platform: one thread reads the clock, so its shared result
    // is copied before anything could overwrite it.
    const std::tm* shared = std::localtime(&now);
    const std::tm local = shared ? *shared : std::tm{};
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void inputLine(std::string_view prompt, bool withQuestionMark) {
    Console& c = activeConsole;
    if (!prompt.empty()) printText(prompt, PrintEnding::None);
    if (withQuestionMark) printText("? ", PrintEnding::None);
    c.inputBuffer = InputBuffer{};
    c.selectedFile = 0;
    if (c.display) c.display->beforeWait(c.screen);
    std::optional<std::string> line;
    if (c.keyboard) line = c.keyboard->readLine(c);
    // With no further line to be had, no question can ever be answered.
    if (!line) endProgram(1);
    c.inputBuffer.text = std::move(*line);
}

int32_t readInt() {
    return tokenToInt(nextToken(TokenKind::Number));
}

std::string readText() {
    return nextToken(TokenKind::Text);
}

std::string inkey() {
    return activeConsole.keyboard ? activeConsole.keyboard->inkey() : "";
}

int freeFileNumber() {
    for (int number = 1; number <= kMaxFileNumber; ++number) {
        if (activeConsole.files.entries[number].kind == OpenFile::Kind::Unused) return number;
    }
    return 0;
}

int openInputFile(std::string_view name, int number) {
    if (!validFileNumber(number)) return EMFILE;
    OpenFile& file = activeConsole.files.entries[number];
    if (file.kind != OpenFile::Kind::Unused) return EMFILE;
    return openOpenFile(file, std::string(name));
}

void selectFileInput(int number) {
    activeConsole.inputBuffer = InputBuffer{};
    const bool inUse = validFileNumber(number) &&
                       activeConsole.files.entries[number].kind != OpenFile::Kind::Unused;
    activeConsole.selectedFile = inUse ? number : 0;
}

bool atEndOfFile(int number) {
    if (!validFileNumber(number)) return true;
    return fileAtEnd(activeConsole.files.entries[number]);
}

void closeFile(int number) {
    if (number == 0) {
        for (int n = 1; n <= kMaxFileNumber; ++n)
            closeOpenFile(activeConsole.files.entries[n]);
        activeConsole.selectedFile = 0;
        return;
    }
    if (!validFileNumber(number)) return;
    closeOpenFile(activeConsole.files.entries[number]);
    if (activeConsole.selectedFile == number) activeConsole.selectedFile = 0;
}
