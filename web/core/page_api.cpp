// The page's door to the program: the C functions that the page's Worker calls. A bundling is a
// command line run as the executable runs it (parseCommandLine, then runCommand with the same
// reader, bundler and writers), on the file's bytes placed in the module's memory file system,
// so the page answers with the command line's own bytes. The table shown before bundling is the
// receipt reader's own decoding and split of the file.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/bundlers.h"
#include "main/command_line.h"
#include "main/command_runner.h"
#include "main/progress_line.h"
#include "receipts/receipt_reader.h"

namespace {

// Where a run's file and streams live in the module's memory file system.
constexpr const char* kInputFolder = "/page";
constexpr const char* kOutputPath = "/page-output";
constexpr const char* kErrorPath = "/page-error";
// Headers that name the amount column outright, in lower case.
constexpr std::string_view kAmountHeaders[] = {"amount", "金額", "total", "price", "sum"};

// What the last call left for the page to fetch.
struct PageState {
    int status = 0;      // the exit status of the last run
    std::string output;  // what the last run wrote on standard output, or the last table
    std::string error;   // what it wrote on standard error
};
PageState state;

// Returns the arguments of a run, given as texts each ended by a NUL byte.
std::vector<std::string> splitArguments(const char* packed, size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (packed[i] != '\0') {
            current += packed[i];
            continue;
        }
        arguments.push_back(current);
        current.clear();
    }
    return arguments;
}

// Returns false when the whole text cannot be written to a new file at the path.
bool writeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool written = writeWhole(fd, bytes) == 0;
    return ::close(fd) == 0 && written;
}

std::string readFile(const char* path) {
    std::string text;
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return text;
    char block[1 << 16];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<size_t>(got));
    ::close(fd);
    return text;
}

// Hands the progress line's current text to the page: the Worker posts it on.
void showProgress(const std::string& text) {
    EM_ASM(
        {
            if (Module.onProgress) Module.onProgress(UTF8ToString($0));
        },
        text.c_str());
}

// The progress line's clock on the page. Each reading of the system's clock is a call out of
// the module into the browser, and the searches ask the line for the time at nearly every step,
// microseconds apart; so the clock is read on every stride-th call only, and the calls between
// get the reading before. The stride doubles, up to kMaxStride, while readings come less than
// kReadInterval apart, and drops back to 1 when one comes more than twice that late: the time
// told is never older than one stride of calls.
class SampledClock {
  public:
    using Clock = ProgressLine::Clock;
    static constexpr Clock::duration kReadInterval = std::chrono::milliseconds(1);
    static constexpr int32_t kMaxStride = 64;

    // Returns the time now, or the last reading when this call is not a stride-th one.
    Clock::time_point now() {
        if (++calls_ < stride_) return last_;
        calls_ = 0;
        const Clock::time_point at = Clock::now();
        const Clock::duration gap = at - last_;
        if (gap < kReadInterval) stride_ = std::min(2 * stride_, kMaxStride);
        else if (gap > 2 * kReadInterval) stride_ = 1;
        last_ = at;
        return at;
    }

  private:
    int32_t stride_ = 1;      // the clock is read on every stride-th call
    int32_t calls_ = 0;       // calls since the last reading
    Clock::time_point last_;  // the last reading
};

// The command line's bundler, with its progress line drawn on the page instead of a terminal.
BundlingResult bundleWithProgress(const std::vector<int32_t>& amounts, int32_t goal,
                                  GoalAnswers answers, Strategy strategy) {
    ProgressLine* line = nullptr;
    SampledClock clock;
    ProgressLine progress([&](std::string_view) { showProgress(line->text()); },
                          [&] { return clock.now(); });
    line = &progress;
    BundlingResult result = bundleWithStrategy(amounts, goal, answers, strategy, &progress);
    showProgress("");
    return result;
}

// Returns the text as a JSON string literal.
std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The column that bundling would read, and the header row that the reader finds for it.
struct AmountColumn {
    size_t column = 0;      // counted from 1; 0 when no column holds only amounts
    int64_t headerLine = 0;  // the header's file line; 0 when the column's reading has none
};

// Returns the file line of the row that holds the header's names, or 0 when there is none.
int64_t headerLine(const CsvRows& table, const std::vector<std::string>& header) {
    if (header.empty()) return 0;
    for (const CsvRow& row : table.rows)
        if (row.fields == header) return row.line;
    return 0;
}

