// The whole program on arbitrary standard input, split into lines as a line-mode terminal would
// give them, with a fixed clock and the plain transcript kept. The program runs in a folder of
// its own that holds two receipt files: "r" (four amounts) and "m" (998 amounts, so that adding
// on the review screen meets the capacity).
//
// Checked: runProgram returns 0 or 1; before every line is read the cursor is on the screen and
// no review page shows an entry number above kMaxReceipts; the transcript holds no control
// bytes but line feeds and form feeds.
//
// The folders are the same for every run of the target (libFuzzer's exits skip any clean-up),
// and are written afresh when it starts.
//
// Keeping a run short: the input is cut to 4 KB; "/" and ":" are replaced, so that a typed name
// can only name the files of the folder (no paths, no "CONS:" reading amounts from the
// keyboard); and an input that holds a "-" (the only way to a negative amount, for which the
// search is the full enumeration, exponential in the number of receipts) is cut to 24 lines
// and runs in a folder without "m".

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "fuzz_support.h"
#include "main/program.h"
#include "search/receipt_list.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr size_t kMaxLinesWithNegative = 24;
constexpr std::string_view kReviewTitle = "<< Calclution of receipt (untill 80 sheets)>>";

std::string fullFolder;   // "r" and "m"
std::string smallFolder;  // "r" only
std::string startFolder;  // where libFuzzer was started; its paths are relative to it

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string makeFolder(const char* suffix) {
    std::string folder =
        std::string(P_tmpdir) + "/receipt-fuzz-" + std::to_string(getuid()) + suffix;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fuzzFailure("mkdir", __FILE__, __LINE__);
    writeFile(folder + "/r", "30\n50\n70\n40\n");
    return folder;
}

// Returns the lines of the input as fgets would give them, without their line ends.
std::vector<std::string> splitLines(std::string text) {
    for (char& c : text) {
        if (c == '/' || c == ':') c = '_';
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Checks the screen each time the program waits for a line.
struct CheckingKeyboard : ScriptedKeyboard {
    using ScriptedKeyboard::ScriptedKeyboard;
    std::optional<std::string> readLine(Console& console) override {
        const Screen& screen = console.screen;
        FUZZ_CHECK(screen.row >= 1 && screen.row <= kScreenRows);
        FUZZ_CHECK(screen.column >= 1 && screen.column <= kScreenColumns);
        // A review page: entries "nnn : amount" at rows 4 to 23, columns 1, 22, 43 and 64 (the
        // entry whose amount is asked for reads " nnnn : ", from printInt).
        // Row 3 stays empty unless a long answer wrapped down over the list.
        if (screen.rowText(1) == kReviewTitle && screen.rowText(3).empty()) {
            for (int r = 4; r <= 23; ++r) {
                const std::string text = screen.rowText(r);
                for (size_t column = 0; column < text.size(); column += 21) {
                    const size_t digits = text.find_first_not_of(' ', column);
                    if (digits == std::string::npos || digits >= column + 4) continue;
                    const size_t separator = text.find(" :", digits);
                    FUZZ_CHECK(separator != std::string::npos && separator <= column + 5);
                    const std::string number = text.substr(digits, separator - digits);
                    FUZZ_CHECK(number.find_first_not_of("0123456789") == std::string::npos);
                    const long k = std::strtol(number.c_str(), nullptr, 10);
                    FUZZ_CHECK(k >= 1 && k <= kMaxReceipts);
                }
            }
        }
        return ScriptedKeyboard::readLine(console);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFolder = std::filesystem::current_path().string();
    fullFolder = makeFolder("-full");
    smallFolder = makeFolder("-small");
    std::string many;
    for (int k = 1; k <= 998; ++k)
        many += std::to_string(k * 7 % 500 + 1) + "\n";
    writeFile(fullFolder + "/m", many);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), std::min(size, kMaxInput));
    std::vector<std::string> lines = splitLines(input);
    const bool negative = input.find('-') != std::string::npos;
    if (negative && lines.size() > kMaxLinesWithNegative) lines.resize(kMaxLinesWithNegative);
    if (chdir((negative ? smallFolder : fullFolder).c_str()) != 0)
        fuzzFailure("chdir", __FILE__, __LINE__);

    CheckingKeyboard keyboard(lines);
    std::string transcript;
    TranscriptDisplay display([&](std::string_view text) { transcript.append(text); });
    resetConsole(&keyboard, &display);
    console().clock = [] { return std::string("12:34:56"); };
    const int status = runProgram();
    display.finish(console().screen);
    const Screen screen = console().screen;
    resetConsole(nullptr, nullptr);
    if (chdir(startFolder.c_str()) != 0) fuzzFailure("chdir", __FILE__, __LINE__);

    FUZZ_CHECK(status == 0 || status == 1);
    // Status 1 is the end of the input; with lines left over, the program ended by itself.
    FUZZ_CHECK(status == 1 ? keyboard.lines.empty() : true);
    FUZZ_CHECK(screen.row >= 1 && screen.row <= kScreenRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= kScreenColumns);
    FUZZ_CHECK(onlyPrintableOr(transcript, "\n\f"));
    return 0;
}
