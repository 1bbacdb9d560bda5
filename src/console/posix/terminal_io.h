// The system calls on a POSIX terminal that the display, the keyboard and the guard share:
// whole writes, the terminal's size, and whether a descriptor is a terminal at all.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/renderer.h"

// Writes all length bytes to fd, retrying after a signal, a partial write or a full
// non-blocking descriptor. Returns 0, or the errno of the write that failed. Safe in a signal
// handler.
int writeAll(int fd, const char* text, size_t length);
// Writes all of text to fd; throws std::system_error with the reason when it cannot.
void writeFrame(int fd, std::string_view text);
// Returns the size of the terminal open as fd (80x25 when it cannot be told).
TerminalSize terminalSize(int fd);
// Returns whether fd is a terminal.
bool isTerminal(int fd);
