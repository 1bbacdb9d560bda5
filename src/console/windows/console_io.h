// The system calls on a Windows console that the display, the keyboard and the guard share:
// whether a handle is a console, drawing a frame of the renderer, the console window's size,
// writing a message as characters, and binary mode for a standard stream that is not a console. A frame is drawn by the console
// calls that its escape sequences stand for, into the window part of the screen buffer: every
// console takes those, while escape sequences are understood only by some.
#pragma once

#include "console/windows/windows_api.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/renderer.h"

// Returns whether the handle is a console. The C runtime's isatty is also true for NUL and
// other character devices; only a console has a console mode.
bool isConsole(HANDLE handle);
// Draws the frame on the console; throws std::system_error with the reason when it cannot.
void drawOnConsole(HANDLE handle, std::string_view frame);
// Draws the frame on the console as far as it goes; returns whether it all went.
bool tryDrawOnConsole(HANDLE handle, std::string_view frame) noexcept;
// Returns the size of the console window that the handle's screen buffer shows (80x25 when it
// cannot be told).
TerminalSize consoleSize(HANDLE handle);
// Returns the rows and columns of the window part of a screen buffer.
TerminalSize windowSize(const CONSOLE_SCREEN_BUFFER_INFO& info);
// Writes text at the console's cursor as characters, with the console's own line ends and
// wrapping. Returns 0, or the system's error code.
DWORD writeConsoleText(HANDLE handle, std::wstring_view text) noexcept;
// Makes the stream pass every byte unchanged: no CR before LF, no end at a Ctrl-Z byte.
void useBinaryMode(std::FILE* stream);
