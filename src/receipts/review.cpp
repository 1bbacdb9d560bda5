#include "receipts/review.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/number_field.h"
#include "console/prompts.h"
#include "receipts/receipt_texts.h"

namespace {

constexpr int kRowsPerColumn = 20;
constexpr int kColumnStride = 21;
constexpr int kFirstListRow = 4;
constexpr int kQuestionRow = 2;
constexpr int kQuestionColumn = 40;
constexpr int kNumberQuestionColumn = 45;

constexpr std::string_view kTitle = "<< Calclution of receipt (untill 80 sheets)>>";
constexpr std::string_view kCorrectQuestion = "Do you want to correct these? (Y..Yes/N..No)";
constexpr std::string_view kMenu = "1..Add / 2..Change / 3..Delete ?";
constexpr std::string_view kChangeQuestion = "Which Number do you correct?";
constexpr std::string_view kDeleteQuestion = "Which Number do you delete?";
constexpr std::string_view kNumberSeparator = " : ";

enum Choice { kAdd = 1, kChange = 2, kDelete = 3 };

// Returns the last page of a list of count entries; an empty list has the one page 0.
int32_t lastPage(int32_t count) {
    return count < 1 ? 0 : listPage(count);
}

// Clears the screen and draws the title and the entries of one page that the list holds.
void drawPage(const ReceiptList& receipts, int32_t page) {
    clearScreen();
    printText(kTitle, PrintEnding::Newline);
    const int32_t first = page * kEntriesPerPage + 1;
    const int32_t last = std::min(receipts.count, first + kEntriesPerPage - 1);
    for (int32_t k = first; k <= last; ++k) {
        const ScreenPlace place = pagePosition(k);
        locate(place.row, place.column);
        printUsing(kReceiptLine, {k, receipts.amounts[k]}, PrintEnding::None);
    }
}

// Draws every page but the last one with a pause behind it, then the last page, under which
// the question is asked.
void drawList(const ReceiptList& receipts) {
    const int32_t last = lastPage(receipts.count);
    for (int32_t page = 0; page < last; ++page) {
        drawPage(receipts, page);
        locate(kQuestionRow, kQuestionColumn);
        printText(kHitEnter, PrintEnding::None);
        inputLine("", false);
    }
    drawPage(receipts, last);
}

// Returns the menu choice, asked until it is one the list allows: Add only below capacity.
int askChoice(const ReceiptList& receipts) {
    while (true) {
        locate(kQuestionRow, kQuestionColumn);
        inputLine(kMenu, false);
        const int32_t choice = readInt();
        if (choice == kAdd && receipts.count < kMaxReceipts) return choice;
        if (choice == kChange || choice == kDelete) return choice;
    }
}

// Returns a receipt number from 1 to count, asked at row 2, column 45 until it is one. The
// Change question is printed before an empty prompt; the Delete question is the prompt itself,
// so that the question-mark suffix follows it.
int32_t askNumber(const ReceiptList& receipts, std::string_view question, bool withQuestionMark) {
    while (true) {
        locate(kQuestionRow, kNumberQuestionColumn);
        if (!withQuestionMark) printText(question, PrintEnding::None);
        inputLine(withQuestionMark ? question : std::string_view(), withQuestionMark);
        const int32_t k = readInt();
        clearLineFrom(kQuestionRow, kNumberQuestionColumn);
        if (k >= 1 && k <= receipts.count) return k;
    }
}

// Draws the page of entry k unless it is the page on the screen.
void showPageOf(const ReceiptList& receipts, int32_t k, int32_t shownPage) {
    if (listPage(k) != shownPage) drawPage(receipts, listPage(k));
}

// Asks for the amount of entry k behind its number, at its place on its page.
void askAmountAt(ReceiptList& receipts, int32_t k) {
    const ScreenPlace place = pagePosition(k);
    clearLineFrom(place.row, place.column);
    printInt(k, PrintEnding::None);
    printText(kNumberSeparator, PrintEnding::None);
    inputLine("", false);
    receipts.amounts[k] = readInt();
}

}  // namespace

ScreenPlace listPosition(int32_t k) {
    return {kFirstListRow + (k - 1) % kRowsPerColumn,
            1 + kColumnStride * ((k - 1) / kRowsPerColumn)};
}

int32_t listPage(int32_t k) {
    return (k - 1) / kEntriesPerPage;
}

ScreenPlace pagePosition(int32_t k) {
    return listPosition((k - 1) % kEntriesPerPage + 1);
}

void reviewReceipts(ReceiptList& receipts) {
    while (true) {
        drawList(receipts);
        if (askYesNo(kCorrectQuestion, kQuestionRow, kQuestionColumn) != 1) return;
        editReceipt(receipts);
    }
}

void editReceipt(ReceiptList& receipts) {
    // The question about the list always stands under its last page.
    const int32_t shownPage = lastPage(receipts.count);
    const int choice = askChoice(receipts);
    if (choice == kAdd) {
        // The page is drawn before count grows: the new place may hold an amount left behind
        // by an earlier delete or report, which is not an entry yet.
        const int32_t k = receipts.count + 1;
        showPageOf(receipts, k, shownPage);
        receipts.count = k;
        askAmountAt(receipts, k);
        return;
    }
    // No number can be valid in an empty list.
    if (receipts.count == 0) return;
    if (choice == kChange) {
        const int32_t k = askNumber(receipts, kChangeQuestion, false);
        showPageOf(receipts, k, shownPage);
        askAmountAt(receipts, k);
        return;
    }
    const int32_t k = askNumber(receipts, kDeleteQuestion, true);
    for (int32_t i = k; i < receipts.count; ++i)
        receipts.amounts[i] = receipts.amounts[i + 1];
    receipts.amounts[receipts.count] = 0;
    --receipts.count;
}
