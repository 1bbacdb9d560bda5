// Receipt files that no user should give the loader, and what it makes of each: binary garbage,
// NUL bytes, one huge line, a million amounts, CR line ends, files that are not regular files,
// a file it may not read, and names that hold control bytes and escape sequences.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/exit_status.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "dialogue.h"
#include "receipts/loader_run.h"
#include "receipts/receipt_file.h"

#include "sanitizer.h"

namespace {

using Amounts = std::vector<int32_t>;

// The value line of running number k as the loader must show it, built with printf rather
// than with the program's own number fields.
std::string valueLine(int64_t k, int64_t amount) {
    char line[64];
    std::snprintf(line, sizeof line, "%3lld : %9lld", static_cast<long long>(k),
                  static_cast<long long>(amount));
    return line;
}

// Returns the number at the start of a field as atoi reads it, clamped to 32 bits.
int32_t fieldValue(const std::string& field) {
    const long long value = std::strtoll(field.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Returns every amount that the file format gives for the bytes, written out from the field
// rules on their own: a byte-order mark skipped at the start, separators, quotes, the
// 11-character limit and the end test that follows each field.
Amounts referenceAmounts(const std::string& bytes) {
    Amounts amounts;
    size_t p = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    do {
        while (p < bytes.size() && (blank(bytes[p]) || bytes[p] == '\n' || bytes[p] == '\r'))
            ++p;
        std::string field;
        bool quoted = false;
        while (p < bytes.size() && field.size() < 11) {
            const char c = bytes[p++];
            if (c == '\n') break;
            if (c == '\r') {
                if (p < bytes.size() && bytes[p] == '\n') ++p;
                break;
            }
            if (blank(c) && field.empty()) continue;
            if ((blank(c) || c == ',') && !quoted) break;
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            field.push_back(c);
        }
        amounts.push_back(fieldValue(field));
    } while (p < bytes.size());
    return amounts;
}

// Bytes of every value, the same for every run.
std::string garbage(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Takes the transcript line by line as it is written, without keeping it.
struct LineSink {
    std::function<void(const std::string&)> onLine;
    std::string partial;
    void write(std::string_view text) {
        for (const char c : text) {
            if (c != '\n') {
                partial.push_back(c);
                continue;
            }
            onLine(partial);
            partial.clear();
        }
    }
};

struct Loaded {
    ReceiptList receipts;
    int endStatus = -1;  // the status of the program's end, or -1 when the loader returned
    std::vector<std::string> lines;  // the transcript, line by line
};

// Runs the loader on the typed lines, through the real file procedures.
Loaded loadTyped(std::vector<std::string> lines,
                 const std::function<void(const std::string&)>& onLine = {}) {
    Loaded result;
    LineSink sink;
    sink.onLine = onLine;
    if (!sink.onLine) sink.onLine = [&](const std::string& line) { result.lines.push_back(line); };
    // An amount left over from before, which a file that reads as empty must overwrite.
    ReceiptList before;
    before.amounts[1] = 99;
    const LoaderRun run = runLoaderOn(
        std::move(lines), [&](std::string_view text) { sink.write(text); }, before);
    result.receipts = run.receipts;
    result.endStatus = run.endStatus;
    return result;
}

// Runs the loader on the typed name (then Enter), through the real file procedures.
Loaded load(const std::string& name, const std::function<void(const std::string&)>& onLine = {}) {
    return loadTyped({name, ""}, onLine);
}

// Returns the page that the loader shows for a name it cannot open, as the transcript writes
// it: the name shown with its control bytes as "?", the reason, and the pause.
std::vector<std::string> cannotOpenPage(const std::string& name, const std::string& reason) {
    std::string shown = name;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    std::string message = "Cannot open \"" + shown + "\": " + reason;
    message.resize(std::min<size_t>(message.size(), 79));
    std::string prompt = "Input a name of receipt file -->? " + shown;
    prompt.erase(prompt.find_last_not_of(' ') + 1);
    return {prompt, message, "Hit Enter key", "\f"};
}

Amounts stored(const Loaded& r) {
    return Amounts(r.receipts.amounts.begin() + 1,
                   r.receipts.amounts.begin() + 1 + r.receipts.count);
}

// Returns the lines of a loading screen of a file that gave these amounts, from row 4 on.
std::vector<std::string> loadingLines(const Amounts& amounts) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < amounts.size(); ++k)
        lines.push_back(valueLine(k + 1, amounts[k]));
    const std::string n = std::to_string(amounts.size());
    lines.push_back("Amount of Data= " + n);
    lines.push_back("No. of data  = " + n);
    if (amounts.size() > kMaxReceipts)
        lines.push_back("* Error: Data number is out of limit. Plese change until  1001 . *");
    lines.push_back("Hit Enter key");
    lines.push_back("\f");
    return lines;
}

// Checks that the loader showed and stored exactly what the amounts say, and ended after the
// over-limit message when there were too many of them.
void expectLoaded(const Loaded& r, const Amounts& amounts, const std::string& what) {
    ASSERT_GE(r.lines.size(), 3u) << what;
    EXPECT_EQ(std::vector<std::string>(r.lines.begin() + 3, r.lines.end()), loadingLines(amounts))
        << what;
    const bool over = amounts.size() > kMaxReceipts;
    EXPECT_EQ(r.endStatus, over ? kExitBadInputData : -1) << what;
    const Amounts kept(amounts.begin(),
                       amounts.begin() + std::min<size_t>(amounts.size(), kMaxReceipts));
    EXPECT_EQ(stored(r), kept) << what;
}

// A folder of its own for the files of one test, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path =
            std::filesystem::temp_directory_path() / ("rb-hostile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
        return (path / name).string();
    }
};

// Returns the resident memory of this process in bytes.
long residentBytes() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    const int got = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return got == 2 ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

TEST(HostileFiles, BytesThatAreNotText) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string content;
        Amounts expect;
    };
    const Case cases[] = {
        // A NUL is an ordinary character: it ends the number, and a field that begins with one
        // gives 0.
        {"NUL bytes",
         "10\0 20\0\0x\n\0"
         "30\n\0\0\0\n"s,
         {10, 20, 0, 0}},
        {"only NUL bytes", "\0\0\0"s, {0}},
        {"high bytes around digits",
         "\x80\xff"
         "12\x01 7\x1b[31m\x7f-3\xfe\n"s,
         {0, 7}},
        {"escape sequences", "\x1b[2J\x1b[H5\n6\x1b]0;ti\x07\n"s, {0, 6}},
        {"form feed and vertical tab are not separators", "1\f2\v3\n4"s, {1, 4}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        expectLoaded(load(dir.file("f.txt", c.content)), c.expect, c.what);
        EXPECT_EQ(referenceAmounts(c.content), c.expect) << "the reference itself: " << c.what;
    }
}

