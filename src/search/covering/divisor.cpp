/*
 * Folds all values into one divisor by repeated gcd, then scales values and goal by it.
 */
#include "search/covering/divisor.h"

#include <numeric>

namespace covering {

int64_t commonDivisor(const Items& items) {
    int64_t divisor = 0;
    for (const int64_t v : items.value)
        divisor = std::gcd(divisor, v);
    // No values, or only zeros, leave 0, which must not become a divisor.
    return divisor > 0 ? divisor : 1;
}

Items dividedByCommonDivisor(const Items& items) {
    const int64_t divisor = commonDivisor(items);
    Items divided;
    divided.index = items.index;
    // Rounded up: goal 1005 with divisor 10 becomes 101, as 100 would accept a sum of 1000.
    divided.goal = ceilDiv(items.goal, divisor);
    divided.value.reserve(items.value.size());
    for (const int64_t v : items.value)
        divided.value.push_back(v / divisor);
    return divided;
}

}  // namespace covering
