#include "search/rest.h"

int64_t compactToRest(ReceiptList& receipts, ReceiptState& receiptState, bool bundled,
                      PositionArray* origins) {
    int32_t newCount = 0;
    int64_t restSum = 0;
    for (int32_t i = 1; i <= receipts.count; ++i) {
        if (!bundled || !isChosen(receiptState[i])) {
            ++newCount;
            restSum += receipts.amounts[i];
            receipts.amounts[newCount] = receipts.amounts[i];
            if (origins) (*origins)[newCount] = (*origins)[i];
        }
        receiptState[i] = 0;
    }
    receipts.count = newCount;
    return restSum;
}
