// The seam between the program and the system it runs on: which standard streams are the
// user's terminal and, for those that are, the guard, keyboard and display that own it for the
// run; files opened by name; messages written to a console. Each operating system implements
// it in its own folder; everything else is shared. Names, arguments and messages are UTF-8 on
// this side of the seam, whatever the system's code page.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

// The terminal parts of one run. Destroying it gives the terminal back as it was found.
struct PlatformTerminal {
    virtual ~PlatformTerminal() = default;
    // Returns the keyboard of the terminal on standard input; null when input is not one.
    virtual Keyboard* keyboard() = 0;
    // Returns the display of the terminal on standard output; null when output is not one.
    virtual Display* display() = 0;
};

// Takes the terminal for the run where standard input or output is one (each side on its own).
// A standard stream that is not a terminal is left as useUnchangedStandardStreams made it.
std::unique_ptr<PlatformTerminal> openPlatformTerminal();

// Makes every standard stream that is not a terminal pass its bytes unchanged, before anything
// is read or written: the results, --help and the error lines are the same bytes everywhere.
void useUnchangedStandardStreams();
// Returns whether standard error is the user's terminal.
bool standardErrorIsTerminal();
// Returns the width in columns of the terminal on standard output, or 0 when it is not one.
size_t standardOutputColumns();
// Returns a stream of its own that reads the open descriptor fd byte for byte from where it
// stands, or null with errno set; fd itself stays open when the stream is closed.
std::FILE* openDescriptorStream(int fd);

// Returns the named file opened with the C library's mode ("rb", "wb"), or null with errno
// set. On Windows the file is opened through its UTF-16 name, so that any name opens.
std::FILE* openNamedFile(const std::string& name, const char* mode);
// Returns whether name names a directory.
bool namesDirectory(const std::string& name);
// Writes all of text to fd when fd is a console that takes characters rather than bytes (the
// Windows console, through WriteConsoleW); returns nullopt when fd is not one, else 0 or the
// errno of the write that failed. A POSIX terminal takes the bytes as they are: never one.
std::optional<int> writeToConsole(int fd, std::string_view text);

#ifdef _WIN32
// Returns the arguments after the program's name, as wmain receives them, in UTF-8.
std::vector<std::string> argumentsOfWide(int argc, wchar_t** argv);
#endif