// Random bytes: every amount is what the field rules give, none of the garbage reaches the
// transcript (it shows numbers only), and a file of more values than the list holds ends the
// program after the message.
TEST(HostileFiles, BinaryGarbage) {
    TempDir dir;
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{262144}}) {
        const std::string bytes = garbage(size, static_cast<uint32_t>(size) + 7);
        const Amounts expect = referenceAmounts(bytes);
        const Loaded r = load(dir.file("garbage.bin", bytes));
        expectLoaded(r, expect, "garbage of " + std::to_string(size) + " bytes");
        for (const std::string& line : r.lines)
            for (const char c : line)
                ASSERT_TRUE(c == '\f' || (c >= 32 && c < 127)) << "byte " << int(c) << " shown";
    }
}

TEST(HostileFiles, CarriageReturnLineEnds) {
    struct Case {
        const char* what;
        std::string content;
        Amounts expect;
    };
    const Case cases[] = {
        {"CR after every line", "500\r300\r200\r", {500, 300, 200}},
        {"no line end at the end", "500\r300\r200", {500, 300, 200}},
        {"empty line at the end", "500\r300\r200\r\r", {500, 300, 200, 0}},
        {"empty line between", "500\r\r300", {500, 300}},
        {"mixed line ends", "1\r\n2\n\r3\r\n", {1, 2, 3}},
        {"CR before a comma", "1\r,2", {1, 0, 2}},
    };
    TempDir dir;
    for (const Case& c : cases)
        expectLoaded(load(dir.file("cr.txt", c.content)), c.expect, c.what);
}

