// The random receipt lists of the most-bundles benchmark, per family, with their fixed seeds:
// shared by bin_covering_bench and the MIP peer's comparison, so both see the same lists.
// A family's lists come from one generator seeded by the family's place in the table; list k
// is the k-th drawn from it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace bench {

using Draw = std::function<int32_t(std::mt19937_64&)>;

struct Family {
    std::string name;
    int32_t n;  // receipts drawn
    int32_t goal;
    Draw draw;  // one receipt's amount
    bool isLong;
};

// The seed of the first family; each next family takes the next one.
constexpr uint32_t kFirstFamilySeed = 1301;

// Returns amounts uniform in low..high.
inline Draw uniform(int32_t low, int32_t high) {
    return [=](std::mt19937_64& random) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
}

// Returns the amounts of a shop's receipts: lognormal around the median, clipped to low..high.
inline Draw lognormal(double median, double sigma, int32_t low, int32_t high) {
    return [=](std::mt19937_64& random) {
        std::lognormal_distribution<double> shape(std::log(median), sigma);
        const double v = std::round(shape(random));
        return static_cast<int32_t>(std::clamp(v, static_cast<double>(low),
                                               static_cast<double>(high)));
    };
}

// Returns multiples of step from low to high.
inline Draw multiples(int32_t step, int32_t low, int32_t high) {
    return [=](std::mt19937_64& random) {
        return step * std::uniform_int_distribution<int32_t>(low / step, high / step)(random);
    };
}

// Returns the families in the order that fixes their seeds.
inline std::vector<Family> families() {
    return {
        {"60 of 100..9999, goal 10000", 60, 10000, uniform(100, 9999), false},
        {"300 of 100..30000, goal 10000", 300, 10000, uniform(100, 30000), false},
        {"200 of 1..1000003, goal 1000003", 200, 1000003, uniform(1, 1000003), false},
        {"200 of (G/4,G/2), goal 10000", 200, 10000, uniform(2501, 4999), false},
        {"200 of (G/3,G/2), goal 10000", 200, 10000, uniform(3334, 4999), false},
        {"200 lognormal, goal 10000", 200, 10000, lognormal(1200, 1.0, 100, 50000), false},
        {"200 lognormal, goal 30000", 200, 30000, lognormal(1200, 1.0, 100, 50000), false},
        {"1001 of 100..9999, goal 10000", 1001, 10000, uniform(100, 9999), true},
        {"1001 of 100..9900 in 100s, goal 10000", 1001, 10000, multiples(100, 100, 9900), true},
        {"1001 lognormal, goal 10000", 1001, 10000, lognormal(1200, 1.0, 100, 50000), true},
        {"1001 lognormal, goal 30000", 1001, 30000, lognormal(1200, 1.0, 100, 50000), true},
        {"1001 of 333333 +-2, goal 1000000", 1001, 1000000, uniform(333331, 333335), true},
    };
}

// Returns the next list of the family from its generator. Receipts at or above the goal stay in
// the list; the selection keeps them out.
inline std::vector<int32_t> drawList(const Family& family, std::mt19937_64& random) {
    std::vector<int32_t> amounts;
    for (int32_t i = 0; i < family.n; ++i)
        amounts.push_back(family.draw(random));
    return amounts;
}

}  // namespace bench
