// Drives the whole program with scripted lines, as a user at a terminal would type them, and
// keeps what it showed: the plain transcript and the last screen.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "main/program.h"

struct DialogueResult {
    int status = -1;         // what runProgram returned
    std::string transcript;  // the plain transcript, as standard output would hold it
    Screen screen;           // the screen as the program left it
};

// The time of day that every search reports in these tests.
inline constexpr const char* kFixedTime = "12:34:56";

// Runs the program on the scripted lines with a fixed clock, each calculation by the strategy.
inline DialogueResult runDialogue(const std::vector<std::string>& lines,
                                  Strategy strategy = Strategy::LeastExcess) {
    DialogueResult result;
    ScriptedKeyboard keyboard(lines);
    TranscriptDisplay display([&](std::string_view text) { result.transcript.append(text); });
    resetConsole(&keyboard, &display);
    console().clock = [] { return std::string(kFixedTime); };
    result.status = runProgram(strategy);
    display.finish(console().screen);
    result.screen = console().screen;
    resetConsole(nullptr, nullptr);
    return result;
}

// A receipt file in the test's temporary folder, removed when it goes out of scope.
struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const std::string& content, const std::string& name = "receipts.txt") {
        const auto dir =
            std::filesystem::temp_directory_path() / ("rb-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = dir / name;
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(path); }
    std::string name() const { return path.string(); }
};

// Splits a transcript into its pages (each page's text without the form feed line).
inline std::vector<std::string> transcriptPages(const std::string& transcript) {
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t at; (at = transcript.find("\f\n", start)) != std::string::npos; start = at + 2)
        pages.push_back(transcript.substr(start, at - start));
    if (start < transcript.size()) pages.push_back(transcript.substr(start));
    return pages;
}