// What opens but holds nothing reads as an empty file: one amount, 0. ERR: opens nothing and
// reads the same.
TEST(HostileFiles, ThingsThatReadAsAnEmptyFile) {
    for (const char* name : {"/dev/null", "ERR:", "err:"})
        expectLoaded(load(name), {0}, name);
}

// A name that cannot be opened shows the system's reason, waits for Enter, and the name is asked
// again; the next name then loads as usual.
TEST(HostileFiles, NamesThatCannotBeOpenedAreAskedAgain) {
    TempDir dir;
    const std::string real = dir.file("real.txt", "10\n20\n");
    // As long as fits behind the prompt on row 1.
    const std::string dirName = dir.path.string() + "/";
    const std::string longName = dirName + std::string(46 - dirName.size(), 'n');
    const struct {
        const char* what;
        std::string name;
        const char* reason;
    } cases[] = {
        {"a directory", dir.path.string(), "Is a directory"},
        {"the root directory", "/", "Is a directory"},
        {"a missing file", (dir.path / "recipts.txt").string(), "No such file or directory"},
        // The name must not be cut short at the NUL and open the file in front of it.
        {"a name with a NUL byte", real + std::string(1, '\0') + "x", "No such file or directory"},
        {"an empty name", "", "No such file or directory"},
        // The line is cut to 79 characters, here inside the reason.
        {"a name that fills row 1", longName, "No such file or directory"},
    };
    for (const auto& c : cases) {
        const Loaded r = loadTyped({c.name, "", real, ""});
        const std::vector<std::string> page = cannotOpenPage(c.name, c.reason);
        const auto message = std::find(r.lines.begin(), r.lines.end(), page[1]);
        ASSERT_NE(message, r.lines.end()) << c.what;
        ASSERT_GE(r.lines.end() - message, 4) << c.what;
        EXPECT_EQ(std::vector<std::string>(message, message + 3),
                  std::vector<std::string>(page.begin() + 1, page.end()))
            << c.what;
        EXPECT_EQ(r.lines.front(), page.front()) << c.what;
        EXPECT_EQ(message[3], "Input a name of receipt file -->? " + real) << c.what;
        EXPECT_EQ(r.endStatus, -1) << c.what;
        EXPECT_EQ(stored(r), (Amounts{10, 20})) << c.what;
    }
}

// Root may read any file, so the loader runs as the user nobody in a child process; the child
// first loads a readable file in the same folder to show that it reaches it at all. The locked
// file shows its reason, and the readable one typed next loads.
TEST(HostileFiles, FileWithoutReadPermission) {
    TempDir dir;
    const std::string readable = dir.file("readable.txt", "10\n20\n");
    const std::string locked = dir.file("locked.txt", "10\n20\n");
    ::chmod(locked.c_str(), 0);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        if (::geteuid() == 0) ::_exit(3);
        const Loaded a = load(readable);
        const Loaded b = loadTyped({locked, "", readable, ""});
        const std::vector<std::string> page = cannotOpenPage(locked, "Permission denied");
        const bool reasonShown =
            b.lines.size() > page.size() &&
            std::vector<std::string>(b.lines.begin(), b.lines.begin() + 4) == page;
        const int32_t report[] = {a.receipts.count, a.receipts.amounts[1], a.receipts.amounts[2],
                                  b.receipts.count, b.receipts.amounts[1], reasonShown};
        const bool written = ::write(fds[1], report, sizeof report) == sizeof report;
        ::_exit(written ? 0 : 4);
    }
    ::close(fds[1]);
    int32_t report[6] = {};
    const ssize_t got = ::read(fds[0], report, sizeof report);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "running as root and cannot become nobody";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
    EXPECT_EQ(report[0], 2) << "the readable file";
    EXPECT_EQ(report[1], 10);
    EXPECT_EQ(report[2], 20);
    EXPECT_EQ(report[3], 2) << "the name asked again after the file without read permission";
    EXPECT_EQ(report[4], 10);
    EXPECT_EQ(report[5], 1) << "the reason shown for the file without read permission";
}

