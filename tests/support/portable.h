// What the tests need of the system where POSIX and Windows spell it differently: a folder of
// a test's own and a pipe whose ends pass every byte unchanged.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// Returns a new, empty folder under the system's temporary folder, named after prefix, this
// process and a serial number.
inline std::filesystem::path makeTestFolder(const std::string& prefix) {
    static int serial = 0;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// Opens a pipe, read end first, in binary mode where the system has another. Returns 0 or -1.
inline int openTestPipe(int fds[2]) {
#ifdef _WIN32
    return ::_pipe(fds, 1 << 16, _O_BINARY);
#else
    return ::pipe(fds);
#endif
}
