#include "console/windows/console_io.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <vector>

#include "console/frame_ops.h"

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

namespace {

// UTF-16 units handed to one WriteConsoleW.
constexpr size_t kConsoleWritePiece = 8192;

// Returns the place in the screen buffer of a 1-based place in its window, kept inside it.
COORD bufferPlace(const SMALL_RECT& window, int row, int column) {
    const int top = window.Top + std::clamp(row, 1, window.Bottom - window.Top + 1) - 1;
    const int left = window.Left + std::clamp(column, 1, window.Right - window.Left + 1) - 1;
    return {static_cast<SHORT>(left), static_cast<SHORT>(top)};
}

// Blanks count cells from place, in the colours in effect. Returns whether the console took it.
bool blank(HANDLE handle, COORD place, DWORD count, WORD attributes) {
    DWORD done = 0;
    return FillConsoleOutputCharacterA(handle, ' ', count, place, &done) &&
           FillConsoleOutputAttribute(handle, attributes, count, place, &done);
}

// Returns 0 when the whole frame was drawn, else the system's error code.
DWORD draw(HANDLE handle, std::string_view frame) noexcept {
    const auto failed = [] {
        const DWORD error = GetLastError();
        return error != 0 ? error : ERROR_WRITE_FAULT;
    };
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle, &info)) return failed();
    COORD cursor = info.dwCursorPosition;
    const auto rightEdge = [&] { return static_cast<DWORD>(info.srWindow.Right + 1); };
    std::vector<FrameOp> ops;
    try {
        ops = parseFrame(frame);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    for (const FrameOp& op : ops) {
        switch (op.kind) {
            case FrameOp::Kind::Text: {
                // Written into the cells: the cursor stays, so the bottom-right cell does not
                // scroll the buffer.
                const DWORD room = rightEdge() > static_cast<DWORD>(cursor.X)
                                       ? rightEdge() - static_cast<DWORD>(cursor.X)
                                       : 0;
                const DWORD length = std::min<DWORD>(room, static_cast<DWORD>(op.text.size()));
                DWORD done = 0;
                if (length > 0 &&
                    !WriteConsoleOutputCharacterA(handle, op.text.data(), length, cursor, &done))
                    return failed();
                cursor.X = static_cast<SHORT>(std::min<DWORD>(cursor.X + length, rightEdge() - 1));
                break;
            }
            case FrameOp::Kind::MoveTo:
                cursor = bufferPlace(info.srWindow, op.row, op.column);
                break;
            case FrameOp::Kind::EraseLine:
                if (!blank(handle, cursor, rightEdge() - cursor.X, info.wAttributes))
                    return failed();
                break;
            case FrameOp::Kind::EraseDisplay:
                for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
                    const COORD start{info.srWindow.Left, row};
                    if (!blank(handle, start, rightEdge() - info.srWindow.Left, info.wAttributes))
                        return failed();
                }
                break;
            case FrameOp::Kind::CarriageReturn:
                cursor.X = info.srWindow.Left;
                break;
            case FrameOp::Kind::LineFeed: {
                // The console itself moves down, and at the bottom of the window scrolls: the
                // window's top row stays in the buffer above it, where the user can scroll back
                // to it. Where the window moves down a longer buffer rather than the buffer
                // moving up, the row it takes in may hold old text; it comes in blank, as a
                // terminal's does.
                const bool scrolls = cursor.Y >= info.srWindow.Bottom;
                DWORD done = 0;
                if (!SetConsoleCursorPosition(handle, cursor) ||
                    !WriteConsoleA(handle, "\n", 1, &done, nullptr) ||
                    !GetConsoleScreenBufferInfo(handle, &info))
                    return failed();
                cursor = info.dwCursorPosition;
                const COORD rowStart{info.srWindow.Left, cursor.Y};
                if (scrolls &&
                    !blank(handle, rowStart, rightEdge() - info.srWindow.Left, info.wAttributes))
                    return failed();
                break;
            }
            case FrameOp::Kind::Ignored:
                break;
        }
    }
    if (!SetConsoleCursorPosition(handle, cursor)) return failed();
    return 0;
}

}  // namespace

void drawOnConsole(HANDLE handle, std::string_view frame) {
    if (const DWORD error = draw(handle, frame))
        throw std::system_error(static_cast<int>(error), std::system_category(),
                                "cannot write to the console");
}

bool tryDrawOnConsole(HANDLE handle, std::string_view frame) noexcept {
    return draw(handle, frame) == 0;
}

TerminalSize windowSize(const CONSOLE_SCREEN_BUFFER_INFO& info) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows < 1 || columns < 1) return {};
    return {rows, columns};
}

TerminalSize consoleSize(HANDLE handle) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle, &info)) return {};
    return windowSize(info);
}

DWORD writeConsoleText(HANDLE handle, std::wstring_view text) noexcept {
    while (!text.empty()) {
        // The console takes a few tens of kilobytes per call; a piece never ends between the
        // two halves of a surrogate pair.
        size_t piece = std::min(text.size(), kConsoleWritePiece);
        if (piece < text.size() && IS_HIGH_SURROGATE(text[piece - 1])) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(piece), &written, nullptr)) {
            const DWORD error = GetLastError();
            return error != 0 ? error : ERROR_WRITE_FAULT;
        }
        if (written == 0) return ERROR_WRITE_FAULT;
        text.remove_prefix(std::min<size_t>(written, text.size()));
    }
    return 0;
}

void useBinaryMode(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
}
