#include "console/posix/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How long the rest of an escape sequence may lag behind its ESC. A terminal sends a key's
// sequence in one piece, so a lone ESC that stays alone this long is the Escape key.
constexpr int kSequenceWaitMs = 30;
// How often a keyboard that waits for a key lets the display catch up with a resize.
constexpr int kIdleRedrawMs = 250;

}  // namespace

int TerminalKeyboard::readMore(int timeoutMs, bool& ended) {
    pollfd request{fd, POLLIN, 0};
    const int ready = ::poll(&request, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) ended = true;
        return 0;
    }
    if (ready == 0) return 0;
    if (request.revents & POLLNVAL) {
        ended = true;
        return 0;
    }
    char bytes[256];
    const ssize_t count = ::read(fd, bytes, sizeof bytes);
    if (count > 0) {
        pending.append(bytes, static_cast<size_t>(count));
        return static_cast<int>(count);
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) ended = true;
    return 0;
}

int TerminalKeyboard::nextKey(Console* console, bool blocking) {
    bool ended = false;
    for (;;) {
        if (!pending.empty()) {
            KeyDecode decoded = decodeKey(pending, false);
            if (decoded.length == 0) {
                if (readMore(kSequenceWaitMs, ended) > 0) continue;
                decoded = decodeKey(pending, true);
            }
            pending.erase(0, decoded.length);
            if (decoded.key == kKeyUnknown) continue;
            return decoded.key;
        }
        if (ended) return kKeyNone;
        if (!blocking) {
            if (readMore(0, ended) > 0) continue;
            return kKeyNone;
        }
        // Everything typed so far has been applied: show it before waiting for more.
        if (console && console->display) console->display->beforeWait(console->screen);
        readMore(kIdleRedrawMs, ended);
    }
}
