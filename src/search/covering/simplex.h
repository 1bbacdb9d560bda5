// The restricted program of the planner's exact linear program where it has many rows: max the
// sum of c_j x_j subject to sum_j a_ij x_j <= b_i and x >= 0, every column worth c_j of 1 or 0
// (the planner's bins, and its exchanges of one item for another) and b >= 0, by
// the revised primal simplex method on a sparse basis. It promises the same optimum as a dense
// basis inverse at a cost that follows the nonzeros rather than the square of the rows: a
// column of the planner is a bin of two to four types, so the basis is nearly triangular.
// The inverse is a product of elementary (eta) matrices, one per pivot, rebuilt from the basic
// columns every few pivots so that it stays short and exact. Work is a count of steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace covering {

// A column by its nonzeros: rows ascending, each once.
struct SparseColumn {
    std::vector<uint32_t> row;
    std::vector<double> value;
    double worth = 1.0;  // its coefficient in the objective
};

// How the sparse simplex keeps its basis.
struct SimplexOptions {
    int32_t refactorEvery = 64;  // pivots between two rebuilds of the inverse from the basis
};

// Description: the simplex over the columns added so far; the slacks of the rows start as the
// basis. Usage: SparseSimplex lp(rhs); lp.add(column); while (lp.improve()) {} then prices()
// are the duals and levels() the solution. Time: per pivot, the nonzeros of the inverse's
// factors twice and those of the columns once.
class SparseSimplex {
  public:
    explicit SparseSimplex(std::vector<double> rhs, SimplexOptions options = {});

    // Adds a column (rows below the row count) out of the basis; returns its number.
    size_t add(SparseColumn column);

    // Takes one improving pivot: a slack whose price is negative, else the column that gains
    // most. Returns false when none gains (the solution is optimal over the columns) or the
    // column that gains is unbounded.
    bool improve();

    // Returns the price (dual value) of each row: what one more unit of it is worth.
    std::vector<double> prices() const;

    // Returns each column's value in the current solution.
    std::vector<double> levels() const;

    // Returns the objective of the current solution.
    double value() const;

    // Returns the count of columns added.
    size_t columnCount() const { return columns_.size(); }

    // Returns the steps spent so far: nonzeros touched by the solves, the pricing and the rebuilds.
    int64_t steps() const { return steps_; }

    // Returns the pivots taken so far.
    int64_t pivots() const { return pivots_; }

  private:
    // One elementary factor of the inverse: the pivot's row and value, and the rest of the
    // transformed entering column.
    struct Eta {
        uint32_t pivotRow;
        double pivot;
        size_t begin, end;  // its nonzeros in etaRow_ / etaValue_
    };

    void solveColumn(std::vector<double>& x) const;  // x := B^-1 x
    void solveRow(std::vector<double>& y) const;     // y := y B^-1
    // The work column: dense values, zero where unmarked, and the rows it touches.
    void loadWork(int64_t variable);
    void solveWork();  // work := B^-1 work
    void clearWork();
    void appendEta(uint32_t pivotRow);  // the work column's factor
    bool chooseEntering(const std::vector<double>& y, int64_t& variable) const;
    size_t leavingRow() const;
    uint32_t rebuildPivot(const std::vector<char>& open, const std::vector<int32_t>& rowCount,
                          uint32_t preferred) const;
    void refactor();

    size_t m_;
    SimplexOptions options_;
    std::vector<double> rhs_;
    std::vector<SparseColumn> columns_;
    // The same columns end to end, for the pricing: their entries and where each column ends.
    std::vector<uint32_t> entryRow_;
    std::vector<double> entryValue_;
    std::vector<size_t> columnEnd_;
    std::vector<double> worth_;    // per column: its coefficient in the objective
    std::vector<char> basic_;      // per column: in the basis
    std::vector<int64_t> basis_;   // per row: its basic variable, -1 - row for a slack
    std::vector<double> solution_; // per row: the value of its basic variable
    std::vector<Eta> etas_;
    std::vector<uint32_t> etaRow_;
    std::vector<double> etaValue_;
    std::vector<double> work_;
    std::vector<char> workMark_;
    std::vector<uint32_t> workRows_;
    int32_t pivotsSinceRefactor_ = 0;
    int64_t pivots_ = 0;
    mutable int64_t steps_ = 0;
};

}  // namespace covering
