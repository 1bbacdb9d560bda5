// Time per table of the exact program's full pricing table (the bounded knapsack over every sum
// up to the goal, at unit 1, as the sparse basis and the dive's solves on few amounts price),
// against the plain fill of the same table: one loop down the sums per unit, a branch per sum.
// Both are built with the same flags; the pricing also walks back to its bin and runners-up, the
// plain fill does not. Prices of half to one and a half times value over goal. Prints the best
// of a few rounds per shape, in milliseconds per table, and the cheapest costs summed, which
// the two must share.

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

constexpr int kLists = 4;
constexpr int kRounds = 9;

// A shape of the lists, and the tables per round that keep a round to a fraction of a second.
struct Shape {
    const char* name;
    int receipts;
    int64_t low, high, goal;
    int tablesPerRound;
};

const Shape kShapes[] = {
    {"1001 of 100..9999, goal 10000", 1001, 100, 9999, 10000, 20},
    {"40 of 1..1000003, goal 1000003", 40, 1, 1000003, 1000003, 2},
};

struct Case {
    covering::Types types;
    int64_t goal;
    std::vector<double> price;
};

Case makeCase(const Shape& shape, uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> amount(shape.low, shape.high);
    std::vector<int64_t> values(static_cast<size_t>(shape.receipts));
    for (int64_t& v : values)
        v = amount(random);
    std::sort(values.begin(), values.end(), std::greater<>());
    Case c{covering::typesOf(values), shape.goal, {}};
    std::uniform_real_distribution<double> spread(0.5, 1.5);
    for (const int64_t v : c.types.value)
        c.price.push_back(spread(random) * static_cast<double>(v) /
                          static_cast<double>(shape.goal));
    return c;
}

// The plain fill: the table's costs, the bits of the sums each unit lowered below the goal, and
// the sum from which each unit last closed the goal. Returns the goal's cost.
double plainFill(const Case& c) {
    const std::vector<covering::Unit> units = covering::unitsOf(c.types);
    const int64_t goal = c.goal;
    const auto sums = static_cast<size_t>(goal) + 1;
    const size_t stride = (sums + 63) / 64;
    std::vector<uint64_t> took(units.size() * stride, 0);
    std::vector<int64_t> capFrom(units.size(), -1);
    std::vector<double> cost(sums, covering::kNoBinCost);
    cost[0] = 0;
    int64_t top = 0;
    for (size_t u = 0; u < units.size(); ++u) {
        const int64_t w = c.types.value[units[u].type] * units[u].times;
        const double p = c.price[units[u].type] * units[u].times;
        for (int64_t s = std::min(top, goal - 1); s >= 0; --s) {
            const double sum = cost[static_cast<size_t>(s)] + p;
            const int64_t to = std::min(goal, s + w);
            if (sum >= cost[static_cast<size_t>(to)]) continue;
            cost[static_cast<size_t>(to)] = sum;
            if (to == goal)
                capFrom[u] = s;
            else
                took[u * stride + static_cast<size_t>(to) / 64] |= uint64_t{1} << (to % 64);
        }
        top = std::min(goal, top + w);
    }
    return cost[static_cast<size_t>(goal)];
}

double pricingTable(const Case& c) {
    const covering::Pricer pricer{c.types, c.goal, covering::unitsOf(c.types), 1};
    int64_t steps = 0;
    return pricer.price(c.price, c.price, INT64_MAX / 4, steps).cheapest;
}

using Table = std::function<double(const Case&)>;

// Returns the milliseconds per table of one round of the method over the cases; adds each
// table's cost to check.
double roundMilliseconds(const std::vector<Case>& cases, int tables, const Table& table,
                         double& check) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < tables; ++k)
        check += table(cases[static_cast<size_t>(k) % cases.size()]);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / tables;
}

}  // namespace

int main() {
    std::printf("full pricing table (ms per table, best of %d rounds)\n\n", kRounds);
    std::printf("| lists | plain fill | pricing | cheapest, summed | same |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    bool allSame = true;
    for (const Shape& shape : kShapes) {
        std::vector<Case> cases;
        for (int list = 0; list < kLists; ++list)
            cases.push_back(makeCase(shape, 7 + static_cast<uint32_t>(list)));
        // The rounds of the two alternate, so that a busy machine slows both alike.
        double plainCheck = 0, pricingCheck = 0, plain = 1e300, pricing = 1e300;
        for (int round = 0; round < kRounds; ++round) {
            plain = std::min(plain, roundMilliseconds(cases, shape.tablesPerRound, plainFill,
                                                      plainCheck));
            pricing = std::min(pricing, roundMilliseconds(cases, shape.tablesPerRound,
                                                          pricingTable, pricingCheck));
        }
        const bool same = plainCheck == pricingCheck;
        allSame = allSame && same;
        std::printf("| %s | %.2f | %.2f | %.9f | %s |\n", shape.name, plain, pricing,
                    pricingCheck / kRounds, same ? "yes" : "NO");
    }
    return allSame ? 0 : 1;
}
