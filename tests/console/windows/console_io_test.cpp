#include "console/windows/console_io.h"

#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "console/windows/console_guard.h"

namespace {

std::filesystem::path tempPath(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the tests run with is never a console: ctest gives them pipes and files. NUL is the
// case that the C runtime's isatty gets wrong.
TEST(IsConsole, OnlyAConsoleHasAConsoleMode) {
    const HANDLE nul =
        CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(isConsole(nul)) << "NUL";
    CloseHandle(nul);

    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    EXPECT_FALSE(isConsole(read)) << "pipe";
    EXPECT_FALSE(isConsole(write)) << "pipe";
    CloseHandle(read);
    CloseHandle(write);

    const auto path = tempPath("rb-console-io.txt");
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(isConsole(file)) << "file";
    CloseHandle(file);
    std::filesystem::remove(path);

    EXPECT_FALSE(isConsole(nullptr));
    EXPECT_FALSE(isConsole(INVALID_HANDLE_VALUE));
}

TEST(IsConsole, TheRuntimesIsattyCallsNulATerminal) {
    std::FILE* nul = std::fopen("NUL", "w");
    ASSERT_NE(nul, nullptr);
    EXPECT_NE(_isatty(_fileno(nul)), 0) << "the reason isConsole does not ask isatty";
    EXPECT_FALSE(isConsole(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(nul)))));
    std::fclose(nul);
}

TEST(WindowSize, IsTheWindowPartOfTheBuffer) {
    struct Case {
        const char* name;
        SMALL_RECT window;
        TerminalSize size;
    };
    const std::vector<Case> cases = {
        {"80x25 at the top", {0, 0, 79, 24}, {25, 80}},
        {"scrolled down a long buffer", {0, 3000, 119, 3029}, {30, 120}},
        {"scrolled right", {10, 0, 49, 19}, {20, 40}},
        {"one cell", {5, 5, 5, 5}, {1, 1}},
        {"nonsense", {10, 10, 0, 0}, {25, 80}},
    };
    for (const Case& c : cases) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        info.srWindow = c.window;
        EXPECT_EQ(windowSize(info), c.size) << c.name;
    }
}

TEST(DrawOnConsole, ANonConsoleHandleFailsWithTheReason) {
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    try {
        drawOnConsole(write, "\x1b[1;1Hx");
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& error) {
        EXPECT_NE(error.code().value(), 0);
        EXPECT_NE(std::string(error.what()).find("cannot write to the console"), std::string::npos);
    }
    EXPECT_FALSE(tryDrawOnConsole(write, "\x1b[1;1Hx"));
    CloseHandle(read);
    CloseHandle(write);
}

// A stream opened as text turns LF into CR LF and ends at a Ctrl-Z byte; binary mode does not.
TEST(UseBinaryMode, PassesLineEndsAndControlZUnchanged) {
    const auto path = tempPath("rb-binary-mode.txt");
    const std::string bytes =
        "100\n\x1a"
        "200\r\n300\n";
    std::FILE* out = std::fopen(path.string().c_str(), "w");
    ASSERT_NE(out, nullptr);
    useBinaryMode(out);
    std::fputs(bytes.c_str(), out);
    std::fclose(out);
    EXPECT_EQ(bytesOf(path), bytes);

    std::FILE* in = std::fopen(path.string().c_str(), "r");
    ASSERT_NE(in, nullptr);
    useBinaryMode(in);
    std::string read;
    for (int c; (c = std::fgetc(in)) != EOF;)
        read.push_back(static_cast<char>(c));
    std::fclose(in);
    EXPECT_EQ(read, bytes);
    std::filesystem::remove(path);
}

TEST(KeyInputMode, TurnsOffLineEditingAndEchoAndKeepsTheRest) {
    struct Case {
        const char* name;
        DWORD saved;
        DWORD expected;
    };
    const DWORD keyMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    const std::vector<Case> cases = {
        {"the default console",
         ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE |
             ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS,
         keyMode | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS},
        {"Ctrl-C turned off by someone", ENABLE_LINE_INPUT, keyMode},
        {"keys as sequences", ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_MOUSE_INPUT,
         keyMode | ENABLE_MOUSE_INPUT},
        {"nothing", 0, keyMode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyInputMode(c.saved), c.expected) << c.name;
}

}  // namespace
