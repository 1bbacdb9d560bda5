#include "console/line_editor.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/line_input.h"

// ---- Key decoding ----

namespace {

// How long the rest of an escape sequence may lag behind its ESC. A terminal sends a key's
// sequence in one piece, so a lone ESC that stays alone this long is the Escape key.
constexpr int kSequenceWaitMs = 30;
// How often a keyboard that waits for a key lets the display catch up with a resize.
constexpr int kIdleRedrawMs = 250;

struct ScanCode {
    int key;
    unsigned char code;
};

// The second character of inkey's two-character text, as the classic keyboard numbers the keys.
constexpr ScanCode kScanCodes[] = {
    {kKeyUp, 72},  {kKeyDown, 80},   {kKeyLeft, 75},     {kKeyRight, 77},  {kKeyHome, 71},
    {kKeyEnd, 79}, {kKeyPageUp, 73}, {kKeyPageDown, 81}, {kKeyInsert, 82}, {kKeyDelete, 83},
    {kKeyF1, 59},  {kKeyF2, 60},     {kKeyF3, 61},       {kKeyF4, 62},     {kKeyF5, 63},
    {kKeyF6, 64},  {kKeyF7, 65},     {kKeyF8, 66},       {kKeyF9, 67},     {kKeyF10, 68},
};

// Returns the key for the final byte of "ESC O x" or of a CSI sequence without a "~".
int keyForFinal(unsigned char final) {
    switch (final) {
        case 'A':
            return kKeyUp;
        case 'B':
            return kKeyDown;
        case 'C':
            return kKeyRight;
        case 'D':
            return kKeyLeft;
        case 'H':
            return kKeyHome;
        case 'F':
            return kKeyEnd;
        case 'P':
            return kKeyF1;
        case 'Q':
            return kKeyF2;
        case 'R':
            return kKeyF3;
        case 'S':
            return kKeyF4;
        default:
            return kKeyUnknown;
    }
}

// Returns the key for "CSI n ~", the form that VT220-style terminals use for the editing and
// function keys.
int keyForTilde(int n) {
    switch (n) {
        case 1:
        case 7:
            return kKeyHome;
        case 2:
            return kKeyInsert;
        case 3:
            return kKeyDelete;
        case 4:
        case 8:
            return kKeyEnd;
        case 5:
            return kKeyPageUp;
        case 6:
            return kKeyPageDown;
        case 11:
            return kKeyF1;
        case 12:
            return kKeyF2;
        case 13:
            return kKeyF3;
        case 14:
            return kKeyF4;
        case 15:
            return kKeyF5;
        case 17:
            return kKeyF6;
        case 18:
            return kKeyF7;
        case 19:
            return kKeyF8;
        case 20:
            return kKeyF9;
        case 21:
            return kKeyF10;
        default:
            return kKeyUnknown;
    }
}

KeyDecode needMore(std::string_view bytes, bool complete) {
    if (complete) return {kKeyUnknown, bytes.size()};
    return {kKeyNone, 0};
}

// Decodes "ESC [ ..." : parameter bytes, intermediate bytes, then one final byte.
KeyDecode decodeCsi(std::string_view bytes, bool complete) {
    size_t i = 2;
    // The Linux console sends F1 to F5 as "ESC [ [ A" to "ESC [ [ E".
    if (i < bytes.size() && bytes[i] == '[') {
        if (i + 1 >= bytes.size()) return needMore(bytes, complete);
        const unsigned char final = bytes[i + 1];
        const int key = final >= 'A' && final <= 'E' ? kKeyF1 + (final - 'A') : kKeyUnknown;
        return {key, i + 2};
    }
    int firstParameter = 0;
    bool inFirstParameter = true;
    for (; i < bytes.size() && i < kMaxKeySequence; ++i) {
        const unsigned char c = bytes[i];
        if (c >= '0' && c <= '9') {
            if (inFirstParameter && firstParameter < 1000)
                firstParameter = firstParameter * 10 + (c - '0');
        } else if (c >= 0x30 && c <= 0x3F) {
            inFirstParameter = false;
        } else if (c >= 0x20 && c <= 0x2F) {
            inFirstParameter = false;
        } else if (c >= 0x40 && c <= 0x7E) {
            const int key = c == '~' ? keyForTilde(firstParameter) : keyForFinal(c);
            return {key, i + 1};
        } else {
            // Not a sequence after all: drop what came so far, keep the odd byte for later.
            return {kKeyUnknown, i};
        }
    }
    if (i >= kMaxKeySequence) return {kKeyUnknown, i};
    return needMore(bytes, complete);
}

}  // namespace

KeyDecode decodeKey(std::string_view bytes, bool complete) {
    if (bytes.empty()) return {kKeyNone, 0};
    const unsigned char first = bytes[0];
    if (first != kEscape) return {first, 1};
    if (bytes.size() == 1) return complete ? KeyDecode{kEscape, 1} : KeyDecode{kKeyNone, 0};
    const unsigned char second = bytes[1];
    if (second == '[') return decodeCsi(bytes, complete);
    if (second == 'O') {
        if (bytes.size() == 2) return needMore(bytes, complete);
        const unsigned char final = bytes[2];
        if (final >= 0x40 && final <= 0x7E) return {keyForFinal(final), 3};
        return {kKeyUnknown, 2};
    }
    // ESC before any other byte (Alt with a key, or Escape typed before it): the Escape key,
    // and the byte after it is a key of its own.
    return {kEscape, 1};
}

std::string inkeyText(int key) {
    if (key >= 0 && key <= 255) return std::string(1, static_cast<char>(key));
    for (const ScanCode& scan : kScanCodes) {
        if (scan.key == key) return {static_cast<char>(255), static_cast<char>(scan.code)};
    }
    return {};
}

// ---- Line editing ----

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

// ---- The terminal keyboard ----

int TerminalKeyboard::readMore(int timeoutMs, bool& ended) {
    pollfd request{fd, POLLIN, 0};
    const int ready = ::poll(&request, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) ended = true;
        return 0;
    }
    if (ready == 0) return 0;
    if (request.revents & POLLNVAL) {
        ended = true;
        return 0;
    }
    char bytes[256];
    const ssize_t count = ::read(fd, bytes, sizeof bytes);
    if (count > 0) {
        pending.append(bytes, static_cast<size_t>(count));
        return static_cast<int>(count);
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) ended = true;
    return 0;
}

int TerminalKeyboard::takeKey(Console* console, bool blocking, bool& ended) {
    for (;;) {
        if (!pending.empty()) {
            KeyDecode decoded = decodeKey(pending, false);
            if (decoded.length == 0) {
                if (readMore(kSequenceWaitMs, ended) > 0) continue;
                decoded = decodeKey(pending, true);
            }
            pending.erase(0, decoded.length);
            if (decoded.key == kKeyUnknown) continue;
            return decoded.key;
        }
        if (ended) return kKeyNone;
        if (!blocking) {
            if (readMore(0, ended) > 0) continue;
            return kKeyNone;
        }
        // Everything typed so far has been applied: show it before waiting for more.
        if (console && console->display) console->display->beforeWait(console->screen);
        readMore(kIdleRedrawMs, ended);
    }
}

std::optional<std::string> TerminalKeyboard::readLine(Console& console) {
    LineEditor editor;
    bool ended = false;
    for (;;) {
        const int key = takeKey(&console, true, ended);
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

std::string TerminalKeyboard::inkey() {
    bool ended = false;
    const int key = takeKey(nullptr, false, ended);
    return key == kKeyNone ? std::string() : inkeyText(key);
}
