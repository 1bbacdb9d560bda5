#include "receipts/receipt_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_status.h"
#include "console/number_field.h"
#include "receipts/receipt_input.h"
#include "receipts/receipt_texts.h"

namespace {

constexpr std::string_view kFilePrompt = "Input a name of receipt file -->";
constexpr std::string_view kAmountOfData = "Amount of Data=";
constexpr std::string_view kNumberOfData = "No. of data  =";
constexpr std::string_view kOverLimit = "* Error: Data number is out of limit. Plese change until ";
constexpr std::string_view kOverLimitEnd = " . *";
constexpr int kCannotOpenRow = 2;
constexpr size_t kCannotOpenWidth = 79;  // one row, never wrapped

// Returns the line that says why the named file cannot be opened, cut to one row.
std::string cannotOpenLine(const std::string& name, int error) {
    std::string line = "Cannot open \"" + name + "\": " + std::strerror(error);
    if (line.size() > kCannotOpenWidth) line.resize(kCannotOpenWidth);
    return line;
}

// Returns the message as one row of the screen shows it: ASCII only, each other byte as '?',
// cut to one row.
std::string screenLine(std::string_view message) {
    std::string line;
    for (const char c : message.substr(0, kCannotOpenWidth)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        line += byte < 32 || byte >= 127 ? '?' : c;
    }
    return line;
}

// Shows why the file cannot be used and waits for Enter.
void showUnusable(const std::string& line) {
    locate(kCannotOpenRow, 1);
    printText(line, PrintEnding::Newline);
    printText(kHitEnter, PrintEnding::None);
    inputLine("", false);
}

// Asks for names until one reads as a table; returns its amounts.
std::vector<int32_t> askForTable(const ReadOptions& options) {
    while (true) {
        clearScreen();
        inputLine(kFilePrompt, true);
        const std::string name = readText();
        // The typed name is a file name: "-" is a file of that name here, not the input.
        const FileBytes file = readFileBytes(name == "-" ? "./-" : name, -1);
        if (file.error && file.error->openErrno != 0) {
            showUnusable(cannotOpenLine(name, file.error->openErrno));
            continue;
        }
        if (file.error) {
            showUnusable(screenLine(file.error->message));
            continue;
        }
        const ReceiptRead read = readReceipts(file.bytes, options);
        if (read.error) {
            showUnusable(screenLine(formatReadError(*read.error, name)));
            continue;
        }
        std::vector<int32_t> amounts;
        for (const Receipt& receipt : read.receipts)
            amounts.push_back(receipt.amount);
        return amounts;
    }
}

// Shows the two count lines, and the over-limit line when n is above kMaxReceipts, then waits
// for Enter; ends the program after the over-limit line.
void finishLoading(ReceiptList& receipts, int32_t n) {
    printText(kAmountOfData, PrintEnding::None);
    printInt(n, PrintEnding::Newline);
    printText(kNumberOfData, PrintEnding::None);
    printInt(n, PrintEnding::Newline);
    if (n > kMaxReceipts) {
        printText(kOverLimit, PrintEnding::None);
        printInt(kMaxReceipts, PrintEnding::None);
        printText(kOverLimitEnd, PrintEnding::Newline);
    }
    printText(kHitEnter, PrintEnding::None);
    inputLine("", false);
    readText();
    if (n > kMaxReceipts) {
        receipts.count = kMaxReceipts;
        endProgram(kExitBadInputData);
    }
    receipts.count = n;
}

void loadTableFile(ReceiptList& receipts, const ReadOptions& options) {
    const std::vector<int32_t> amounts = askForTable(options);
    locate(4, 1);
    int32_t n = 0;
    for (const int32_t value : amounts) {
        ++n;
        if (n <= kMaxReceipts) receipts.amounts[n] = value;
        printUsing(kReceiptLine, {n, value}, PrintEnding::Newline);
    }
    finishLoading(receipts, n);
}

}  // namespace

void loadReceiptFile(ReceiptList& receipts, const ReadOptions& options) {
    if (options.csvColumn) {
        loadTableFile(receipts, options);
        return;
    }
    // A name that cannot be opened is a typing error far more often than an empty list: say so
    // and ask again.
    int file = 0;
    while (true) {
        clearScreen();
        inputLine(kFilePrompt, true);
        const std::string name = readText();
        file = freeFileNumber();
        const int error = openInputFile(name, file);
        if (error == 0) break;
        locate(kCannotOpenRow, 1);
        printText(cannotOpenLine(name, error), PrintEnding::Newline);
        printText(kHitEnter, PrintEnding::None);
        inputLine("", false);
    }
    locate(4, 1);

    // Values beyond the capacity are read and shown with their running numbers, never stored.
    int32_t n = 0;
    do {
        ++n;
        selectFileInput(file);
        const int32_t value = readInt();
        if (n <= kMaxReceipts) receipts.amounts[n] = value;
        printUsing(kReceiptLine, {n, value}, PrintEnding::Newline);
    } while (!atEndOfFile(file));
    closeFile(file);
    finishLoading(receipts, n);
}
