/*
 * Checks what the dialogue's loader stores, shows and ends with, for plain files and for a table
 * column. Each test writes its content to a temporary file, plays the file name and Enter as typed
 * lines, and compares the amounts, end status and screen or transcript with expected values.
 * Amounts are read from index 1 up to count. The console is shared state: it points at a local
 * keyboard during a run, so it has to be reset before that object goes out of scope.
 */
#include "receipts/receipt_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_status.h"
#include "console/line_input.h"
#include "dialogue.h"
#include "receipts/loader_run.h"

namespace {

struct LoadResult {
    ReceiptList receipts;
    int endStatus = -1;  // status of a ProgramEnd, or -1 when the loader returned
    std::string transcript;
};

LoadResult load(const std::string& content) {
    TempFile file(content);
    LoadResult result;
    // The lambda copies each piece, as a string_view need not outlive the call. The text is
    // complete on return, because runLoaderOn finishes the display before it resets the console.
    const LoaderRun run =
        runLoader(file.name(), [&](std::string_view t) { result.transcript.append(t); });
    result.receipts = run.receipts;
    result.endStatus = run.endStatus;
    return result;
}

// numbers(1, 3) gives "1\n2\n3\n". Starting at 1 makes each value equal to its index in amounts,
// so a lost or shifted value shows at the end of the list.
std::string numbers(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

}  // namespace

TEST(ReceiptFile, LoadingScreen) {
    TempFile file("30,50,70,40\n");
    ScriptedKeyboard keyboard({file.name(), ""});
    resetConsole(&keyboard, nullptr);
    ReceiptList receipts;
    loadReceiptFile(receipts);
    const Screen& s = console().screen;
    EXPECT_EQ(s.rowText(1), "Input a name of receipt file -->? " + file.name());
    EXPECT_EQ(s.rowText(2), "");
    EXPECT_EQ(s.rowText(3), "");
    EXPECT_EQ(s.rowText(4), "  1 :        30");
    EXPECT_EQ(s.rowText(7), "  4 :        40");
    EXPECT_EQ(s.rowText(8), "Amount of Data= 4");
    EXPECT_EQ(s.rowText(9), "No. of data  = 4");
    EXPECT_EQ(s.rowText(10), "Hit Enter key");
    EXPECT_EQ(receipts.count, 4);
    EXPECT_EQ(receipts.amounts[1], 30);
    EXPECT_EQ(receipts.amounts[4], 40);
    resetConsole(nullptr, nullptr);
}

TEST(ReceiptFile, FileFormat) {
    using V = std::vector<int32_t>;
    struct Case {
        const char* name;
        std::string content;
        V expect;
    };
    // A final newline adds no value, but an empty line after it adds a 0, and an empty file counts
    // as one 0. In "500 ,300" the blank already ends 500, so the comma ends an empty field, read
    // as 0. A quoted field stays whole, but its number stops at the blank: "1 000" gives 1.
    const Case cases[] = {
        {"empty file", "", {0}},
        {"three lines", "500\n300\n200\n", {500, 300, 200}},
        {"empty line at the end", "500\n300\n200\n\n", {500, 300, 200, 0}},
        {"comma and blank", "500, 300", {500, 300}},
        {"blank before comma", "500 ,300", {500, 0, 300}},
        {"quoted field", "\"1 000\",5", {1, 5}},
    };
    for (const Case& c : cases) {
        const LoadResult r = load(c.content);
        ASSERT_EQ(r.endStatus, -1) << c.name;
        EXPECT_EQ(
            V(r.receipts.amounts.begin() + 1, r.receipts.amounts.begin() + 1 + r.receipts.count),
            c.expect)
            << c.name;
    }
}

TEST(ReceiptFile, ExactlyTheLimitLoads) {
    const LoadResult r = load(numbers(1, 1001));
    EXPECT_EQ(r.endStatus, -1);
    EXPECT_EQ(r.receipts.count, 1001);
    EXPECT_EQ(r.receipts.amounts[1001], 1001);
    EXPECT_EQ(r.transcript.find("out of limit"), std::string::npos);
    EXPECT_NE(r.transcript.find("1001 :      1001\nAmount of Data= 1001\nNo. of data  = 1001\n"
                                "Hit Enter key\n"),
              std::string::npos);
}

TEST(ReceiptFile, OverTheLimitShowsEveryValueAndEnds) {
    const LoadResult r = load(numbers(1, 1002));
    EXPECT_EQ(r.endStatus, kExitBadInputData);
    // The 1002nd value is shown and counted on the screen, but not stored. The list is filled by
    // reference, so it survives the ProgramEnd that runLoaderOn catches.
    EXPECT_EQ(r.receipts.count, kMaxReceipts);
    EXPECT_NE(
        r.transcript.find("1002 :      1002\nAmount of Data= 1002\nNo. of data  = 1002\n"
                          "* Error: Data number is out of limit. Plese change until  1001 . *\n"
                          "Hit Enter key\n"),
        std::string::npos);
}

// With a column, each name typed is read as a table, and its amounts are shown and stored as a
// plain file's are; a table that cannot be read is shown on row 2, and the name asked again.
TEST(ReceiptFile, TableColumnInTheDialogue) {
    // The literals are split after the byte escapes because a hex escape takes in every hex digit
    // that follows: "\xBFda" would swallow the "da" of "date".
    TempFile good("\xEF\xBB\xBF" "date,shop,amount\r\n1,a,\"1,200\"\r\n2,b,\xC2\xA5" "300\r\n",
                  "export.csv");
    TempFile wrong("date,\xE5\xBA\x97,price\n1,a,5\n", "wrong.csv");
    ReadOptions options;
    options.csvColumn = "amount";
    std::string transcript;
    // The Enter after the wrong name is used up before the second name is read; the last one
    // answers "Hit Enter key".
    const LoaderRun run =
        runLoaderOn({wrong.name(), "", good.name(), ""},
                    [&](std::string_view t) { transcript.append(t); }, {}, options);
    EXPECT_EQ(run.endStatus, -1);
    ASSERT_EQ(run.receipts.count, 2);
    EXPECT_EQ(run.receipts.amounts[1], 1200);
    EXPECT_EQ(run.receipts.amounts[2], 300);
    // Row 2 holds one screen row, in ASCII: each byte of the name 店 shows as '?'.
    const size_t rowTwo = transcript.find('\n') + 1;
    const std::string reason = transcript.substr(rowTwo, transcript.find('\n', rowTwo) - rowTwo);
    const std::string full =
        wrong.name() + ":1: no column 'amount' in the header ('date', '" + std::string(3, '?') +
        "', 'price')";
    // The row is cut to 79 columns, and the transcript drops the blanks at its end.
    std::string shown = full.substr(0, 79);
    // The length of the temporary name decides where the cut falls, so the 79th column may be a
    // blank that the transcript lacks.
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(reason, shown);
    EXPECT_NE(transcript.find("  1 :      1200\n  2 :       300\nAmount of Data= 2\n"
                              "No. of data  = 2\nHit Enter key"),
              std::string::npos)
        << transcript;
}