// Returns the column that bundling would read: of the columns whose every field the reader takes
// as an amount, one whose header names an amount, else the last; with the header of its reading,
// which for a statement with lines before its table is the table's own header row.
AmountColumn amountColumn(std::string_view data, const CsvRows& table) {
    size_t width = 0;
    for (const CsvRow& row : table.rows)
        width = std::max(width, row.fields.size());
    AmountColumn last;
    for (size_t column = 1; column <= width; ++column) {
        ReadOptions options;
        options.csvColumn = std::to_string(column);
        options.separator = table.separator;
        const ReceiptRead read = readReceipts(data, options);
        if (read.error || read.receipts.empty()) continue;
        const std::vector<std::string>& header = read.table->header;
        last = {column, headerLine(table, header)};
        if (column > header.size()) continue;
        for (const std::string_view name : kAmountHeaders)
            if (lowerAscii(header[column - 1]).find(name) != std::string::npos) return last;
    }
    return last;
}

std::string tableJson(const CsvRows& table, const AmountColumn& amount, bool cp932,
                      std::string_view name) {
    std::string json = "{\"amountColumn\":" + std::to_string(amount.column) +
                       ",\"headerLine\":" + std::to_string(amount.headerLine) +
                       ",\"cp932\":" + (cp932 ? "true" : "false");
    if (table.error) json += ",\"error\":" + jsonString(formatReadError(*table.error, name));
    json += ",\"rows\":[";
    for (size_t r = 0; r < table.rows.size(); ++r) {
        json += r == 0 ? "" : ",";
        json += "{\"line\":" + std::to_string(table.rows[r].line) + ",\"fields\":[";
        for (size_t f = 0; f < table.rows[r].fields.size(); ++f)
            json += (f == 0 ? "" : ",") + jsonString(table.rows[r].fields[f]);
        json += "]}";
    }
    return json + "]}";
}

}  // namespace

extern "C" {

// Runs the command line with the arguments (NUL-ended texts, the last of them the file's name)
// on the file's bytes; returns its exit status. rbOutput and rbError then return what it wrote.
EMSCRIPTEN_KEEPALIVE int rbRun(const char* packedArguments, size_t argumentsSize, const char* name,
                               const char* data, size_t size) {
    state = PageState{};
    ::mkdir(kInputFolder, 0700);
    const std::string path = std::string(kInputFolder) + "/" + name;
    if (::chdir(kInputFolder) != 0 || !writeFile(path, std::string_view(data, size))) {
        state.status = 3;
        state.error = std::string(kProgramName) + ": the page cannot hold the file\n";
        return state.status;
    }
    const ParsedCommandLine parsed =
        parseCommandLine(splitArguments(packedArguments, argumentsSize));
    const CommandStreams streams{::open("/dev/null", O_RDONLY),
                                 ::open(kOutputPath, O_RDWR | O_CREAT | O_TRUNC, 0600),
                                 ::open(kErrorPath, O_RDWR | O_CREAT | O_TRUNC, 0600)};
    if (const UsageError* usage = std::get_if<UsageError>(&parsed))
        state.status = reportUsageError(*usage, streams);
    else
        state.status = runCommand(std::get<CommandLine>(parsed), bundleWithProgress, "", streams);
    for (const int fd : {streams.input, streams.output, streams.error})
        ::close(fd);
    ::unlink(path.c_str());
    state.output = readFile(kOutputPath);
    state.error = readFile(kErrorPath);
    return state.status;
}

// Decodes and splits the bytes as the receipt reader does; rbOutput then returns the table as JSON:
// {"amountColumn": N, "headerLine": H, "error": "...", "rows": [{"line": L, "fields": [...]}, ...]},
// where H is the line of the header row that column N is read with (0: none, or no column found),
// and "cp932": true when the file is read as CP932, whose byte for `\` is the yen sign.
EMSCRIPTEN_KEEPALIVE void rbTable(const char* name, const char* data, size_t size) {
    state = PageState{};
    const std::string_view bytes(data, size);
    CsvRows table = readTableRows(bytes, ReadOptions{});
    AmountColumn amount = amountColumn(bytes, table);
    // The split's guess of the separator looks at one row; cells copied from a spreadsheet
    // ("Shop, Inc." between tabs) can mislead it where bundling, which reads a column, is not.
    for (const char separator : kSeparators) {
        if (amount.column != 0 || separator == table.separator) continue;
        ReadOptions forced;
        forced.separator = separator;
        CsvRows other = readTableRows(bytes, forced);
        const AmountColumn found = amountColumn(bytes, other);
        if (found.column == 0) continue;
        table = std::move(other);
        amount = found;
    }
    state.output = tableJson(table, amount, detectEncoding(bytes) == TextEncoding::Cp932, name);
}

// Returns what the last run wrote on standard output, or the last table.
EMSCRIPTEN_KEEPALIVE const char* rbOutput() {
    return state.output.data();
}
// Returns the bytes that rbOutput holds.
EMSCRIPTEN_KEEPALIVE size_t rbOutputSize() {
    return state.output.size();
}
// Returns what the last run wrote on standard error.
EMSCRIPTEN_KEEPALIVE const char* rbError() {
    return state.error.c_str();
}
}
