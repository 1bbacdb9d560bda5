#include "console/posix/terminal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace {

// A pseudo-terminal in its usual cooked mode; the guard takes its slave side.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;

    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool cooked() const {
        termios mode{};
        return ::tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
    }
};

// A second guard would save the raw mode as the one to restore, and its end would take the
// first guard's signal handlers with it: the terminal would stay raw.
TEST(TerminalGuard, ASecondGuardIsRefusedAndTheFirstStillRestoresTheTerminal) {
    PseudoTerminal terminal;
    ASSERT_GE(terminal.slave, 0);
    ASSERT_TRUE(terminal.cooked());
    {
        TerminalGuard first(terminal.slave, -1);
        ASSERT_FALSE(terminal.cooked());
        EXPECT_THROW(TerminalGuard(terminal.slave, -1), std::logic_error);
        EXPECT_THROW(TerminalGuard(-1, -1), std::logic_error);
        std::raise(SIGWINCH);
        EXPECT_TRUE(first.takeRedrawRequest()) << "the first guard's handlers are in place";
    }
    EXPECT_TRUE(terminal.cooked());
    // Once the first is gone, the terminal can be taken again.
    TerminalGuard next(terminal.slave, -1);
    EXPECT_FALSE(terminal.cooked());
}

}  // namespace
