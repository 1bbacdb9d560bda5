#include "console/posix/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console/posix/terminal_guard.h"

namespace {

// ---- The terminal keyboard on a pipe ----

struct PipeKeyboardTest : ::testing::Test {
    int fds[2] = {-1, -1};
    Console console;

    void SetUp() override { ASSERT_EQ(::pipe(fds), 0); }
    void TearDown() override {
        ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void hangUp() {
        ::close(fds[1]);
        fds[1] = -1;
    }
};

TEST_F(PipeKeyboardTest, ReadsEditedLinesAndSkipsEscapeSequences) {
    TerminalKeyboard keyboard(fds[0]);
    send(
        "12\x7f"
        "3\x1b[A4\r"
        "next\n");
    EXPECT_EQ(keyboard.readLine(console), "134");
    EXPECT_EQ(keyboard.readLine(console), "next");
    EXPECT_EQ(console.screen.rowText(1), "134");
    EXPECT_EQ(console.screen.rowText(2), "next");
}

TEST_F(PipeKeyboardTest, ControlDEndsOneReadButDoesNotLatch) {
    TerminalKeyboard keyboard(fds[0]);
    send(
        "\x04"
        "after\r");
    EXPECT_EQ(keyboard.readLine(console), std::nullopt);
    EXPECT_EQ(keyboard.readLine(console), "after");
}

TEST_F(PipeKeyboardTest, EndOfTheTerminalEndsTheLine) {
    TerminalKeyboard keyboard(fds[0]);
    send("half");
    hangUp();
    EXPECT_EQ(keyboard.readLine(console), std::nullopt);
    EXPECT_EQ(keyboard.inkey(), "");
}

TEST_F(PipeKeyboardTest, InkeyTakesOneKeyPressAtATimeWithoutWaiting) {
    TerminalKeyboard keyboard(fds[0]);
    EXPECT_EQ(keyboard.inkey(), "");
    send("a\x1b[B\x1b[3~b");
    EXPECT_EQ(keyboard.inkey(), "a");
    EXPECT_EQ(keyboard.inkey(), std::string({char(255), char(80)}));
    EXPECT_EQ(keyboard.inkey(), std::string({char(255), char(83)}));
    EXPECT_EQ(keyboard.inkey(), "b");
    EXPECT_EQ(keyboard.inkey(), "");
    // Keys taken by inkey never reach a later line.
    send("x\r");
    EXPECT_EQ(keyboard.inkey(), "x");
    EXPECT_EQ(keyboard.readLine(console), "");
}

TEST_F(PipeKeyboardTest, ALoneEscapeIsOneKeyPress) {
    TerminalKeyboard keyboard(fds[0]);
    send("\x1b");
    EXPECT_EQ(keyboard.inkey(), "\x1b");
    EXPECT_EQ(keyboard.inkey(), "");
}

// ---- The guard on a pseudo-terminal ----

TEST(TerminalGuard, EntersRawModeAndRestoresTheSavedMode) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    ASSERT_TRUE(before.c_lflag & ECHO);
    {
        TerminalGuard guard(slave, -1);
        termios during{};
        ASSERT_EQ(::tcgetattr(slave, &during), 0);
        EXPECT_FALSE(during.c_lflag & ICANON);
        EXPECT_FALSE(during.c_lflag & ECHO);
        EXPECT_FALSE(during.c_iflag & ICRNL);
        EXPECT_TRUE(during.c_lflag & ISIG);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    ::close(slave);
    ::close(master);
}

}  // namespace
