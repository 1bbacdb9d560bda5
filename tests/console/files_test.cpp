#include "console/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"

namespace {

struct FileFixture : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rb-files-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        resetConsole(nullptr, nullptr);
    }
    void TearDown() override {
        resetConsole(nullptr, nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string make(const std::string& content) {
        const auto path = dir / "f.txt";
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
};

// Reads the file the way the loader does: one number, then the end test, at least once.
std::vector<int32_t> readAll(const std::string& name) {
    const int f = freeFileNumber();
    openInputFile(name, f);
    std::vector<int32_t> values;
    do {
        selectFileInput(f);
        values.push_back(readInt());
    } while (!atEndOfFile(f) && values.size() < 100);
    closeFile(f);
    return values;
}

}  // namespace

TEST_F(FileFixture, EndOfDataRules) {
    using V = std::vector<int32_t>;
    struct Case {
        const char* name;
        std::string content;
        V expect;
    };
    const Case cases[] = {
        {"LF after the last", "10\n20\n", {10, 20}},
        {"empty line at the end", "10\n20\n\n", {10, 20, 0}},
        {"no line end", "10\n20", {10, 20}},
        {"single blank", "10 ", {10}},
        {"two blanks", "10  ", {10, 0}},
        {"CR LF", "10\r\n20", {10, 20}},
        {"CR only", "10\r20\r", {10, 20}},
        {"empty file", "", {0}},
        {"comma and blank", "500, 300, 200", {500, 300, 200}},
        {"blank before comma", "500 ,300", {500, 0, 300}},
        {"two commas", "1,,2", {1, 0, 2}},
        {"comma and line end at the end", "1,\n", {1, 0}},
        {"single comma at the end", "1,", {1}},
        {"negative, decimal, separator", "-250\n12.5\n1,200\n", {-250, 12, 1, 200}},
        {"word", "abc\n7\n", {0, 7}},
        {"long field splits after eleven", "123456789012\n", {2147483647, 2}},
        // Spreadsheets start a text file with a UTF-8 byte-order mark.
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1200\r\n800\r\n",
         {1200, 800}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {0}},
        {"byte-order mark and a line end", "\xEF\xBB\xBF\n", {0}},
        {"byte-order mark after a field",
         "5,\xEF\xBB\xBF"
         "7",
         {5, 0}},
        {"two byte-order marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "7",
         {0}},
        {"part of a mark", "\xEF\xBB,5", {0, 5}},
        {"first byte of a mark", "\xEF,5", {0, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(make(c.content)), c.expect) << c.name;
}

// A name that cannot be opened tells why; its number stays free and reads as an empty file.
TEST_F(FileFixture, UnopenableFilesSayWhyAndReadAsEmpty) {
    const struct {
        const char* what;
        std::string name;
        int error;
    } cases[] = {
        {"a missing file", (dir / "missing.txt").string(), ENOENT},
        {"an empty name", "", ENOENT},
        {"a NUL byte in the name", make("1\n") + std::string(1, '\0'), ENOENT},
        {"a directory", dir.string(), EISDIR},
        {"ERR:", "err:", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openInputFile(c.name, 1), c.error) << c.what;
        EXPECT_EQ(freeFileNumber(), 1) << c.what;
        selectFileInput(1);
        EXPECT_EQ(readInt(), 0) << c.what;
        EXPECT_TRUE(atEndOfFile(1)) << c.what;
    }
    EXPECT_EQ(openInputFile(make("1\n"), 1), 0);
    EXPECT_EQ(openInputFile(make("1\n"), 1), EMFILE) << "a number in use";
    EXPECT_EQ(openInputFile(make("1\n"), 0), EMFILE) << "no number";
}

namespace {

// Returns the path in UTF-8, the form in which the program holds every name.
std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

// A name is UTF-8 on every system, whatever its code page: names that no single code page
// holds open, and a directory so named is still told from a file.
TEST_F(FileFixture, NamesInAnyScriptOpen) {
    const struct {
        const char* what;
        std::u8string name;
    } cases[] = {
        {"Japanese", u8"\u9818\u53CE\u66F8.txt"},
        {"Hangul", u8"\uC601\uC218\uC99D.txt"},
        {"outside the basic plane", u8"\U0001F9FE.txt"},
        {"accented Latin", u8"re\u00E7u.txt"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir / c.name;
        std::ofstream(path, std::ios::binary) << "30,50\n";
        EXPECT_EQ(readAll(utf8Name(path)), (std::vector<int32_t>{30, 50})) << c.what;
        const std::filesystem::path folder = dir / (c.name + u8".d");
        std::filesystem::create_directory(folder);
        EXPECT_EQ(openInputFile(utf8Name(folder), 1), EISDIR) << c.what;
        EXPECT_EQ(openInputFile(utf8Name(dir / (c.name + u8".missing")), 1), ENOENT) << c.what;
    }
}

TEST_F(FileFixture, NeverOpenedNumber) {
    selectFileInput(17);
    EXPECT_EQ(readInt(), 0);
    EXPECT_TRUE(atEndOfFile(17));
    EXPECT_TRUE(atEndOfFile(0));
    EXPECT_TRUE(atEndOfFile(300));
    closeFile(17);
    closeFile(999);
    EXPECT_EQ(freeFileNumber(), 1);
}

TEST_F(FileFixture, NumbersAreTakenLowestFirstAndFreedOnClose) {
    const std::string name = make("1\n");
    openInputFile(name, 1);
    openInputFile(name, 2);
    EXPECT_EQ(freeFileNumber(), 3);
    closeFile(1);
    EXPECT_EQ(freeFileNumber(), 1);
    closeFile(0);
    EXPECT_EQ(freeFileNumber(), 1);
    openInputFile(name, 256);
    EXPECT_EQ(freeFileNumber(), 1);
}

// A pipe cannot take back the bytes read to look for a byte-order mark; none is lost.
// Windows names no descriptor as a file (there is no /dev/fd), so a pipe cannot be opened by name.
#ifndef _WIN32
TEST_F(FileFixture, PipeWithoutLengthReadsLikeTheSameBytes) {
    using V = std::vector<int32_t>;
    const struct {
        const char* what;
        std::string bytes;
        V expect;
    } cases[] = {
        {"plain", "10\n20\n\n", {10, 20, 0}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "10\n20",
         {10, 20}},
        {"part of a mark", "\xEF\xBB,5", {0, 5}},
        {"one byte", "7", {7}},
    };
    for (const auto& c : cases) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        close(fds[1]);
        const std::string name = "/dev/fd/" + std::to_string(fds[0]);
        EXPECT_EQ(readAll(name), c.expect) << c.what;
        close(fds[0]);
    }
}
#endif

TEST_F(FileFixture, KeyboardFileReadsTypedLinesUntilTheInputEnds) {
    ScriptedKeyboard keyboard({"5,6", "7"});
    resetConsole(&keyboard, nullptr);
    EXPECT_EQ(readAll("cOnS:"), (std::vector<int32_t>{5, 6, 7, 0}));
    EXPECT_EQ(console().screen.rowText(1), "5,6");
    EXPECT_EQ(console().screen.rowText(2), "7");
}
