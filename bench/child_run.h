// The executable as a user runs it, in a child process: timed from the fork to the child's end,
// with its peak resident memory (getrusage's ru_maxrss), its status, and the first lines of
// what it wrote. Shared by the benchmarks that time the whole command.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct ChildRun {
    double seconds = 0;
    double megabytes = 0;    // peak resident set
    int status = -1;         // exit status, -1 when it did not exit
    size_t outputBytes = 0;  // what it wrote on standard output
    std::string firstOutputLine;
    std::string firstErrorLine;
};

inline std::string firstLineOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Runs the command with standard output and error to files in dir, under the address-space limit
// when it is not 0 (no limit by default); returns its figures.
inline ChildRun runChild(const std::vector<std::string>& command, const std::filesystem::path& dir,
                  rlim_t addressSpace = 0) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::filesystem::path out = dir / "out.txt";
    const std::filesystem::path err = dir / "err.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        if (addressSpace != 0) {
            const struct rlimit limit { addressSpace, addressSpace };
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun run;
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.outputBytes = std::filesystem::file_size(out);
    run.firstOutputLine = firstLineOf(out);
    run.firstErrorLine = firstLineOf(err);
    return run;
}

