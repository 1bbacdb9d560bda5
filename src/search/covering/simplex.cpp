// The sparse revised simplex of the exact linear program (doc/algorithms.md, the planner's
// bounds): the pivots, the solves with the product of eta factors, and the rebuild of the
// factors from the basic columns in an order that keeps them as sparse as the columns.
#include "search/covering/simplex.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace covering {

namespace {

// A gain, a price or a direction this close to 0 counts as 0.
constexpr double kEps = 1e-9;
// Entries of a transformed column this small are dropped from its factor.
constexpr double kDropTolerance = 1e-12;
// The rebuild pivots on a sparse row only where its entry is at least this share of the
// column's largest: a smaller pivot would let the rounding grow.
constexpr double kPivotShare = 0.1;

int64_t toSteps(size_t n) {
    return static_cast<int64_t>(n);
}

}  // namespace

SparseSimplex::SparseSimplex(std::vector<double> rhs, SimplexOptions options)
    : m_(rhs.size()),
      options_(options),
      rhs_(std::move(rhs)),
      solution_(rhs_),
      work_(m_, 0.0),
      workMark_(m_, 0) {
    for (size_t r = 0; r < m_; ++r)
        basis_.push_back(-1 - static_cast<int64_t>(r));
}

size_t SparseSimplex::add(SparseColumn column) {
    entryRow_.insert(entryRow_.end(), column.row.begin(), column.row.end());
    entryValue_.insert(entryValue_.end(), column.value.begin(), column.value.end());
    columnEnd_.push_back(entryRow_.size());
    worth_.push_back(column.worth);
    columns_.push_back(std::move(column));
    basic_.push_back(0);
    return columns_.size() - 1;
}

// =================================================================================================
// The solves with the factors
// =================================================================================================

void SparseSimplex::solveColumn(std::vector<double>& x) const {
    for (const Eta& eta : etas_) {
        double& pivotEntry = x[eta.pivotRow];
        if (pivotEntry == 0) continue;
        pivotEntry /= eta.pivot;
        const double f = pivotEntry;
        for (size_t k = eta.begin; k < eta.end; ++k)
            x[etaRow_[k]] -= etaValue_[k] * f;
        steps_ += toSteps(eta.end - eta.begin);
    }
    steps_ += toSteps(etas_.size());
}

void SparseSimplex::solveRow(std::vector<double>& y) const {
    for (size_t e = etas_.size(); e-- > 0;) {
        const Eta& eta = etas_[e];
        double s = y[eta.pivotRow];
        for (size_t k = eta.begin; k < eta.end; ++k)
            s -= etaValue_[k] * y[etaRow_[k]];
        y[eta.pivotRow] = s / eta.pivot;
        steps_ += toSteps(eta.end - eta.begin);
    }
    steps_ += toSteps(etas_.size());
}

void SparseSimplex::loadWork(int64_t variable) {
    const auto touch = [&](uint32_t r, double v) {
        work_[r] = v;
        workMark_[r] = 1;
        workRows_.push_back(r);
    };
    if (variable < 0) {
        touch(static_cast<uint32_t>(-1 - variable), 1.0);
        return;
    }
    const SparseColumn& column = columns_[static_cast<size_t>(variable)];
    for (size_t k = 0; k < column.row.size(); ++k)
        touch(column.row[k], column.value[k]);
}

// As solveColumn, on the work column, noting each row that it fills.
void SparseSimplex::solveWork() {
    for (const Eta& eta : etas_) {
        double& pivotEntry = work_[eta.pivotRow];
        if (pivotEntry == 0) continue;
        pivotEntry /= eta.pivot;
        const double f = pivotEntry;
        for (size_t k = eta.begin; k < eta.end; ++k) {
            const uint32_t r = etaRow_[k];
            if (!workMark_[r]) {
                workMark_[r] = 1;
                workRows_.push_back(r);
            }
            work_[r] -= etaValue_[k] * f;
        }
        steps_ += toSteps(eta.end - eta.begin);
    }
    steps_ += toSteps(etas_.size());
}

void SparseSimplex::clearWork() {
    for (const uint32_t r : workRows_) {
        work_[r] = 0;
        workMark_[r] = 0;
    }
    workRows_.clear();
}

void SparseSimplex::appendEta(uint32_t pivotRow) {
    Eta eta{pivotRow, work_[pivotRow], etaRow_.size(), 0};
    for (const uint32_t i : workRows_)
        if (i != pivotRow && std::abs(work_[i]) > kDropTolerance) {
            etaRow_.push_back(i);
            etaValue_.push_back(work_[i]);
        }
    eta.end = etaRow_.size();
    etas_.push_back(eta);
    steps_ += toSteps(workRows_.size());
}

// =================================================================================================
// The pivots
// =================================================================================================

