// The bins of two and three items that gain at the prices (doc/algorithms.md, the planner's
// bounds): the types lie largest first, so the items that complete a sum lie in a prefix of
// them, and the cheapest in any range comes from a table of minima over ranges of powers of
// two.
#include "search/covering/short_bins.h"

#include <algorithm>
#include <utility>

namespace covering {

namespace {

// A gain this close to 0 counts as none.
constexpr double kEps = 1e-9;

// The cheapest type in any range of types: minima over ranges of 2^k types from each start.
class CheapestInRange {
  public:
    explicit CheapestInRange(const std::vector<double>& price) : price_(price) {
        const size_t m = price.size();
        level_.push_back(std::vector<uint32_t>(m));
        for (size_t t = 0; t < m; ++t)
            level_[0][t] = static_cast<uint32_t>(t);
        for (size_t width = 2; width <= m; width *= 2) {
            const std::vector<uint32_t>& below = level_.back();
            std::vector<uint32_t> next(m - width + 1);
            for (size_t t = 0; t + width <= m; ++t)
                next[t] = cheaper(below[t], below[t + width / 2]);
            level_.push_back(std::move(next));
        }
    }

    // Returns the cheapest type from first to before last (first < last).
    uint32_t in(size_t first, size_t last) const {
        size_t k = 0;
        while ((size_t{2} << k) <= last - first)
            ++k;
        return cheaper(level_[k][first], level_[k][last - (size_t{1} << k)]);
    }

    // Returns the work of the table: one cell per type and level.
    int64_t cells() const {
        return static_cast<int64_t>(level_.size() * price_.size());
    }

  private:
    uint32_t cheaper(uint32_t a, uint32_t b) const { return price_[b] < price_[a] ? b : a; }

    const std::vector<double>& price_;
    std::vector<std::vector<uint32_t>> level_;  // level k: the cheapest of 2^k types from each
};

// Returns how many types (largest first) have a value of at least need.
size_t reachingAtLeast(const Types& types, int64_t need) {
    return static_cast<size_t>(
        std::partition_point(types.value.begin(), types.value.end(),
                             [&](int64_t v) { return v >= need; }) -
        types.value.begin());
}

// A bin found: its types (one to three, repeated where an item is taken twice) and its gain.
struct Candidate {
    double gain;
    uint32_t type[3];
    int32_t items;
};

}  // namespace

std::vector<std::vector<int32_t>> payingShortBins(const Types& types, int64_t goal,
                                                  const std::vector<double>& price, size_t most,
                                                  int64_t& steps) {
    const size_t m = types.value.size();
    std::vector<double> y(m);
    for (size_t t = 0; t < m; ++t)
        y[t] = std::max(0.0, price[t]);
    const CheapestInRange cheapest(y);
    steps += cheapest.cells();
    std::vector<Candidate> found;
    // Pairs: the cheapest partner of each type among those at least as large that complete it.
    for (size_t t = 0; t < m; ++t) {
        const size_t reach = std::min(reachingAtLeast(types, goal - types.value[t]), t + 1);
        if (reach == 0) continue;
        size_t u = m;
        if (reach > t && types.count[t] >= 2) u = t;
        if (t > 0 && reach > 0) {
            const size_t other = cheapest.in(0, std::min(reach, t));
            if (u == m || y[other] < y[u]) u = other;
        }
        if (u == m) continue;
        const double gain = 1 - y[t] - y[u];
        if (gain > kEps)
            found.push_back({gain, {static_cast<uint32_t>(u), static_cast<uint32_t>(t), 0}, 2});
    }
    // Triples t >= s >= u by value that no pair of them completes: per t and s, the cheapest u.
    for (size_t t = 0; t < m; ++t) {
        size_t reach = m;  // the types that reach the need; fewer as s grows and need with it
        for (size_t s = t; s < m; ++s) {
            if (s == t && types.count[t] < 2) continue;
            const int64_t two = types.value[t] + types.value[s];
            if (two >= goal) continue;
            const int64_t need = goal - two;
            if (need > types.value[s]) break;  // smaller s need more still
            while (reach > 0 && types.value[reach - 1] < need)
                --reach;
            // u from s on: s itself only where its items allow a third (or second) one.
            const int32_t sameAsS = 1 + (s == t ? 1 : 0);
            size_t u = m;
            if (types.count[s] > sameAsS) u = s;
            if (reach > s + 1) {
                const size_t other = cheapest.in(s + 1, reach);
                if (u == m || y[other] < y[u]) u = other;
            }
            if (u == m) continue;
            // Minimal: without the smallest item u, the two others fall short (checked above).
            const double gain = 1 - y[t] - y[s] - y[u];
            if (gain > kEps)
                found.push_back({gain,
                                 {static_cast<uint32_t>(t), static_cast<uint32_t>(s),
                                  static_cast<uint32_t>(u)},
                                 3});
        }
        steps += static_cast<int64_t>(m);
    }
    steps += static_cast<int64_t>(m);
    const size_t keep = std::min(most, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep), found.end(),
                      [](const Candidate& a, const Candidate& b) {
                          if (a.gain != b.gain) return a.gain > b.gain;
                          return std::lexicographical_compare(a.type, a.type + 3, b.type,
                                                              b.type + 3);
                      });
    std::vector<std::vector<int32_t>> bins;
    for (size_t k = 0; k < keep; ++k) {
        std::vector<int32_t> bin(m, 0);
        for (int32_t i = 0; i < found[k].items; ++i)
            ++bin[found[k].type[i]];
        bins.push_back(std::move(bin));
    }
    return bins;
}

}  // namespace covering
