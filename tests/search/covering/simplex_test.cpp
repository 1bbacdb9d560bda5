// The sparse simplex: on random programs its solution is optimal, shown by its own certificate
// (a feasible solution, feasible prices, equal values), however often its factors are rebuilt,
// with columns worth 1 or 0; and the exact linear program, with its exchanges of items, meets
// the plain program over every bin on either basis, its levels a solution without exchanges.
#include "search/covering/simplex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "search/covering/items.h"
#include "search/covering/lp.h"

namespace {

using covering::SimplexOptions;
using covering::SparseColumn;
using covering::SparseSimplex;

constexpr double kTolerance = 1e-7;
constexpr int64_t kMostPivots = 200'000;

struct ProgramShape {
    const char* name;
    size_t rows;
    size_t columns;
    int32_t largestEntry;  // entries 1..largestEntry, a few per column
    size_t entriesPerColumn;
    int32_t largestCount;  // right-hand sides 0..largestCount
    int32_t refactorEvery;
    bool exchanges;  // also a column worth 0 per pair of neighbouring rows: +1 on one, -1 on the next
};

const ProgramShape kShapes[] = {
    {"PairsOfFewRows", 5, 12, 2, 2, 3, 64, false},
    {"BinsOfFourEachPivotRebuilt", 20, 60, 3, 4, 4, 1, false},
    {"ManyRowsRebuiltOften", 80, 300, 2, 3, 2, 3, false},
    {"ManyRowsRarelyRebuilt", 120, 500, 4, 3, 5, 64, false},
    // Right-hand sides of 0 on most rows: every pivot degenerate.
    {"MostlyEmptyRows", 40, 150, 2, 2, 1, 7, false},
    // Columns worth nothing, with entries below 0, as the planner's exchanges of items.
    {"ExchangesOfFewRows", 6, 12, 2, 2, 2, 64, true},
    {"ExchangesOnMostlyEmptyRows", 40, 150, 2, 3, 1, 5, true},
    {"ExchangesOnManyRows", 120, 500, 3, 3, 2, 64, true},
};

// Returns a random column of distinct rows.
SparseColumn randomColumn(const ProgramShape& shape, std::mt19937_64& random) {
    std::uniform_int_distribution<size_t> row(0, shape.rows - 1);
    std::uniform_int_distribution<int32_t> entry(1, shape.largestEntry);
    std::vector<uint32_t> rows;
    while (rows.size() < std::min(shape.entriesPerColumn, shape.rows)) {
        const auto r = static_cast<uint32_t>(row(random));
        if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end());
    SparseColumn column;
    for (const uint32_t r : rows) {
        column.row.push_back(r);
        column.value.push_back(entry(random));
    }
    return column;
}

class SparseSimplexPrograms : public ::testing::TestWithParam<ProgramShape> {};

TEST_P(SparseSimplexPrograms, SolutionAndPricesCertifyTheOptimum) {
    const ProgramShape& shape = GetParam();
    std::mt19937_64 random(shape.rows * 7919 + shape.columns);
    std::uniform_int_distribution<int32_t> count(0, shape.largestCount);
    for (int program = 0; program < 20; ++program) {
        SCOPED_TRACE(program);
        std::vector<double> rhs(shape.rows);
        for (double& b : rhs)
            b = count(random);
        SparseSimplex lp(rhs, SimplexOptions{shape.refactorEvery});
        std::vector<SparseColumn> columns;
        for (uint32_t r = 0; shape.exchanges && r + 1 < shape.rows; ++r) {
            columns.push_back(SparseColumn{{r, r + 1}, {1.0, -1.0}, 0.0});
            lp.add(columns.back());
        }
        for (size_t j = 0; j < shape.columns; ++j) {
            columns.push_back(randomColumn(shape, random));
            lp.add(columns.back());
        }
        // A fault in the factors shows as pivots without end: far more than such a program needs.
        int64_t pivots = 0;
        while (lp.improve())
            ASSERT_LT(++pivots, kMostPivots);
        const std::vector<double> x = lp.levels();
        const std::vector<double> y = lp.prices();
        std::vector<double> used(shape.rows, 0.0);
        double objective = 0;
        for (size_t j = 0; j < columns.size(); ++j) {
            EXPECT_GE(x[j], 0.0);
            objective += columns[j].worth * x[j];
            double price = 0;
            for (size_t k = 0; k < columns[j].row.size(); ++k) {
                used[columns[j].row[k]] += columns[j].value[k] * x[j];
                price += y[columns[j].row[k]] * columns[j].value[k];
            }
            EXPECT_GE(price, columns[j].worth - kTolerance) << "column " << j << " still pays";
        }
        double dualValue = 0;
        for (size_t r = 0; r < shape.rows; ++r) {
            EXPECT_LE(used[r], rhs[r] + kTolerance) << "row " << r;
            EXPECT_GE(y[r], -kTolerance) << "row " << r;
            dualValue += y[r] * rhs[r];
        }
        EXPECT_NEAR(objective, dualValue, kTolerance * static_cast<double>(shape.rows));
        EXPECT_NEAR(lp.value(), objective, kTolerance * static_cast<double>(shape.rows));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SparseSimplexPrograms, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return info.param.name; });

// Expects the program's exchanges folded into its bins: true bins, minimal, using no type
// beyond its count.
void expectSolutionWithoutExchanges(const covering::Types& types, int64_t goal,
                                    const covering::LinearProgram& program, const char* basis) {
    SCOPED_TRACE(basis);
    ASSERT_EQ(program.level.size(), program.patterns.size());
    std::vector<double> used(types.value.size(), 0.0);
    for (size_t p = 0; p < program.patterns.size(); ++p) {
        const std::vector<int32_t>& bin = program.patterns[p];
        int64_t sum = 0, smallest = INT64_MAX;
        for (size_t t = 0; t < bin.size(); ++t) {
            sum += bin[t] * types.value[t];
            if (bin[t] > 0) smallest = std::min(smallest, types.value[t]);
            used[t] += bin[t] * program.level[p];
        }
        EXPECT_GE(sum, goal) << "bin " << p;
        EXPECT_LT(sum - smallest, goal) << "bin " << p << " is not minimal";
    }
    for (size_t t = 0; t < used.size(); ++t)
        EXPECT_LE(used[t], types.count[t] + 1e-6) << "type " << t;
}

// Random lists of the exact program's tests: size amounts drawn evenly from low to high.
struct ListShape {
    const char* name;
    int64_t low, high, goal;
    int32_t size;
};

// Returns the types of a list of the shape drawn by random.
covering::Types randomTypes(const ListShape& shape, std::mt19937_64& random) {
    std::uniform_int_distribution<int64_t> draw(shape.low, shape.high);
    std::vector<int64_t> values(static_cast<size_t>(shape.size));
    for (int64_t& v : values)
        v = draw(random);
    std::sort(values.begin(), values.end(), std::greater<>());
    return covering::typesOf(values);
}

// The exact program over the types of random lists: on the sparse basis it reaches the same
// optimum as on the dense one, and so the same bound, and on both its levels are a solution of
// the program without the exchanges.
TEST(SparseBasis, MeetsTheDenseBasisOnTheExactProgram) {
    const ListShape shapes[] = {
        {"wide amounts", 1, 99, 100, 40},
        {"around half the goal", 40, 60, 100, 60},
        {"around a third", 28, 40, 100, 50},
        {"receipts", 100, 9999, 10000, 120},
    };
    constexpr int64_t kSteps = 2'000'000'000;
    std::mt19937_64 random(57);
    for (const ListShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (int list = 0; list < 8; ++list) {
            const covering::Types types = randomTypes(shape, random);
            covering::ProgramOptions dense, sparse;
            dense.basis = covering::ProgramBasis::Dense;
            sparse.basis = covering::ProgramBasis::Sparse;
            const auto byDense = covering::solveLinearProgram(types, shape.goal, {}, -1, kSteps, dense);
            const auto bySparse =
                covering::solveLinearProgram(types, shape.goal, {}, -1, kSteps, sparse);
            ASSERT_TRUE(byDense.finished);
            ASSERT_TRUE(bySparse.finished);
            EXPECT_EQ(bySparse.bound, byDense.bound);
            double denseValue = 0, sparseValue = 0;
            for (const double level : byDense.level)
                denseValue += level;
            for (const double level : bySparse.level)
                sparseValue += level;
            EXPECT_NEAR(sparseValue, denseValue, 1e-6);
            expectSolutionWithoutExchanges(types, shape.goal, byDense, "dense");
            expectSolutionWithoutExchanges(types, shape.goal, bySparse, "sparse");
        }
    }
}

// Returns every minimal bin of the types (largest first) for the goal: counts per type within
// the counts, reaching the goal, and short of it without the smallest item.
std::vector<std::vector<int32_t>> everyMinimalBin(const covering::Types& types, int64_t goal) {
    std::vector<std::vector<int32_t>> bins;
    std::vector<int32_t> bin(types.value.size(), 0);
    std::function<void(size_t, int64_t)> extend = [&](size_t t, int64_t sum) {
        if (sum >= goal) {
            bins.push_back(bin);  // its last item is its smallest, and without it sum < goal
            return;
        }
        for (size_t next = t; next < types.value.size(); ++next) {
            if (bin[next] == types.count[next]) continue;
            ++bin[next];
            extend(next, sum + types.value[next]);
            --bin[next];
        }
    };
    extend(0, 0);
    return bins;
}

// The exact program with its exchanges of items, on either basis, against the plain simplex
// over every minimal bin, enumerated: the same value, on lists where most amounts occur once
// (the degenerate programs that the exchanges are for) and on lists of repeated amounts.
TEST(ExactProgram, MeetsThePlainProgramOverEveryBin) {
    const ListShape shapes[] = {
        {"distinct thirds", 20, 70, 100, 12},
        {"repeated halves", 40, 60, 100, 16},
        {"wide and distinct", 5, 95, 100, 10},
    };
    constexpr int64_t kSteps = 2'000'000'000;
    std::mt19937_64 random(2207);
    for (const ListShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (int list = 0; list < 10; ++list) {
            SCOPED_TRACE(list);
            const covering::Types types = randomTypes(shape, random);
            std::vector<double> rhs(types.count.begin(), types.count.end());
            SparseSimplex plain(rhs);
            for (const std::vector<int32_t>& bin : everyMinimalBin(types, shape.goal)) {
                SparseColumn column;
                for (size_t t = 0; t < bin.size(); ++t)
                    if (bin[t] > 0) {
                        column.row.push_back(static_cast<uint32_t>(t));
                        column.value.push_back(bin[t]);
                    }
                plain.add(column);
            }
            while (plain.improve()) {
            }
            for (const auto basis : {covering::ProgramBasis::Dense, covering::ProgramBasis::Sparse}) {
                covering::ProgramOptions options;
                options.basis = basis;
                const auto program =
                    covering::solveLinearProgram(types, shape.goal, {}, -1, kSteps, options);
                ASSERT_TRUE(program.finished);
                double value = 0;
                for (const double level : program.level)
                    value += level;
                EXPECT_NEAR(value, plain.value(), 1e-6)
                    << (basis == covering::ProgramBasis::Dense ? "dense" : "sparse");
                EXPECT_EQ(program.bound, static_cast<int64_t>(std::floor(plain.value() + 1e-7)));
            }
        }
    }
}

}  // namespace