std::vector<double> SparseSimplex::prices() const {
    std::vector<double> y(m_, 0.0);
    for (size_t r = 0; r < m_; ++r)
        if (basis_[r] >= 0) y[r] = worth_[static_cast<size_t>(basis_[r])];
    solveRow(y);
    steps_ += toSteps(m_);
    return y;
}

bool SparseSimplex::chooseEntering(const std::vector<double>& y, int64_t& variable) const {
    double bestGain = kEps;
    bool found = false;
    for (size_t r = 0; r < m_; ++r)
        if (-y[r] > bestGain) {
            bestGain = -y[r];
            variable = -1 - static_cast<int64_t>(r);
            found = true;
        }
    for (size_t j = 0, k = 0; j < columns_.size(); k = columnEnd_[j++]) {
        if (basic_[j]) continue;
        double gain = worth_[j];
        for (; k < columnEnd_[j]; ++k)
            gain -= y[entryRow_[k]] * entryValue_[k];
        if (gain > bestGain) {
            bestGain = gain;
            variable = static_cast<int64_t>(j);
            found = true;
        }
    }
    steps_ += toSteps(m_ + columns_.size() + entryRow_.size());
    return found;
}

// The ratio test on the work column: the row whose basic variable reaches 0 first; on a tie the
// larger direction, which keeps the pivots large, then the lower row.
size_t SparseSimplex::leavingRow() const {
    size_t leave = m_;
    double ratio = 0;
    for (const uint32_t i : workRows_) {
        const double d = work_[i];
        if (d <= kEps) continue;
        const double r = std::max(0.0, solution_[i]) / d;
        if (leave == m_ || r < ratio - kEps ||
            (r <= ratio + kEps && (d > work_[leave] || (d == work_[leave] && i < leave)))) {
            leave = i;
            ratio = r;
        }
    }
    return leave;
}

bool SparseSimplex::improve() {
    const std::vector<double> y = prices();
    int64_t entering = 0;
    if (!chooseEntering(y, entering)) return false;
    loadWork(entering);
    solveWork();
    const size_t leave = leavingRow();
    if (leave == m_) {
        clearWork();
        return false;
    }
    const double ratio = std::max(0.0, solution_[leave]) / work_[leave];
    for (const uint32_t i : workRows_)
        solution_[i] -= work_[i] * ratio;
    solution_[leave] = ratio;
    if (basis_[leave] >= 0) basic_[static_cast<size_t>(basis_[leave])] = 0;
    if (entering >= 0) basic_[static_cast<size_t>(entering)] = 1;
    basis_[leave] = entering;
    appendEta(static_cast<uint32_t>(leave));
    clearWork();
    ++pivots_;
    if (++pivotsSinceRefactor_ >= options_.refactorEvery) refactor();
    return true;
}

std::vector<double> SparseSimplex::levels() const {
    std::vector<double> level(columns_.size(), 0.0);
    for (size_t r = 0; r < m_; ++r)
        if (basis_[r] >= 0) level[static_cast<size_t>(basis_[r])] = std::max(0.0, solution_[r]);
    return level;
}

double SparseSimplex::value() const {
    double total = 0;
    for (size_t r = 0; r < m_; ++r)
        if (basis_[r] >= 0)
            total += worth_[static_cast<size_t>(basis_[r])] * std::max(0.0, solution_[r]);
    return total;
}

// =================================================================================================
// The rebuild of the factors
// =================================================================================================

// Returns the pivot row of the work column in the rebuild: the preferred row where its entry
// is large enough, else among the open rows with a large entry the one that the fewest columns
// left touch; m_ when no open row has an entry (the column is dependent).
uint32_t SparseSimplex::rebuildPivot(const std::vector<char>& open,
                                     const std::vector<int32_t>& rowCount,
                                     uint32_t preferred) const {
    double largest = 0;
    for (const uint32_t i : workRows_)
        if (open[i]) largest = std::max(largest, std::abs(work_[i]));
    if (largest <= kEps) return static_cast<uint32_t>(m_);
    if (preferred != m_ && std::abs(work_[preferred]) >= kPivotShare * largest) return preferred;
    uint32_t pivotRow = static_cast<uint32_t>(m_);
    for (const uint32_t i : workRows_) {
        if (!open[i] || std::abs(work_[i]) < kPivotShare * largest) continue;
        if (pivotRow == m_ || rowCount[i] < rowCount[pivotRow] ||
            (rowCount[i] == rowCount[pivotRow] && i < pivotRow))
            pivotRow = i;
    }
    return pivotRow;
}

namespace {

// The order of the rebuild: which rows are still free for a pivot, and how many of the columns
// left touch each.
struct RebuildOrder {
    std::vector<char> open;                    // per row: free for a column's pivot
    std::vector<int32_t> rowCount;             // per row: the columns left that touch it
    std::vector<std::vector<size_t>> columnsOf;  // per row: the columns that touch it
    std::vector<char> done;                    // per column: taken
    std::vector<uint32_t> singletons;          // rows that one column left touches, or did
    // The open rows that columns left touch, by that count then row: the least touched comes
    // first without a scan of every row for every column, which made a rebuild cost the
    // square of the rows.
    std::set<std::pair<int32_t, uint32_t>> byCount;

