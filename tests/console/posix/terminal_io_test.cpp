#include "console/posix/terminal_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "console/posix/terminal_guard.h"

namespace {

// A pipe that the tests write to; the reading end can be drained or closed.
struct PipeFixture : ::testing::Test {
    int fds[2] = {-1, -1};
    void SetUp() override { ASSERT_EQ(::pipe(fds), 0); }
    void TearDown() override {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    std::string drain(size_t bytes) {
        std::string got;
        char buffer[4096];
        while (got.size() < bytes) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
};

// More than a pipe holds, so the writes are partial and, non-blocking, refused for a while.
std::string largeFrame() {
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "\x1b[1;1H" + std::to_string(i);
    return text;
}

TEST_F(PipeFixture, AFrameLargerThanThePipeArrivesWhole) {
    const std::string text = largeFrame();
    for (const bool nonBlocking : {false, true}) {
        if (nonBlocking) ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        std::string got;
        std::thread reader([&] { got = drain(text.size()); });
        writeFrame(fds[1], text);
        reader.join();
        EXPECT_EQ(got.size(), text.size()) << (nonBlocking ? "non-blocking" : "blocking");
        EXPECT_TRUE(got == text) << (nonBlocking ? "non-blocking" : "blocking");
    }
}

TEST_F(PipeFixture, AWriteThatFailsThrowsTheReason) {
    struct Case {
        const char* name;
        const char* path;  // written to in place of the pipe when set
        int error;
    };
    const Case cases[] = {
        {"full disk", "/dev/full", ENOSPC},
        {"reader gone", nullptr, EPIPE},
        {"not open for writing", "/dev/null", EBADF},
    };
    // A closed pipe raises SIGPIPE first; the program keeps that default, the test looks past it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    ::close(fds[0]);
    fds[0] = -1;
    for (const Case& c : cases) {
        int fd = fds[1];
        if (c.path) fd = ::open(c.path, c.error == EBADF ? O_RDONLY : O_WRONLY);
        ASSERT_GE(fd, 0) << c.name;
        try {
            writeFrame(fd, "\x1b[1;1Hx");
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), c.error) << c.name;
            EXPECT_NE(std::string(error.what()).find(std::strerror(c.error)), std::string::npos)
                << c.name << ": " << error.what();
        }
        if (c.path) ::close(fd);
    }
    std::signal(SIGPIPE, previous);
}

TEST(TerminalGuard, TurnsResizeAndResumeIntoOneRedrawRequestEach) {
    for (const int signal : {SIGWINCH, SIGCONT}) {
        TerminalGuard guard(-1, -1);
        EXPECT_FALSE(guard.takeRedrawRequest()) << signal;
        std::raise(signal);
        EXPECT_TRUE(guard.takeRedrawRequest()) << signal;
        EXPECT_FALSE(guard.takeRedrawRequest()) << signal << ": taken twice";
    }
}

TEST(TerminalGuard, ARequestLeftByOneGuardDoesNotReachTheNext) {
    {
        TerminalGuard guard(-1, -1);
        std::raise(SIGWINCH);
    }
    TerminalGuard next(-1, -1);
    EXPECT_FALSE(next.takeRedrawRequest());
}

}  // namespace
