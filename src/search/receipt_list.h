// The receipt list that the whole run works on, and the fixed-size arrays of the calculation.
// Every array is numbered from 1 and holds kMaxReceipts entries; entry 0 is never used.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kMaxReceipts = 1001;

using AmountArray = std::array<int32_t, kMaxReceipts + 1>;

struct ReceiptList {
    AmountArray amounts{};  // receipt amounts at positions 1 to count
    int32_t count = 0;      // never above kMaxReceipts
};
