#include "console/posix/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "console/posix/terminal_io.h"

namespace {

// Set before the handlers are installed and cleared after they are removed, so a handler
// only ever reads settled values.
struct GuardedTerminal {
    int inputFd = -1;   // the raw-mode terminal, -1 when input is not a terminal
    int outputFd = -1;  // the drawn terminal, -1 when output is not a terminal
    bool haveSaved = false;
    termios saved{};  // the mode to restore
    termios raw{};    // the mode to re-enter after a stop
};

volatile std::sig_atomic_t redrawRequested = 0;
volatile std::sig_atomic_t shownRows = 0;

GuardedTerminal guarded;
// The state above and the signal actions are the process's own, so they have one owner.
std::atomic<bool> guardExists{false};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int kAllSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                               SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalSlots = 65;
struct sigaction previousActions[kSignalSlots];

termios rawMode(const termios& cooked) {
    termios raw = cooked;
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    // ISIG stays on: the terminal itself turns Ctrl-C, Ctrl-\ and Ctrl-Z into signals.
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Only async-signal-safe calls from here to the end of the section.

// Puts back the saved mode and leaves the cursor visible on the line below the screen.
void restoreFromSignal() {
    if (guarded.haveSaved) ::tcsetattr(guarded.inputFd, TCSANOW, &guarded.saved);
    if (guarded.outputFd < 0) return;
    char text[kBelowScreenCapacity];
    const size_t length = belowScreenText(shownRows, text);
    // Nothing is left to tell about a failed write on the way out.
    (void)writeAll(guarded.outputFd, text, length);
}

void setAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void raiseUnblocked(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

void onEndingSignal(int signal) {
    restoreFromSignal();
    setAction(signal, SIG_DFL);
    raiseUnblocked(signal);
}

void onStop(int signal) {
    const int savedErrno = errno;
    restoreFromSignal();
    setAction(signal, SIG_DFL);
    raiseUnblocked(signal);
    // Stopped until SIGCONT; its handler takes the terminal back.
    setAction(signal, onStop);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    // Resumed in the background (bg), the terminal is not ours to change; fg sends SIGCONT
    // again.
    if (guarded.haveSaved && ::tcgetpgrp(guarded.inputFd) == ::getpgrp())
        ::tcsetattr(guarded.inputFd, TCSANOW, &guarded.raw);
    redrawRequested = 1;
    errno = savedErrno;
}

void onResize(int) {
    redrawRequested = 1;
}

// Installs handler for signal unless the signal was ignored when the program started (as
// under nohup, or for a background job of a script), and keeps the old action.
void install(int signal, void (*handler)(int)) {
    ::sigaction(signal, nullptr, &previousActions[signal]);
    if (previousActions[signal].sa_handler == SIG_IGN) return;
    setAction(signal, handler);
}

}  // namespace

TerminalGuard::TerminalGuard(int inputFd, int outputFd) {
    if (guardExists.exchange(true))
        throw std::logic_error("a terminal guard was made while another one exists");
    guarded.inputFd = inputFd;
    guarded.outputFd = outputFd;
    if (inputFd >= 0 && ::tcgetattr(inputFd, &guarded.saved) == 0) {
        guarded.raw = rawMode(guarded.saved);
        guarded.haveSaved = true;
        // TCSANOW keeps whatever was typed ahead of the first prompt.
        ::tcsetattr(inputFd, TCSANOW, &guarded.raw);
    }
    for (int signal : kEndingSignals)
        install(signal, onEndingSignal);
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    install(SIGWINCH, onResize);
}

TerminalGuard::~TerminalGuard() {
    if (guarded.haveSaved) ::tcsetattr(guarded.inputFd, TCSADRAIN, &guarded.saved);
    for (int signal : kAllSignals)
        ::sigaction(signal, &previousActions[signal], nullptr);
    guarded = GuardedTerminal{};
    redrawRequested = 0;
    shownRows = 0;
    guardExists = false;
}

bool TerminalGuard::takeRedrawRequest() {
    if (!redrawRequested) return false;
    redrawRequested = 0;
    return true;
}

void TerminalGuard::noteShownRows(int rows) {
    shownRows = rows;
}
