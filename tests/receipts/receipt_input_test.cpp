/*
 * Checks the command line's reader, which returns either amounts or one error with a kind and a
 * message. Plain files that hold only amounts are compared with the dialogue loader's own result;
 * other input is checked against exact messages, with the line and place of the fault. The same
 * reader is then run on CSV columns, on a pipe standing in for standard input, and on file names
 * that the dialogue treats as devices. A refused input must leave the amounts empty, even when
 * good values come before the fault.
 */
#include "receipts/receipt_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "receipts/loader_run.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed at the end.
struct TempDir : TestFolder {
    TempDir() : TestFolder("receipt-input") {}
};

ReadOptions plain() {
    return ReadOptions{};
}

// With nullopt no column is set and the file is read as plain amounts, so one table of cases can
// mix both forms.
ReadOptions table(const std::optional<std::string>& column) {
    ReadOptions options;
    options.csvColumn = column;
    return options;
}

// Gives the loader's amounts from index 1 on, in the form readReceiptInput returns them. The end
// status is dropped here, so callers pass only files within the limit.
std::vector<int32_t> loaderAmounts(const std::string& path) {
    const LoaderRun run = runLoader(path, [](std::string_view) {});
    return std::vector<int32_t>(run.receipts.amounts.begin() + 1,
                                run.receipts.amounts.begin() + 1 + run.receipts.count);
}

std::string values(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += std::to_string(k) + "\n";
    return text;
}

// The command line must find in a file exactly the receipts that the dialogue's loader finds.
TEST(ReceiptInput, PlainFilesGiveTheLoadersReceipts) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // No expected amounts are written out, since the loader's result is the measure. An unquoted
    // comma separates values even where a thousands separator was meant: "1,200" is 1 and 200. The
    // last case sits exactly on the limit, which both must accept.
    const Case cases[] = {
        {"typical", "30,50,70,40\n"},
        {"empty file", ""},
        {"trailing empty line", "500\n300\n200\n\n"},
        {"comma and blank", "1, 2 ,3"},
        {"two commas", "1,,2"},
        {"CR only", "1\r2\r3\r"},
        {"CR LF and an empty line", "1\r\n2\r\n\r\n"},
        {"quotes", "\"12\",\"3\"\n"},
        {"signs", "-35 +7 -0\n"},
        {"thousands separator", "1,200\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" "5 6\n"},
        {"two blanks at the end", "10  "},
        {"exactly 1001 values", values(1001)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("receipts.txt", c.bytes);
        // The descriptor matters only for the name "-"; -1 makes a read from it fail if a named
        // file were ever taken for standard input.
        const ReceiptInput input = readReceiptInput(path, plain(), -1);
        // The message is evaluated only when the assertion fails, which is when error holds a
        // value.
        ASSERT_FALSE(input.error.has_value()) << input.error->message;
        EXPECT_EQ(input.amounts, loaderAmounts(path));
    }
}

// Without --csv a file must hold amounts only: what the loader would read as 0 or cut short is
// refused with its place, and a hint where the file is plainly something else.
TEST(ReceiptInput, PlainFilesRefuseWhatIsNotAnAmount) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // after the file name
    };
    const Case cases[] = {
        {"a word", "100\n  abc 200\n",
         ":2:3: 'abc' is not an amount (for a table with a header, use --csv COLUMN)"},
        {"a date", "2024/12/01,1200\n",
         ":1:1: '2024/12/01' is not an amount (for a table with a header, use --csv COLUMN)"},
        {"a fraction", "100 12.5\n",
         ":1:5: '12.5' is not an amount (for a table with a header, use --csv COLUMN)"},
        {"a table with a header", "date,amount\r\n1,2\r\n",
         ":1:1: 'date' is not an amount (for a table with a header, use --csv COLUMN)"},
        {"a field longer than a token", "123456789012345\n",
         ":1:1: '12345678901' lies outside the 32-bit range"},
        {"binary data has no hint", std::string("\x01\x02\x00x", 4), ":1:1: '?" "??x' is not an amount"},
        {"CP932 text", "\x93\xFA\x95\x74,1\n",
         ":1:1: '?" "??t' is not an amount (for a table with a header, use --csv COLUMN)"},
        {"bytes that are not text", "\x80\x01", ":1:1: '?" "?' is not an amount"},
        {"a UTF-16 export", std::string("\xFF\xFE" "1\0", 4),
         ":1:1: '?" "?1?' is not an amount (for a table with a header, use --csv COLUMN)"},
        {"an .xlsx workbook", std::string("PK\x03\x04\x14\x00\x06\x00", 8),
         ":1:1: a workbook, not a text file of amounts; save it as CSV and use --csv"},
        {"an .xls workbook", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00",
         ":1:1: a workbook, not a text file of amounts; save it as CSV and use --csv"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("receipts.txt", c.bytes);
        const ReceiptInput input = readReceiptInput(path, plain(), -1);
        ASSERT_TRUE(input.error.has_value());
        EXPECT_EQ(input.error->kind, ReceiptInputError::Kind::Data);
        EXPECT_EQ(input.error->message, path + c.message);
        // In the fraction case 100 has already been read when 12.5 fails, yet it is not handed
        // back.
        EXPECT_TRUE(input.amounts.empty());
    }
}

