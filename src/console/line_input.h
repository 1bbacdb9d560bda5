// Keyboards that are not a terminal: lines read from a stream as fgets would (a pipe or a file
// on standard input), and lines given by a test script. Both echo the line into the screen
// model character by character, as a user would have typed it, then apply the Enter newline.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

// Prints typed text the way typing does: each character its own print with no ending.
void echoTyped(Console& console, std::string_view text);
// Applies the Enter key: the cursor goes to column 1 of the next row, scrolling at row 25.
void echoEnter(Console& console);

// Reads lines from a stream; its end is the end of the input for good.
struct StreamKeyboard : Keyboard {
    std::FILE* stream;
    bool ended = false;
    explicit StreamKeyboard(std::FILE* s) : stream(s) {}
    std::optional<std::string> readLine(Console& console) override;
};

// Gives the lines of a script, then reports the end of the input. Keys queued in pendingKeys
// are what inkey returns, one per call.
struct ScriptedKeyboard : Keyboard {
    std::deque<std::string> lines;
    std::deque<std::string> pendingKeys;
    explicit ScriptedKeyboard(std::vector<std::string> script = {})
        : lines(script.begin(), script.end()) {}
    std::optional<std::string> readLine(Console& console) override;
    std::string inkey() override;
};
