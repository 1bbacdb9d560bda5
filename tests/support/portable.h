// What the tests need of the system where POSIX and Windows spell it differently: a folder of
// a test's own and a pipe whose ends pass every byte unchanged.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A folder made by makeTestFolder, removed with everything in it when it goes out of scope.
struct TestFolder {
    std::filesystem::path path;
    explicit TestFolder(const std::string& prefix) : path(makeTestFolder(prefix)) {}
    ~TestFolder() { std::filesystem::remove_all(path); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    // Returns the path of a new file in the folder holding the bytes.
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = path / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
};

// Opens a pipe, read end first, in binary mode where the system has another. Returns 0 or -1.
inline int openTestPipe(int fds[2]) {
#ifdef _WIN32
    return ::_pipe(fds, 1 << 16, _O_BINARY);
#else
    return ::pipe(fds);
#endif
}
