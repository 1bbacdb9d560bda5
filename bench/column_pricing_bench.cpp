// Time per table of the exact program's full pricing table (the bounded knapsack over every sum
// up to the goal, at unit 1, as the sparse basis prices), against the plain fill of the same
// table: one loop down the sums per unit, a branch per sum. Both are built with the same flags;
// the pricing also walks back to its bin and runners-up, the plain fill does not. Lists of 1001
// amounts of 100..9999 with the goal 10000, prices of half to one and a half times value over
// goal. Prints the best of a few rounds, in milliseconds per table.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "search/covering/column_pricing.h"
#include "search/covering/items.h"

namespace {

constexpr int64_t kGoal = 10000;
constexpr int kReceipts = 1001;
constexpr int kLists = 4;
constexpr int kTablesPerRound = 20;
constexpr int kRounds = 15;

struct Case {
    covering::Types types;
    std::vector<double> price;
};

Case makeCase(uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> amount(100, 9999);
    std::vector<int64_t> values(kReceipts);
    for (int64_t& v : values)
        v = amount(random);
    std::sort(values.begin(), values.end(), std::greater<>());
    Case c{covering::typesOf(values), {}};
    std::uniform_real_distribution<double> spread(0.5, 1.5);
    for (const int64_t v : c.types.value)
        c.price.push_back(spread(random) * static_cast<double>(v) / static_cast<double>(kGoal));
    return c;
}

// The plain fill: the table's costs, the bits of the sums each unit lowered below the goal, and
// the sum from which each unit last closed the goal. Returns the goal's cost.
double plainFill(const Case& c, const std::vector<covering::Unit>& units) {
    const auto sums = static_cast<size_t>(kGoal) + 1;
    const size_t stride = (sums + 63) / 64;
    std::vector<uint64_t> took(units.size() * stride, 0);
    std::vector<int64_t> capFrom(units.size(), -1);
    std::vector<double> cost(sums, covering::kNoBinCost);
    cost[0] = 0;
    int64_t top = 0;
    for (size_t u = 0; u < units.size(); ++u) {
        const int64_t w = c.types.value[units[u].type] * units[u].times;
        const double p = c.price[units[u].type] * units[u].times;
        for (int64_t s = std::min(top, kGoal - 1); s >= 0; --s) {
            const double sum = cost[static_cast<size_t>(s)] + p;
            const int64_t to = std::min(kGoal, s + w);
            if (sum >= cost[static_cast<size_t>(to)]) continue;
            cost[static_cast<size_t>(to)] = sum;
            if (to == kGoal)
                capFrom[u] = s;
            else
                took[u * stride + static_cast<size_t>(to) / 64] |= uint64_t{1} << (to % 64);
        }
        top = std::min(kGoal, top + w);
    }
    return cost[static_cast<size_t>(kGoal)];
}

using Table = std::function<double(const Case&)>;

// Returns the milliseconds per table of one round of the method over the cases; adds each
// table's cost to check, so that the two methods can be seen to agree.
double roundMilliseconds(const std::vector<Case>& cases, const Table& table, double& check) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kTablesPerRound; ++k)
        check += table(cases[static_cast<size_t>(k) % cases.size()]);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kTablesPerRound;
}

}  // namespace

int main() {
    std::vector<Case> cases;
    for (int list = 0; list < kLists; ++list)
        cases.push_back(makeCase(7 + static_cast<uint32_t>(list)));
    const Table plainTable = [](const Case& c) {
        return plainFill(c, covering::unitsOf(c.types));
    };
    const Table pricingTable = [](const Case& c) {
        const covering::Pricer pricer{c.types, kGoal, covering::unitsOf(c.types), 1};
        int64_t steps = 0;
        return pricer.price(c.price, c.price, INT64_MAX / 4, steps).cheapest;
    };
    // The rounds of the two alternate, so that a busy machine slows both alike.
    double plainCheck = 0, pricingCheck = 0, plain = 1e300, pricing = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        plain = std::min(plain, roundMilliseconds(cases, plainTable, plainCheck));
        pricing = std::min(pricing, roundMilliseconds(cases, pricingTable, pricingCheck));
    }
    std::printf("full pricing table, %d amounts of 100..9999, goal %lld (ms per table, best of %d)\n",
                kReceipts, static_cast<long long>(kGoal), kRounds);
    std::printf("| method | ms | cheapest, summed |\n|---|---:|---:|\n");
    std::printf("| plain fill | %.2f | %.9f |\n", plain, plainCheck / kRounds);
    std::printf("| pricing | %.2f | %.9f |\n", pricing, pricingCheck / kRounds);
    return plainCheck == pricingCheck ? 0 : 1;
}
