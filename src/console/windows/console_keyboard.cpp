#include "console/windows/console_keyboard.h"

#include "console/windows/wide_text.h"

namespace {

// How often a keyboard that waits for a key lets the display catch up with a resize.
constexpr DWORD kIdleRedrawMs = 250;
constexpr DWORD kRecordsPerRead = 64;

}  // namespace

bool keyEventOf(const INPUT_RECORD& record, ConsoleKeyEvent& event) {
    if (record.EventType != KEY_EVENT) return false;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    event.keyDown = key.bKeyDown != FALSE;
    event.repeatCount = key.wRepeatCount;
    event.virtualKey = key.wVirtualKeyCode;
    event.character = static_cast<char16_t>(key.uChar.UnicodeChar);
    return true;
}

bool mapInputRecords(const std::vector<INPUT_RECORD>& records, ConsoleKeyMapper& mapper,
                     const ConsoleEncoder& encode, std::vector<int>& keys) {
    bool resized = false;
    for (const INPUT_RECORD& record : records) {
        ConsoleKeyEvent event;
        if (keyEventOf(record, event)) {
            mapper.map(event, encode, keys);
        } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            resized = true;
        }
    }
    return resized;
}

std::string encodeTyped(std::u16string_view text) {
    return utf8FromWide(
        std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

int ConsoleKeyboard::readRecords(DWORD timeoutMs) {
    const DWORD waited = WaitForSingleObject(input, timeoutMs);
    if (waited == WAIT_TIMEOUT) return 0;
    if (waited != WAIT_OBJECT_0) return -1;
    std::vector<INPUT_RECORD> records(kRecordsPerRead);
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records.data(), kRecordsPerRead, &count)) return -1;
    records.resize(count);
    std::vector<int> keys;
    if (mapInputRecords(records, mapper, encodeTyped, keys) && guard) guard->noteResize();
    pending.insert(pending.end(), keys.begin(), keys.end());
    return static_cast<int>(count);
}

int ConsoleKeyboard::nextKey(Console* console, bool blocking) {
    for (;;) {
        if (!pending.empty()) {
            const int key = pending.front();
            pending.pop_front();
            return key;
        }
        if (!blocking) {
            // Records that give no key (a key released) may stand before one that does.
            if (readRecords(0) <= 0) return kKeyNone;
            continue;
        }
        // Everything typed so far has been applied: show it before waiting for more.
        if (console && console->display) console->display->beforeWait(console->screen);
        if (readRecords(kIdleRedrawMs) < 0) return kKeyNone;
    }
}
