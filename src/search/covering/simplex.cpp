// The sparse revised simplex of the exact linear program (doc/algorithms.md, the planner's
// bounds): the pivots, the solves with the product of eta factors, and the rebuild of the
// factors from the basic columns in an order that keeps them as sparse as the columns.
#include "search/covering/simplex.h"

#include <algorithm>
#include <cmath>
#include <numeric>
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
    : m_(rhs.size()), options_(options), rhs_(std::move(rhs)), solution_(rhs_) {
    for (size_t r = 0; r < m_; ++r)
        basis_.push_back(-1 - static_cast<int64_t>(r));
}

size_t SparseSimplex::add(SparseColumn column) {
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

void SparseSimplex::appendEta(uint32_t pivotRow, const std::vector<double>& direction) {
    Eta eta{pivotRow, direction[pivotRow], etaRow_.size(), 0};
    for (size_t i = 0; i < m_; ++i)
        if (i != pivotRow && std::abs(direction[i]) > kDropTolerance) {
            etaRow_.push_back(static_cast<uint32_t>(i));
            etaValue_.push_back(direction[i]);
        }
    eta.end = etaRow_.size();
    etas_.push_back(eta);
    steps_ += toSteps(m_);
}

// =================================================================================================
// The pivots
// =================================================================================================

std::vector<double> SparseSimplex::prices() const {
    std::vector<double> y(m_, 0.0);
    for (size_t r = 0; r < m_; ++r)
        if (basis_[r] >= 0) y[r] = 1.0;
    solveRow(y);
    steps_ += toSteps(m_);
    return y;
}

std::vector<double> SparseSimplex::columnOf(int64_t variable) const {
    std::vector<double> x(m_, 0.0);
    if (variable < 0) {
        x[static_cast<size_t>(-1 - variable)] = 1.0;
        return x;
    }
    const SparseColumn& column = columns_[static_cast<size_t>(variable)];
    for (size_t k = 0; k < column.row.size(); ++k)
        x[column.row[k]] = column.value[k];
    return x;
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
    for (size_t j = 0; j < columns_.size(); ++j) {
        if (basic_[j]) continue;
        const SparseColumn& column = columns_[j];
        double gain = 1.0;
        for (size_t k = 0; k < column.row.size(); ++k)
            gain -= y[column.row[k]] * column.value[k];
        steps_ += toSteps(column.row.size());
        if (gain > bestGain) {
            bestGain = gain;
            variable = static_cast<int64_t>(j);
            found = true;
        }
    }
    steps_ += toSteps(m_ + columns_.size());
    return found;
}

// The ratio test: the row whose basic variable reaches 0 first; on a tie the larger direction,
// which keeps the pivots large.
size_t SparseSimplex::leavingRow(const std::vector<double>& direction) const {
    size_t leave = m_;
    double ratio = 0;
    for (size_t i = 0; i < m_; ++i) {
        if (direction[i] <= kEps) continue;
        const double r = std::max(0.0, solution_[i]) / direction[i];
        if (leave == m_ || r < ratio - kEps ||
            (r <= ratio + kEps && direction[i] > direction[leave])) {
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
    std::vector<double> direction = columnOf(entering);
    solveColumn(direction);
    const size_t leave = leavingRow(direction);
    if (leave == m_) return false;
    const double ratio = std::max(0.0, solution_[leave]) / direction[leave];
    for (size_t i = 0; i < m_; ++i)
        solution_[i] -= direction[i] * ratio;
    solution_[leave] = ratio;
    if (basis_[leave] >= 0) basic_[static_cast<size_t>(basis_[leave])] = 0;
    if (entering >= 0) basic_[static_cast<size_t>(entering)] = 1;
    basis_[leave] = entering;
    appendEta(static_cast<uint32_t>(leave), direction);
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
        if (basis_[r] >= 0) total += std::max(0.0, solution_[r]);
    return total;
}

// =================================================================================================
// The rebuild of the factors
// =================================================================================================

// The basic slacks keep their own rows; each basic column takes one of the other rows as its
// pivot. A row that only one of the columns left touches is taken first with that column: a
// basis in that order is triangular, and its factors are its columns, with no fill at all.
// Where none is left, the column with the fewest nonzeros goes next, on its sparsest row among
// the large entries. A column that turns out dependent leaves the basis for the slack of the
// row it would have taken.
void SparseSimplex::refactor() {
    std::vector<char> open(m_, 1);  // the row is free for a column's pivot
    std::vector<size_t> structural;
    for (size_t r = 0; r < m_; ++r) {
        if (basis_[r] < 0)
            open[static_cast<size_t>(-1 - basis_[r])] = 0;
        else
            structural.push_back(static_cast<size_t>(basis_[r]));
    }
    std::sort(structural.begin(), structural.end());
    std::vector<int32_t> rowCount(m_, 0);
    std::vector<std::vector<size_t>> rowColumns(m_);
    for (size_t c = 0; c < structural.size(); ++c)
        for (const uint32_t r : columns_[structural[c]].row) {
            ++rowCount[r];
            rowColumns[r].push_back(c);
        }
    etas_.clear();
    etaRow_.clear();
    etaValue_.clear();
    std::vector<int64_t> basis(m_, 0);
    for (size_t r = 0; r < m_; ++r)
        basis[r] = -1 - static_cast<int64_t>(r);
    std::vector<char> done(structural.size(), 0);
    std::vector<uint32_t> singletons;
    for (size_t r = 0; r < m_; ++r)
        if (open[r] && rowCount[r] == 1) singletons.push_back(static_cast<uint32_t>(r));
    for (size_t left = structural.size(); left > 0; --left) {
        // The next column: one that alone touches a row still open, else the sparsest.
        size_t next = structural.size();
        uint32_t preferred = static_cast<uint32_t>(m_);
        while (!singletons.empty() && next == structural.size()) {
            const uint32_t r = singletons.back();
            singletons.pop_back();
            if (!open[r]) continue;
            for (const size_t c : rowColumns[r])
                if (!done[c]) {
                    next = c;
                    preferred = r;
                }
        }
        if (next == structural.size()) {
            // The open row that the fewest columns left touch, and its sparsest column.
            int32_t least = INT32_MAX;
            for (size_t r = 0; r < m_; ++r)
                if (open[r] && rowCount[r] > 0 && rowCount[r] < least) {
                    least = rowCount[r];
                    preferred = static_cast<uint32_t>(r);
                }
            size_t fewest = SIZE_MAX;
            if (preferred != m_)
                for (const size_t c : rowColumns[preferred])
                    if (!done[c] && columns_[structural[c]].row.size() < fewest) {
                        fewest = columns_[structural[c]].row.size();
                        next = c;
                    }
            for (size_t c = 0; c < structural.size() && next == structural.size(); ++c)
                if (!done[c]) next = c;
        }
        steps_ += toSteps(m_);
        done[next] = 1;
        const size_t variable = structural[next];
        std::vector<double> direction = columnOf(static_cast<int64_t>(variable));
        solveColumn(direction);
        double largest = 0;
        for (size_t i = 0; i < m_; ++i)
            if (open[i]) largest = std::max(largest, std::abs(direction[i]));
        for (const uint32_t r : columns_[variable].row)
            if (--rowCount[r] == 1 && open[r]) singletons.push_back(r);
        if (largest <= kEps) {
            basic_[variable] = 0;
            continue;
        }
        uint32_t pivotRow = static_cast<uint32_t>(m_);
        if (preferred != m_ && std::abs(direction[preferred]) >= kPivotShare * largest)
            pivotRow = preferred;
        for (size_t i = 0; i < m_ && pivotRow == m_; ++i)
            if (open[i] && std::abs(direction[i]) >= kPivotShare * largest) pivotRow = static_cast<uint32_t>(i);
        for (size_t i = pivotRow + 1; i < m_ && preferred == m_; ++i)
            if (open[i] && std::abs(direction[i]) >= kPivotShare * largest &&
                rowCount[i] < rowCount[pivotRow])
                pivotRow = static_cast<uint32_t>(i);
        open[pivotRow] = 0;
        basis[pivotRow] = static_cast<int64_t>(variable);
        appendEta(pivotRow, direction);
    }
    basis_ = std::move(basis);
    solution_ = rhs_;
    solveColumn(solution_);
    pivotsSinceRefactor_ = 0;
}

}  // namespace covering
