#include "report/report.h"

#include <string_view>

#include "console/console.h"
#include "console/number_field.h"
#include "search/rest.h"

namespace {

constexpr int kRuleLength = 77;

constexpr std::string_view kAmountField = " +########";
constexpr std::string_view kInputHeader = "Follows are input receipts value";
constexpr std::string_view kExcludedHeaderStart = "Follows are receipts over ";
constexpr std::string_view kExcludedHeaderEnd = " yen itself.";
constexpr std::string_view kChosenHeader =
    "Follows are minimum combination of receipts' values that is more than equal goal value.";
constexpr std::string_view kRestHeader = "Follows are the rest.";
constexpr std::string_view kSumOfReceipts = "Sum of receipts is  +######### .";
constexpr std::string_view kSumNeeds = "Sum needs  +######## yen to a goal value.";
constexpr std::string_view kSumIsJust = "Sum is just  +######### yen.";
constexpr std::string_view kSumOfRest = "Sum of the rest receipts is  +######### yen.";
constexpr std::string_view kTimeStart = "Calculation time start= ";
constexpr std::string_view kTimeEnd = " , end= ";
constexpr std::string_view kTimeClose = " .";

// Prints the amounts of the receipts whose state passes the test as one stream that the
// console wraps at column 80, then ends the row and closes the list with the rule. The header
// is printed by the caller because the excluded list builds its own from three prints.
template <typename Belongs>
void printAmountList(const ReceiptList& receipts, const ReceiptState& receiptState,
                     Belongs belongs) {
    for (int32_t i = 1; i <= receipts.count; ++i) {
        if (belongs(receiptState[i]))
            printUsing(kAmountField, {receipts.amounts[i]}, PrintEnding::None);
    }
    printText("", PrintEnding::Newline);
    printRule();
}

void printSumLines(const int64_t& workingGoal, const int64_t& chosenSum) {
    if (chosenSum > workingGoal) {
        printUsing(kSumOfReceipts, {chosenSum}, PrintEnding::Newline);
    } else if (chosenSum < workingGoal) {
        printUsing(kSumOfReceipts, {chosenSum}, PrintEnding::Newline);
        printUsing(kSumNeeds, {workingGoal - chosenSum}, PrintEnding::Newline);
    } else {
        printUsing(kSumIsJust, {chosenSum}, PrintEnding::Newline);
    }
}

}  // namespace

int64_t reportResult(ReceiptList& receipts, ReceiptState& receiptState, const int64_t& workingGoal,
                     const int64_t& chosenSum, const std::string& startTime,
                     const std::string& endTime) {
    clearScreen();

    printText(kInputHeader, PrintEnding::Newline);
    printAmountList(receipts, receiptState, [](int32_t) { return true; });

    printText(kExcludedHeaderStart, PrintEnding::None);
    printInt(workingGoal, PrintEnding::None);
    printText(kExcludedHeaderEnd, PrintEnding::Newline);
    printAmountList(receipts, receiptState, isExcluded);

    // A choice that falls short of the goal is no bundle: its receipts stay with the rest.
    const bool bundled = makesBundle(chosenSum, workingGoal);
    if (bundled) {
        printText(kChosenHeader, PrintEnding::Newline);
        printAmountList(receipts, receiptState, isChosen);
    }

    printText(kRestHeader, PrintEnding::Newline);
    printAmountList(receipts, receiptState, [bundled](int32_t state) {
        return isRest(state) || (!bundled && isChosen(state));
    });

    printSumLines(workingGoal, chosenSum);

    const int64_t restSum = compactToRest(receipts, receiptState, bundled);
    printUsing(kSumOfRest, {restSum}, PrintEnding::Newline);

    printText(kTimeStart, PrintEnding::None);
    printText(startTime, PrintEnding::None);
    printText(kTimeEnd, PrintEnding::None);
    printText(endTime, PrintEnding::None);
    printText(kTimeClose, PrintEnding::Newline);
    return restSum;
}

void printRule() {
    printText(std::string(kRuleLength, '-'), PrintEnding::Newline);
}