// A FIFO has no length: its end is where the writer closes it, however the data arrives.
TEST(HostileFiles, FifoWhoseWriterWritesThenCloses) {
    TempDir dir;
    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        // Waits for the loader to open its end, without blocking for ever if it never does.
        int fd = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, 0);
        // A pause in the middle of the data is not its end.
        [[maybe_unused]] ssize_t done = ::write(fd, "10\n2", 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        done = ::write(fd, "0\n", 2);
        ::close(fd);
    });
    const Loaded r = load(fifo);
    writer.join();
    expectLoaded(r, {10, 20}, "FIFO");
}

// Control bytes and escape sequences in a name are shown as "?" and the file still opens.
TEST(HostileFiles, NameWithControlBytesAndEscapeSequences) {
    TempDir dir;
    const std::string name = dir.file("a\x1b[2J\x1b[31mred\x07\x7f\tb.txt", "5\n");
    const Loaded r = load(name);
    ASSERT_FALSE(r.lines.empty());
    const std::string shown = (dir.path / "a?[2J?[31mred???b.txt").string();
    EXPECT_EQ(r.lines[0], "Input a name of receipt file -->? " + shown);
    expectLoaded(r, {5}, "control bytes in the name");
}

// One line of 10 MiB digits and nothing else: it is taken apart into fields of 11 characters,
// each shown; the first 1001 are stored; the program ends after the message. Memory stays flat:
// the file is read through a small buffer and no value beyond the list is kept.
TEST(HostileFiles, OneLineOfTenMegabytes) {
    constexpr size_t kSize = 10u << 20;
    TempDir dir;
    const std::string name = (dir.path / "line.txt").string();
    {
        std::ofstream out(name, std::ios::binary);
        std::string chunk;
        for (size_t i = 0; i < 10240; ++i)
            chunk.push_back(static_cast<char>('0' + i % 10));
        for (size_t done = 0; done < kSize; done += chunk.size())
            out << chunk;
    }
    // Field k (from 0) holds the digits from byte 11k, the byte at p being the digit p mod 10;
    // the last field holds the 10 bytes that are left.
    const size_t fields = (kSize + 10) / 11;
    const auto amount = [&](size_t k) {
        std::string field;
        for (size_t p = 11 * k; p < std::min(kSize, 11 * k + 11); ++p)
            field.push_back(static_cast<char>('0' + p % 10));
        return fieldValue(field);
    };

    size_t lineNumber = 0, valueLines = 0;
    std::deque<std::string> tail;
    long peak = 0;
    const long before = residentBytes();
    const Loaded r = load(name, [&](const std::string& line) {
        ++lineNumber;
        if (lineNumber > 3 && valueLines < fields) {
            ++valueLines;
            if (line != valueLine(valueLines, amount(valueLines - 1)))
                ADD_FAILURE() << "line " << lineNumber << ": " << line;
        } else if (lineNumber > 3) {
            tail.push_back(line);
        }
        if (lineNumber % 8192 == 0) peak = std::max(peak, residentBytes());
    });
    EXPECT_EQ(valueLines, fields);
    EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.end()),
              (std::vector<std::string>{
                  "Amount of Data= 953251", "No. of data  = 953251",
                  "* Error: Data number is out of limit. Plese change until  1001 . *",
                  "Hit Enter key", "\f"}));
    EXPECT_EQ(amount(fields - 1), 123456789);
    EXPECT_EQ(r.endStatus, kExitBadInputData);
    ASSERT_EQ(r.receipts.count, kMaxReceipts);
    for (size_t k = 1; k <= kMaxReceipts; ++k)
        ASSERT_EQ(r.receipts.amounts[k], amount(k - 1)) << "amount " << k;
#ifndef RB_ADDRESS_SANITIZER
    // The address sanitizer holds freed memory back on purpose, so only a plain build measures.
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, 2l << 20) << "resident memory grew while loading";
#else
    (void)before;
#endif
}

