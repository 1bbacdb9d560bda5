// The amounts of a sum store, made from a plain list, for the tests of the ways of holding the
// subset sums.
#pragma once

#include <cstdint>
#include <vector>

#include "search/sum_store.h"

// Returns the store's amounts a[1..n] from amounts, with their suffix totals.
inline StoreAmounts amountsOf(const std::vector<int64_t>& amounts) {
    StoreAmounts s;
    s.n = static_cast<int32_t>(amounts.size());
    s.a.assign(s.n + 2, 0);
    for (int32_t j = 1; j <= s.n; ++j)
        s.a[j] = amounts[j - 1];
    s.sum();
    return s;
}