TEST(ReceiptInput, ErrorsNameTheFileAndTheReason) {
    TempDir dir;
    const std::string over = dir.file("over.txt", values(1002));
    // The quoted comma belongs to the shop name, so 1200 is still the third field and row 2 is
    // valid; the first fault is abc in row 3.
    const std::string csv = dir.file("export.csv",
                                     "date,shop,amount\n2026-12-01,\"Shop, Inc.\",1200\n"
                                     "2026-12-02,Corner,abc\n");
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> column;
        ReceiptInputError::Kind kind;
        std::string message;
    };
    // Kind::File means that the input could not be read at all, Kind::Data that its content was
    // refused. On Linux a directory can be opened for reading, so a successful open is not enough
    // to rule it out. In a CSV message the second number is the field, not the character: abc is
    // field 3, though it starts at character 19.
    const Case cases[] = {
        {"missing file", (dir.path / "missing.txt").string(), std::nullopt,
         ReceiptInputError::Kind::File,
         "cannot open '" + (dir.path / "missing.txt").string() + "': No such file or directory"},
        {"missing CSV file", (dir.path / "missing.csv").string(), "amount",
         ReceiptInputError::Kind::File,
         "cannot open '" + (dir.path / "missing.csv").string() + "': No such file or directory"},
        {"a directory", dir.path.string(), std::nullopt, ReceiptInputError::Kind::File,
         "cannot open '" + dir.path.string() + "': Is a directory"},
        {"more than 1001 values", over, std::nullopt, ReceiptInputError::Kind::Data,
         over + ": more than 1001 receipts"},
        {"a CSV field that is not an amount", csv, "amount", ReceiptInputError::Kind::Data,
         csv + ":3:3: 'abc' is not an amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceiptInput input = readReceiptInput(c.file, table(c.column), -1);
        ASSERT_TRUE(input.error.has_value());
        EXPECT_EQ(input.error->kind, c.kind);
        EXPECT_EQ(input.error->message, c.message);
        EXPECT_TRUE(input.amounts.empty());
    }
}

TEST(ReceiptInput, CsvOverTheLimitIsRefused) {
    TempDir dir;
    // The limit counts amounts, not lines: this file has 1003 lines with its header, and the one
    // that fits has 1002.
    const std::string path = dir.file("big.csv", "amount\n" + values(1002));
    const ReceiptInput input = readReceiptInput(path, table("amount"), -1);
    ASSERT_TRUE(input.error.has_value());
    EXPECT_EQ(input.error->kind, ReceiptInputError::Kind::Data);
    EXPECT_EQ(input.error->message, path + ": more than 1001 receipts");
    const std::string fits = dir.file("fits.csv", "amount\n" + values(1001));
    EXPECT_EQ(readReceiptInput(fits, table("amount"), -1).amounts.size(), 1001u);
}

TEST(ReceiptInput, DashReadsTheStandardInputDescriptor) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> column;
        std::vector<int32_t> amounts;
    };
    const Case cases[] = {
        {"plain", "30,50,70,40\n", std::nullopt, {30, 50, 70, 40}},
        {"plain with an empty line at the end", "30\n\n", std::nullopt, {30, 0}},
        {"empty", "", std::nullopt, {0}},
        {"CSV", "amount\n\"1,200\"\n-500\n", "amount", {1200, -500}},
        // Bytes that a text-mode stream would change: the end at Ctrl-Z, CR LF made LF.
        {"CSV with CR LF and a Ctrl-Z byte in another column",
         "shop,amount\r\nA\x1a"
         "B,\"1,200\"\r\nC,700\r\n",
         "amount",
         {1200, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        // The bytes are written before anything reads them, which works because they fit in the
        // pipe's buffer; larger content would block here. The write end must be closed before the
        // read, or the reader would wait for an end of file that never comes.
        ASSERT_EQ(openTestPipe(fds), 0);
        ASSERT_EQ(::write(fds[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        ::close(fds[1]);
        const ReceiptInput input = readReceiptInput("-", table(c.column), fds[0]);
        // The descriptor stays the caller's: had the reader closed it, this close would fail.
        EXPECT_EQ(::close(fds[0]), 0) << "the reader closed the descriptor it was given";
        ASSERT_FALSE(input.error.has_value()) << input.error->message;
        EXPECT_EQ(input.amounts, c.amounts);
    }
    // A Ctrl-Z byte arrives as a byte: the field that holds it is no amount.
    const struct {
        // In the second case the Ctrl-Z byte stays part of the field and shows as '?', so 100 is
        // not accepted on its own.
        std::string bytes;
        std::optional<std::string> column;
        std::string message;
    } refused[] = {
        {"amount\nabc\n", "amount", "standard input:2:1: 'abc' is not an amount"},
        {"100\x1a,200\n", std::nullopt, "standard input:1:1: '100?' is not an amount"},
    };
    for (const auto& c : refused) {
        int fds[2];
        ASSERT_EQ(openTestPipe(fds), 0);
        ASSERT_EQ(::write(fds[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        ::close(fds[1]);
        const ReceiptInput input = readReceiptInput("-", table(c.column), fds[0]);
        ::close(fds[0]);
        ASSERT_TRUE(input.error.has_value());
        EXPECT_EQ(input.error->message, c.message);
    }
}

// The dialogue's device names mean the keyboard there; on the command line they are files.
TEST(ReceiptInput, DeviceNamesAreFiles) {
    TempDir dir;
    dir.file("CONS:", "7 8\n");
    // The current folder belongs to the whole process. It is restored before the first assertion,
    // because a failed ASSERT returns at once and would leave later tests in a folder that is
    // about to be removed.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path);
    // A relative name is needed here, as a path with a folder in front would not look like a
    // device name.
    const ReceiptInput cons = readReceiptInput("CONS:", plain(), -1);
    const ReceiptInput err = readReceiptInput("err:", plain(), -1);
    fs::current_path(before);
    ASSERT_FALSE(cons.error.has_value()) << cons.error->message;
    EXPECT_EQ(cons.amounts, (std::vector<int32_t>{7, 8}));
    ASSERT_TRUE(err.error.has_value());
    EXPECT_EQ(err.error->message, "cannot open 'err:': No such file or directory");
}

}  // namespace