    // Closes the row to further pivots.
    void close(uint32_t r) {
        if (open[r] && rowCount[r] > 0) byCount.erase({rowCount[r], r});
        open[r] = 0;
    }

    // Takes a column (its rows) out of the counts of the rows.
    void take(const std::vector<uint32_t>& rows) {
        for (const uint32_t r : rows) {
            if (open[r]) byCount.erase({rowCount[r], r});
            if (--rowCount[r] > 0 && open[r]) byCount.insert({rowCount[r], r});
            if (rowCount[r] == 1 && open[r]) singletons.push_back(r);
        }
    }
};

// The steps of the rebuild's counts per row of a column taken: a few set operations.
constexpr int64_t kStepsPerCountUpdate = 4;

// Returns the next column of the rebuild and sets preferred to the row it should pivot on: a
// column that alone touches an open row, else the sparsest column of the least touched open
// row.
size_t nextColumn(RebuildOrder& order, const std::vector<SparseColumn>& columns,
                  const std::vector<size_t>& structural, uint32_t& preferred) {
    const size_t none = structural.size();
    const size_t m = order.open.size();
    preferred = static_cast<uint32_t>(m);
    while (!order.singletons.empty()) {
        const uint32_t r = order.singletons.back();
        order.singletons.pop_back();
        if (!order.open[r]) continue;
        for (const size_t c : order.columnsOf[r])
            if (!order.done[c]) {
                preferred = r;
                return c;
            }
    }
    if (!order.byCount.empty()) preferred = order.byCount.begin()->second;
    size_t next = none;
    if (preferred != m)
        for (const size_t c : order.columnsOf[preferred])
            if (!order.done[c] && (next == none || columns[structural[c]].row.size() <
                                                       columns[structural[next]].row.size()))
                next = c;
    for (size_t c = 0; c < structural.size() && next == none; ++c)
        if (!order.done[c]) next = c;
    return next;
}

}  // namespace

// The basic slacks keep their own rows; each basic column takes one of the other rows as its
// pivot. A row that only one of the columns left touches is taken first with that column: a
// basis in that order is triangular, and its factors are its columns, with no fill at all.
// Where none is left, the least touched open row goes next with its sparsest column, which
// keeps the fill low. A column that turns out dependent leaves the basis for the slack of the
// row it would have taken.
void SparseSimplex::refactor() {
    RebuildOrder order{std::vector<char>(m_, 1), std::vector<int32_t>(m_, 0),
                       std::vector<std::vector<size_t>>(m_), {}, {}, {}};
    std::vector<size_t> structural;
    for (size_t r = 0; r < m_; ++r) {
        if (basis_[r] < 0)
            order.open[static_cast<size_t>(-1 - basis_[r])] = 0;
        else
            structural.push_back(static_cast<size_t>(basis_[r]));
    }
    std::sort(structural.begin(), structural.end());
    for (size_t c = 0; c < structural.size(); ++c)
        for (const uint32_t r : columns_[structural[c]].row) {
            ++order.rowCount[r];
            order.columnsOf[r].push_back(c);
        }
    order.done.assign(structural.size(), 0);
    for (uint32_t r = 0; r < m_; ++r) {
        if (!order.open[r] || order.rowCount[r] == 0) continue;
        order.byCount.insert({order.rowCount[r], r});
        if (order.rowCount[r] == 1) order.singletons.push_back(r);
    }
    steps_ += toSteps(m_);
    etas_.clear();
    etaRow_.clear();
    etaValue_.clear();
    std::vector<int64_t> basis(m_, 0);
    for (size_t r = 0; r < m_; ++r)
        basis[r] = -1 - static_cast<int64_t>(r);
    for (size_t left = structural.size(); left > 0; --left) {
        uint32_t preferred = 0;
        const size_t next = nextColumn(order, columns_, structural, preferred);
        order.done[next] = 1;
        const size_t variable = structural[next];
        loadWork(static_cast<int64_t>(variable));
        solveWork();
        order.take(columns_[variable].row);
        steps_ += kStepsPerCountUpdate * toSteps(columns_[variable].row.size()) + 1;
        const uint32_t pivotRow = rebuildPivot(order.open, order.rowCount, preferred);
        if (pivotRow == m_) {
            basic_[variable] = 0;
        } else {
            order.close(pivotRow);
            basis[pivotRow] = static_cast<int64_t>(variable);
            appendEta(pivotRow);
        }
        clearWork();
    }
    basis_ = std::move(basis);
    solution_ = rhs_;
    solveColumn(solution_);
    pivotsSinceRefactor_ = 0;
}

}  // namespace covering
