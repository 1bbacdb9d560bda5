#include "console/line_editor.h"

#include "console/line_input.h"

namespace {

constexpr int kCtrlD = 4;
constexpr int kCtrlH = 8;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;
constexpr int kDelete = 127;

// Bytes from 128 up are typed text too: text is single-byte, with no character set.
bool isTypable(int key) {
    return key >= 32 && key <= 255 && key != kDelete;
}

// Tabs cannot be typed (they are control keys), so words are separated by blanks only.
bool isBlank(char c) {
    return c == ' ';
}

// Undoes the echo of the last typed character: its cell becomes blank and the cursor goes back
// onto it. A held wrap means the character sits under the cursor in the bottom-right cell; a
// cursor in column 1 means it went into column 80 of the row above. A character already
// scrolled off the top leaves nothing to undo on the screen.
void unechoLast(Screen& screen) {
    if (screen.wrapPending) {
        screen.wrapPending = false;
    } else if (screen.column > 1) {
        --screen.column;
    } else if (screen.row > 1) {
        --screen.row;
        screen.column = kScreenColumns;
    } else {
        return;
    }
    screen.cells[screen.row - 1][screen.column - 1] = ' ';
}

void eraseLast(LineEditor& editor, Console& console) {
    editor.line.pop_back();
    unechoLast(console.screen);
}

}  // namespace

LineStep editLine(LineEditor& editor, Console& console, int key) {
    switch (key) {
        case kCarriageReturn:
        case kLineFeed:
            echoEnter(console);
            return LineStep::Entered;
        case kCtrlD:
            return editor.line.empty() ? LineStep::Ended : LineStep::Editing;
        case kDelete:
        case kCtrlH:
            if (!editor.line.empty()) eraseLast(editor, console);
            break;
        case kCtrlU:
            while (!editor.line.empty())
                eraseLast(editor, console);
            break;
        case kCtrlW:
            while (!editor.line.empty() && isBlank(editor.line.back()))
                eraseLast(editor, console);
            while (!editor.line.empty() && !isBlank(editor.line.back()))
                eraseLast(editor, console);
            break;
        default:
            if (!isTypable(key)) return LineStep::Editing;
            editor.line.push_back(static_cast<char>(key));
            // Echoed as its own print, so a character in the bottom-right cell holds the wrap.
            echoTyped(console, std::string_view(&editor.line.back(), 1));
            return LineStep::Editing;
    }
    if (console.display) console.display->outputChanged(console.screen);
    return LineStep::Editing;
}

// ---- Key by key ----

std::optional<std::string> KeyPressKeyboard::readLine(Console& console) {
    LineEditor editor;
    for (;;) {
        const int key = nextKey(&console, true);
        if (key == kKeyNone) return std::nullopt;
        switch (editLine(editor, console, key)) {
            case LineStep::Editing:
                break;
            case LineStep::Entered:
                if (console.display) console.display->beforeWait(console.screen);
                return std::move(editor.line);
            case LineStep::Ended:
                return std::nullopt;
        }
    }
}

std::string KeyPressKeyboard::inkey() {
    const int key = nextKey(nullptr, false);
    return key == kKeyNone ? std::string() : inkeyText(key);
}
