// What became of each receipt in a calculation, and the candidates that take part in a search.
// A state of 1 or more is chosen, -kMaxReceipts to 0 is the rest, kExcludedMarker is kept out.
#pragma once

#include <array>
#include <cstdint>

#include "search/receipt_list.h"

// One below the most negative candidate state, so that a left-out candidate 1001 still belongs
// to the rest.
constexpr int32_t kExcludedMarker = -(kMaxReceipts + 1);

using ReceiptState = std::array<int32_t, kMaxReceipts + 1>;  // one state per receipt position
using PositionArray = std::array<int32_t, kMaxReceipts + 1>;

struct CandidateList {
    AmountArray amounts{};       // amount of candidate k at entry k
    PositionArray receiptPos{};  // receipt position of candidate k; its sign is the search's flag
    int32_t candidateCount = 0;
};

// Returns whether a state marks a chosen receipt.
inline bool isChosen(int32_t state) {
    return state >= 1;
}
// Returns whether a state marks a receipt of the rest (a candidate that was not chosen).
inline bool isRest(int32_t state) {
    return state <= 0 && state >= -kMaxReceipts;
}
// Returns whether a state marks a receipt kept out of the search.
inline bool isExcluded(int32_t state) {
    return state == kExcludedMarker;
}
