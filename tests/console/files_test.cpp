#include "console/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(make(c.content)), c.expect) << c.name;
}

TEST_F(FileFixture, UnopenableFilesReadAsEmpty) {
    const std::string missing = (dir / "missing.txt").string();
    EXPECT_EQ(readAll(missing), std::vector<int32_t>{0});
    EXPECT_EQ(readAll(""), std::vector<int32_t>{0});
    EXPECT_EQ(readAll(dir.string()), std::vector<int32_t>{0}) << "a directory";
    EXPECT_EQ(readAll("err:"), std::vector<int32_t>{0});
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

// Windows names no descriptor as a file (there is no /dev/fd), so a pipe cannot be opened by name.
#ifndef _WIN32
TEST_F(FileFixture, PipeWithoutLengthReadsLikeTheSameBytes) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes = "10\n20\n\n";
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    const std::string name = "/dev/fd/" + std::to_string(fds[0]);
    EXPECT_EQ(readAll(name), (std::vector<int32_t>{10, 20, 0}));
    close(fds[0]);
}
#endif

TEST_F(FileFixture, KeyboardFileReadsTypedLinesUntilTheInputEnds) {
    ScriptedKeyboard keyboard({"5,6", "7"});
    resetConsole(&keyboard, nullptr);
    EXPECT_EQ(readAll("cOnS:"), (std::vector<int32_t>{5, 6, 7, 0}));
    EXPECT_EQ(console().screen.rowText(1), "5,6");
    EXPECT_EQ(console().screen.rowText(2), "7");
}
