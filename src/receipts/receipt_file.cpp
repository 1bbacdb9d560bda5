#include "receipts/receipt_file.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/exit_status.h"
#include "console/number_field.h"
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

}  // namespace

void loadReceiptFile(ReceiptList& receipts) {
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