// A million amounts through the whole program: every value is shown once and in order, both
// counts say 1000000, the message follows, and Enter ends the program with status 4.
TEST(HostileFiles, AMillionAmounts) {
    constexpr int kValues = 1000000;
    std::string content;
    for (int k = 1; k <= kValues; ++k)
        content += std::to_string(k % 1000 * 7 - 3000) + "\n";
    TempFile file(content);
    const DialogueResult run = runDialogue({"100", file.name(), ""});
    EXPECT_EQ(run.status, kExitBadInputData);

    const std::vector<std::string> pages = transcriptPages(run.transcript);
    ASSERT_EQ(pages.size(), 2u) << "the goal page, then the loading page up to the end";
    const std::string& loading = pages[1];
    size_t at = loading.find('\n');
    ASSERT_EQ(loading.substr(0, at), "Input a name of receipt file -->? " + file.name());
    ASSERT_EQ(loading.substr(at + 1, 2), "\n\n");
    at += 3;
    for (int k = 1; k <= kValues; ++k) {
        const std::string expect = valueLine(k, k % 1000 * 7 - 3000) + "\n";
        ASSERT_EQ(loading.compare(at, expect.size(), expect), 0)
            << "value line " << k << ": " << loading.substr(at, loading.find('\n', at) - at);
        at += expect.size();
    }
    EXPECT_EQ(loading.substr(at),
              "Amount of Data= 1000000\nNo. of data  = 1000000\n"
              "* Error: Data number is out of limit. Plese change until  1001 . *\n"
              "Hit Enter key\n");
}

// A file that holds less than the length it had when it was opened (cut short while it is read,
// or a kernel file that reports a page of length for a few bytes of data) ends where its data
// ends, as the same bytes from a pipe would; the read position never reaches the length.
TEST(HostileFiles, FileCutShortWhileItIsRead) {
    TempDir dir;
    std::string content;
    for (int k = 0; k < 10000; ++k)
        content += "7\n";
    const std::string name = dir.file("shrinking.txt", content);

    // Cuts the file to nothing once the first value is on the screen, after the first read
    // has filled the stream buffer; gives up on a loader that shows more values than the file
    // ever held.
    struct CuttingDisplay : TranscriptDisplay {
        std::string name;
        bool cut = false;
        bool gaveUp = false;
        size_t lines = 0;
        std::vector<std::string> tail;
        explicit CuttingDisplay(const std::string& n)
            : TranscriptDisplay([this](std::string_view text) {
                  if (gaveUp) return;
                  for (const char c : text)
                      lines += c == '\n';
                  if (lines > 20000) {
                      gaveUp = true;
                      throw ProgramEnd{-2};
                  }
                  tail.emplace_back(text);
                  if (tail.size() > 8) tail.erase(tail.begin());
              }),
              name(n) {}
        void outputChanged(const Screen& screen) override {
            if (!cut && !screen.rowText(4).empty()) cut = ::truncate(name.c_str(), 0) == 0;
        }
    } display(name);
    ScriptedKeyboard keyboard({name, ""});
    resetConsole(&keyboard, &display);
    ReceiptList receipts;
    int status = -1;
    try {
        loadReceiptFile(receipts);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    display.finish(console().screen);
    resetConsole(nullptr, nullptr);
    ASSERT_TRUE(display.cut);
    ASSERT_FALSE(display.gaveUp) << "the loader went on reading past the end of the data";

    // What was read before the cut stays read: the values that the stream buffer held.
    std::string all;
    for (const std::string& t : display.tail)
        all += t;
    const size_t count = all.find("Amount of Data= ");
    ASSERT_NE(count, std::string::npos) << all;
    const size_t shown = std::stoul(all.substr(count + 16));
    EXPECT_GT(shown, 1u);
    EXPECT_LE(shown, 10000u);
    EXPECT_NE(all.find(valueLine(shown, 7) + "\nAmount of Data= "), std::string::npos) << all;
    EXPECT_EQ(status, shown > kMaxReceipts ? kExitBadInputData : -1);
    for (int32_t k = 1; k <= receipts.count; ++k)
        ASSERT_EQ(receipts.amounts[k], 7) << k;
}
