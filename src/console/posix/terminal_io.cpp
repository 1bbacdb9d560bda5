#include "console/posix/terminal_io.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

int writeAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written > 0) {
            text += written;
            length -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Someone else made the shared terminal non-blocking: wait until it takes more.
            pollfd request{fd, POLLOUT, 0};
            if (::poll(&request, 1, -1) < 0 && errno != EINTR) return errno;
        } else {
            // A write of 0 bytes for a non-empty text does not move on; call it an I/O error.
            return written < 0 ? errno : EIO;
        }
    }
    return 0;
}

void writeFrame(int fd, std::string_view text) {
    if (const int error = writeAll(fd, text.data(), text.size()))
        throw std::system_error(error, std::generic_category(), "cannot write to the terminal");
}

TerminalSize terminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    return {};
}

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}
