// What a calculation leaves: whether its choice is a bundle, and the list reduced to the
// receipts that no bundle took, in their order.
#pragma once

#include <cstdint>

#include "search/receipt_state.h"

// Returns whether a choice of this sum is a bundle for the goal; one that falls short is not,
// and its receipts stay with the rest.
inline bool makesBundle(int64_t chosenSum, int64_t workingGoal) {
    return chosenSum >= workingGoal;
}

// Keeps the rest and the excluded receipts in their order, drops the chosen ones when they make
// a bundle, and sets every old state to 0; returns the total kept. When origins is given, its
// entries move with the receipts they belong to. Positions behind the new count keep what they
// held.
int64_t compactToRest(ReceiptList& receipts, ReceiptState& receiptState, bool bundled,
                      PositionArray* origins = nullptr);
