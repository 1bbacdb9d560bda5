// The seam between the program and the system it runs on: which standard streams are the
// user's terminal and, for those that are, the guard, keyboard and display that own it for the
// run. Each operating system implements it in its own folder; everything else is shared.
#pragma once

#include <cstdio>
#include <memory>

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
