// Runs the real executable as a shell would in a pipeline: standard input from given bytes,
// standard output to a file (or a device such as /dev/full), standard error kept apart, in a
// folder of its own that holds the receipt files of the run.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/portable.h"

struct ExecutableRun {
    int status = -1;     // the exit status, or 128 + the signal that ended it
    std::string output;  // standard output, when it went to a file
    std::string errors;  // standard error
};

// A folder for one run's files, removed with everything in it.
struct RunFolder : TestFolder {
    explicit RunFolder(const std::map<std::string, std::string>& files) : TestFolder("rb-run") {
        for (const auto& [name, content] : files)
            file(name, content);
    }
};

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns how the executable ran in folder with input on standard input and the arguments
// given; standard output goes to outputDevice when one is named, else to a file read back.
inline ExecutableRun runExecutable(const RunFolder& folder, const std::string& input,
                                   const std::string& outputDevice = "",
                                   const char* argument = nullptr) {
    const std::filesystem::path in = folder.path / ".stdin";
    const std::filesystem::path out = folder.path / ".stdout";
    const std::filesystem::path err = folder.path / ".stderr";
    std::ofstream(in, std::ios::binary) << input;
    const std::string outPath = outputDevice.empty() ? out.string() : outputDevice;

    ExecutableRun run;
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (inFd < 0 || outFd < 0 || errFd < 0 || ::chdir(folder.path.c_str()) != 0) ::_exit(126);
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execl(RB_EXECUTABLE, "receipt-bundler", argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outputDevice.empty()) run.output = readWhole(out);
    run.errors = readWhole(err);
    return run;
}
