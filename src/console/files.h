// The file table: files opened for reading under the numbers 1 to 255, read byte by byte
// through the token reader. A disk file's end is reached when the read position reaches the
// length it had when it was opened, or earlier when no byte is left (a file that holds less
// than its length); a stream without a length (a pipe) looks one byte ahead.
// A UTF-8 byte-order mark at the very start of a file is skipped, as spreadsheets write one.
// The name "CONS:" reads typed lines from the keyboard instead.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "console/tokens.h"

struct Console;

constexpr int kMaxFileNumber = 255;
constexpr size_t kFileBufferSize = 8192;

struct OpenFile {
    enum class Kind { Unused, Disk, Keyboard };
    Kind kind = Kind::Unused;
    std::FILE* stream = nullptr;  // Disk only; owned
    int64_t length = -1;          // bytes when opened; -1 when the stream has no length
    int64_t position = 0;         // bytes consumed by the token reader, put-back excluded
    std::string lead;             // Disk: the first bytes, read ahead to look for a byte-order
                                  // mark that was not there; handed out before the stream's
    size_t leadIndex = 0;         // Disk: how many of lead the reader has taken
    std::string typedLine;        // Keyboard: the current line, with its LF
    size_t typedIndex = 0;        // Keyboard: read index into typedLine
    bool keyboardEnded = false;   // Keyboard: the input has reported its end
};

struct FileTable {
    std::array<OpenFile, kMaxFileNumber + 1> entries;  // entry 0 unused
};

// Reads the bytes of one open file for the token reader.
struct FileReader : CharReader {
    OpenFile& file;
    Console& console;
    int lastByte = 0;           // the byte to hand back to the stream on unget
    bool lastFromLead = false;  // that byte came from the file's lead
    FileReader(OpenFile& f, Console& c) : file(f), console(c) {}
    int get() override;
    void unget() override;
};

// Returns whether the file has been read to its end.
bool fileAtEnd(OpenFile& file);
// Closes the file's stream (if any) and makes the entry unused.
void closeOpenFile(OpenFile& file);
// Opens name into the entry; leaves it unused when the file cannot be read as a file. Returns 0,
// or the system's error number for why the file cannot be opened (ENOENT for an empty name or
// one that holds a NUL byte, EISDIR for a directory). CONS: and ERR: give 0.
int openOpenFile(OpenFile& file, const std::string& name);
// Opens the descriptor fd, already open (standard input, a pipe), into the entry, through a
// stream of its own so that fd stays open. Returns 0, or the system's error number for why it
// cannot be read as a file (EISDIR for a directory).
int openOpenDescriptor(OpenFile& file, int fd);
