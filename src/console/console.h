// The console text layer as the program sees it: one active console (the screen model, the
// display that shows it to the user, the keyboard that feeds it, the token source and the file
// table) behind the plain procedures that the screens call. Nothing here reports errors to its
// callers; the ways out are endProgram, taken when the input has ended, and the
// std::system_error of a display that cannot be written, which ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/files.h"
#include "console/screen.h"

struct Console;

// Shows the screen model to the user. Every hook has a do-nothing default.
struct Display : ScreenListener {
    void rowScrolledOff(const ScreenRow&) override {}
    void screenCleared(const Screen&) override {}
    // Called once, at start-up, with the size the program wants (80 by 25).
    virtual void screenSizeSet(const Screen&) {}
    // Called after any output; may draw, but no more often than every few tens of ms.
    virtual void outputChanged(const Screen&) {}
    // Called right before the program waits for a key or a line: must draw now.
    virtual void beforeWait(const Screen&) {}
    // Called between the steps of a long computation without output: draws what outputChanged
    // held back once its interval has passed, or what a resize or a return from Ctrl-Z asks
    // for; must be cheap.
    virtual void duringWork(const Screen&) {}
    // Called once when the program ends, whichever way it ends.
    virtual void finish(const Screen&) {}
};

// Where typed lines and key presses come from.
struct Keyboard {
    virtual ~Keyboard() = default;
    // Returns one typed line without its line end, echoed into the console's screen character
    // by character and followed by the Enter newline; nullopt when no further line can be read.
    virtual std::optional<std::string> readLine(Console& console) = 0;
    // Returns one waiting key press (one character, or 255 and a code for a special key), or an
    // empty text when none is waiting. Never waits.
    virtual std::string inkey() { return {}; }
};

// The text of the last typed line and how far the token reader has taken it.
struct InputBuffer {
    std::string text;
    size_t readIndex = 0;
};

struct Console {
    Screen screen;
    Display* display = nullptr;    // not owned; null shows nothing
    Keyboard* keyboard = nullptr;  // not owned; null means the input has ended
    InputBuffer inputBuffer;
    FileTable files;
    int selectedFile = 0;  // the token source: 0 is the InputBuffer, else a file number
    std::function<std::string()> clock;  // replaces the local clock for timeOfDay when set
};

// Thrown by endProgram; main turns it into the exit status.
struct ProgramEnd {
    int status;
};

// Returns the one console that the procedures below work on.
Console& console();
// Makes the console new: blank screen, cursor at 1,1, no files, empty InputBuffer.
void resetConsole(Keyboard* keyboard, Display* display);
// Ends the program with the given status, by throwing ProgramEnd.
[[noreturn]] void endProgram(int status);

// ---- Printing (on the active console's screen) ----
// Readies the display for a screen of this size; the model itself is always 80 by 25.
void setScreenSize(int columns, int rows);
// Blanks the screen and puts the cursor at row 1, column 1.
void clearScreen();
// Lets the display catch up with the screen during work that prints nothing for a while;
// cheap enough to call every few thousand passes of a search.
void keepScreenShown();
// Moves the cursor; a row or column below 1 keeps the current one, a place off the screen is
// refused.
void locate(int row, int column);
// Prints the text at the cursor, then the ending.
void printText(std::string_view text, PrintEnding ending);
// Prints the value as "% d" would: a blank before 0 or more, "-" before a negative value.
void printInt(int64_t value, PrintEnding ending);
// Returns a text of n blanks; empty when n is 0 or less.
std::string spaces(int n);
// Moves the cursor along its row without printing.
void skipColumns(int n);
// Returns the local time of day as "hh:mm:ss".
std::string timeOfDay();

// ---- Line input and tokens ----
// Shows the prompt (and "? " when withQuestionMark), reads one typed line into the
// InputBuffer and makes it the token source. Ends the program with status 1 when the input
// has ended.
void inputLine(std::string_view prompt, bool withQuestionMark);
// Returns the next number token of the token source as a whole number (0 when it holds none).
int32_t readInt();
// Returns the next text token of the token source.
std::string readText();
// Returns one waiting key press, or an empty text; never waits.
std::string inkey();

// ---- Files (numbers 1 to 255) ----
// Returns the lowest free file number, or 0 when all are in use.
int freeFileNumber();
// Opens the named file for reading under the number. Returns 0, or the system's error number
// when the file cannot be opened (EMFILE when the number is not free); nothing is shown.
int openInputFile(std::string_view name, int number);
// Makes the file of that number the token source (an empty source when it is not open).
void selectFileInput(int number);
// Returns whether the file of that number has been read to its end (true when not open).
bool atEndOfFile(int number);
// Closes the file of that number; 0 closes every open file.
void closeFile(int number);
