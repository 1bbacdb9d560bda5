// The questions of the walk to an exact pass, answered without a store of subset sums (see
// "Exact hits before the sweep" in doc/algorithms.md). Consecutive questions of the walk differ
// by one amount, so most are answered by the witness of the Yes before, as it is, less the
// candidate just taken, or with one amount exchanged. A fresh witness takes the smallest amounts
// first, as the walk does, and completes the rest with at most three larger ones; or takes the
// largest that fit and completes the rest from a narrow bitset over the smallest amounts, or
// from the sums of two halves of a few amounts near the mean that the rest needs. A question
// that at most three amounts can answer is searched through, and small sums go to a narrow
// bitset over the amounts up to them. Each of these is exact, and each counts its steps.

#include "search/exact_witness.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <numeric>

namespace {

// The most amounts that the searches through every choice take: one, two or three, each at most
// the square of the amounts in steps.
constexpr int32_t kFewAmounts = 3;

// How many prefixes of the smallest amounts a fresh witness tries, each one amount shorter.
constexpr int32_t kPrefixTries = 4;

// The words of the bitsets over the smallest amounts that complete a greedy witness.
constexpr int64_t kSmallSumsWords = int64_t{1} << 15;

// The amounts in each half of the few whose sums complete the largest amounts: 2^12 sums each.
constexpr int32_t kHalfAmounts = 12;

constexpr int kWordBits = 64;

}  // namespace

ExactWitness::ExactWitness(const std::vector<int64_t>& a, int32_t n, const WitnessLimits& limits)
    : WitnessSet(a, n), limits_(limits), before_(n + 1, 0) {
    for (int32_t i = 1; i <= n; ++i)
        before_[i] = before_[i - 1] + a[i];
}

// ---- Bookkeeping ----

int64_t ExactWitness::rangeSum(int32_t first, int32_t last) const {
    return last < first ? 0 : before_[last] - before_[first - 1];
}

// Returns the positions from `from` on whose amounts are above 0 and at most x.
ExactWitness::Span ExactWitness::usable(int32_t from, int64_t x) const {
    const auto begin = a_.begin() + from;
    const auto end = a_.begin() + n_ + 1;
    Span span;
    span.first = static_cast<int32_t>(std::upper_bound(begin, end, int64_t{0}) - a_.begin());
    span.last = static_cast<int32_t>(std::upper_bound(begin, end, x) - a_.begin()) - 1;
    return span;
}

// Returns the most amounts of the span that can sum to x: the count of its smallest that fit.
int32_t ExactWitness::mostTaken(const Span& span, int64_t x) const {
    const auto first = before_.begin() + span.first;
    const auto last = before_.begin() + span.last + 1;
    const int64_t limit = before_[span.first - 1] + x;
    return static_cast<int32_t>(std::upper_bound(first, last, limit) - first);
}

// Counts steps; returns whether the question and the whole walk are still within their limits.
bool ExactWitness::spend(int64_t steps) {
    questionSteps_ += steps;
    stepsTaken_ += steps;
    return withinLimits();
}

bool ExactWitness::withinLimits() const {
    return questionSteps_ <= limits_.stepsPerQuestion && stepsTaken_ <= limits_.stepsInAll;
}

WitnessSet::WitnessSet(const std::vector<int64_t>& a, int32_t n)
    : a_(a), n_(n), inWitness_(static_cast<size_t>(std::max(n, 0)) + 2, 0) {}

void WitnessSet::dropBelow(int32_t from) {
    while (witnessHead_ < witness_.size() && witness_[witnessHead_] < from) {
        const int32_t position = witness_[witnessHead_++];
        inWitness_[position] = 0;
        witnessSum_ -= a_[position];
    }
}

void WitnessSet::setWitness(std::vector<int32_t> positions) {
    for (size_t k = witnessHead_; k < witness_.size(); ++k)
        inWitness_[witness_[k]] = 0;
    std::sort(positions.begin(), positions.end());
    witness_ = std::move(positions);
    witnessHead_ = 0;
    witnessSum_ = 0;
    for (const int32_t position : witness_) {
        inWitness_[position] = 1;
        witnessSum_ += a_[position];
    }
}

std::optional<Witnessed> WitnessSet::plainAnswer(int32_t from, int64_t x) {
    dropBelow(from);
    if (x < 0) return Witnessed::No;
    if (witnessSum_ == x) return Witnessed::Yes;
    if (x == 0) {
        setWitness({});
        return Witnessed::Yes;
    }
    if (from > n_) return Witnessed::No;
    return std::nullopt;
}

std::vector<int32_t> WitnessSet::witness() const {
    return {witness_.begin() + static_cast<std::ptrdiff_t>(witnessHead_), witness_.end()};
}

// ---- The witness before, repaired ----

// Returns whether the witness, with one amount taken out, put in or exchanged for one from
// `from` on, sums to x; if so, it is changed so.
bool ExactWitness::repaired(int32_t from, int64_t x) {
    const int64_t excess = witnessSum_ - x;
    std::vector<int32_t> kept = witness();
    if (!spend(static_cast<int64_t>(kept.size()) + 1)) return false;
    // Returns a position from `from` on, outside the witness, of the amount `value`; 0: none.
    auto freePosition = [&](int64_t value) -> int32_t {
        const auto end = a_.begin() + n_ + 1;
        auto at = std::lower_bound(a_.begin() + from, end, value);
        for (; at != end && *at == value; ++at) {
            const int32_t position = static_cast<int32_t>(at - a_.begin());
            if (!inWitness_[position]) return position;
        }
        return 0;
    };
    for (size_t k = 0; k < kept.size(); ++k) {
        if (a_[kept[k]] != excess) continue;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        setWitness(std::move(kept));
        return true;
    }
    if (excess < 0) {
        if (const int32_t added = freePosition(-excess)) {
            kept.push_back(added);
            setWitness(std::move(kept));
            return true;
        }
    }
    for (int32_t& position : kept) {
        const int64_t value = a_[position] - excess;
        if (value < 0) continue;
        const int32_t swapped = freePosition(value);
        if (swapped == 0) continue;
        position = swapped;
        setWitness(std::move(kept));
        return true;
    }
    return false;
}

// ---- Searches through every choice of a few amounts ----

// Returns whether at most `most` (up to kFewAmounts) amounts of the span sum to x, with them in
// found; nullopt when the steps run out first. With `most` the count of the span's smallest
// amounts that fit, no larger choice sums to x, so No is the true answer.
std::optional<Witnessed> ExactWitness::fewAmounts(const Span& span, int64_t x, int32_t most,
                                                  std::vector<int32_t>& found) {
    const auto at = [&](int32_t position) { return a_[position]; };
    // Two positions in [first, last] whose amounts sum to value, closing in from both ends.
    auto pair = [&](int32_t first, int32_t last, int64_t value, int32_t& i, int32_t& k) {
        if (!spend(std::max(last - first + 1, 1))) return false;
        for (i = first, k = last; i < k;) {
            const int64_t sum = at(i) + at(k);
            if (sum == value) return true;
            if (sum < value)
                ++i;
            else
                --k;
        }
        return false;
    };
    const auto begin = a_.begin() + span.first;
    const auto end = a_.begin() + span.last + 1;
    const auto single = std::lower_bound(begin, end, x);
    if (single != end && *single == x) {
        found = {static_cast<int32_t>(single - a_.begin())};
        return Witnessed::Yes;
    }
    int32_t i = 0, k = 0;
    if (most >= 2 && pair(span.first, span.last, x, i, k)) {
        found = {i, k};
        return Witnessed::Yes;
    }
    if (!withinLimits()) return std::nullopt;
    if (most < 3) return Witnessed::No;
    for (int32_t first = span.first; first + 2 <= span.last; ++first) {
        const int64_t rest = x - at(first);
        if (at(first + 1) + at(first + 2) > rest) break;
        const int32_t last = static_cast<int32_t>(
            std::upper_bound(a_.begin() + first + 1, end, rest) - a_.begin() - 1);
        if (last >= first + 2 && at(last - 1) + at(last) < rest) continue;
        if (pair(first + 1, last, rest, i, k)) {
            found = {first, i, k};
            return Witnessed::Yes;
        }
        if (!withinLimits()) return std::nullopt;
    }
    return Witnessed::No;
}

// Returns whether a witness of the smallest amounts from `from` on, as many as leave room for
// the next, less one to kPrefixTries - 1 of them, completed by at most kFewAmounts larger ones,
// sums to x; if so, it becomes the witness.
bool ExactWitness::prefixAndFew(int32_t from, int64_t x) {
    // The longest prefix after which the next amount still fits: its length, by bisection.
    auto roomAfter = [&](int32_t length) {
        return from + length <= n_ && x - rangeSum(from, from + length - 1) >= a_[from + length];
    };
    int32_t low = 0, high = n_ - from + 1;
    if (!roomAfter(0)) return false;
    while (high - low > 1) {
        const int32_t mid = low + (high - low) / 2;
        (roomAfter(mid) ? low : high) = mid;
    }
    for (int32_t tried = 0; tried < kPrefixTries && low - tried >= 0; ++tried) {
        const int32_t length = low - tried;
        const int64_t rest = x - rangeSum(from, from + length - 1);
        const Span span = usable(from + length, rest);
        if (span.size() <= 0) continue;
        // The fewest of the span that reach rest: its largest ones.
        if (rangeSum(std::max(span.first, span.last - kFewAmounts + 1), span.last) < rest) break;
        std::vector<int32_t> found;
        const int32_t most = std::min(mostTaken(span, rest), kFewAmounts);
        const std::optional<Witnessed> answer = fewAmounts(span, rest, most, found);
        if (!answer) return false;
        if (*answer != Witnessed::Yes) continue;
        for (int32_t position = from; position < from + length; ++position)
            found.push_back(position);
        setWitness(std::move(found));
        return true;
    }
    return false;
}

// ---- Narrow bitsets over the smallest amounts ----

// The subset sums of the amounts at positions first to first + count - 1, up to a width, one
// bitset per amount taken in, so that a witness can be read back.
struct ExactWitness::SmallSums {
    int32_t first = 0;
    int64_t count = 0;
    size_t words = 0;
    std::vector<uint64_t> layers;  // layer k: the sums of the first k amounts

    bool has(int64_t layer, int64_t value) const {
        return (layers[static_cast<size_t>(layer) * words + static_cast<size_t>(value / kWordBits)] >>
                (value % kWordBits)) & 1;
    }
};

// Returns the sums of `count` amounts from `first` on, up to `top`, ending early at the first
// layer that holds `stopAt` (count is then that layer).
ExactWitness::SmallSums ExactWitness::smallSums(int32_t first, int64_t count, int64_t top,
                                                int64_t stopAt) const {
    SmallSums sums;
    sums.first = first;
    sums.words = static_cast<size_t>(top / kWordBits + 1);
    sums.layers.assign(static_cast<size_t>(count + 1) * sums.words, 0);
    sums.layers[0] = 1;
    const int64_t words = static_cast<int64_t>(sums.words);
    for (int64_t layer = 1; layer <= count; ++layer) {
        const uint64_t* in = &sums.layers[static_cast<size_t>(layer - 1) * sums.words];
        uint64_t* out = &sums.layers[static_cast<size_t>(layer) * sums.words];
        const int64_t amount = a_[first + layer - 1];
        const int64_t wordShift = amount / kWordBits;
        const int bitShift = static_cast<int>(amount % kWordBits);
        for (int64_t w = 0; w < words; ++w) {
            uint64_t word = in[w];
            if (w >= wordShift) {
                word |= in[w - wordShift] << bitShift;
                if (bitShift != 0 && w > wordShift)
                    word |= in[w - wordShift - 1] >> (kWordBits - bitShift);
            }
            out[w] = word;
        }
        sums.count = layer;
        if (stopAt >= 0 && sums.has(layer, stopAt)) break;
    }
    return sums;
}

// Returns the positions of the amounts that make `value`, a sum that the last layer holds.
std::vector<int32_t> ExactWitness::readBack(const SmallSums& sums, int64_t value) const {
    std::vector<int32_t> found;
    for (int64_t layer = sums.count; layer >= 1 && value > 0; --layer) {
        if (sums.has(layer - 1, value)) continue;
        const int32_t position = sums.first + static_cast<int32_t>(layer) - 1;
        found.push_back(position);
        value -= a_[position];
    }
    return found;
}

// Returns whether some amounts of the span sum to x, from the subset sums of the span up to x;
// nullopt when the bitsets would take more steps than the question has left.
std::optional<Witnessed> ExactWitness::narrowBitset(const Span& span, int64_t x) {
    const int64_t words = x / kWordBits + 1;
    const int64_t count = span.size();
    if (count * words > limits_.stepsPerQuestion - questionSteps_) return std::nullopt;
    if (!spend(count * words)) return std::nullopt;
    const SmallSums sums = smallSums(span.first, count, x, x);
    if (!sums.has(sums.count, x)) return Witnessed::No;
    setWitness(readBack(sums, x));
    return Witnessed::Yes;
}

// Returns whether the largest amounts that fit, down to a remainder that the smallest amounts
// of the span can make, sum to x with some of those; the last of the large ones may be exchanged
// for any other. If so, that is the witness.
bool ExactWitness::greedyAndBitset(const Span& span, int64_t x) {
    // The smallest amounts, as many as a narrow bitset over their total holds within its words.
    int64_t count = 0, reserved = 0;
    while (count < span.size()) {
        const int64_t total = reserved + a_[span.first + count];
        if ((count + 1) * (total / kWordBits + 1) > kSmallSumsWords) break;
        reserved = total;
        ++count;
    }
    const int32_t firstLarge = span.first + static_cast<int32_t>(count);
    if (count == 0 || firstLarge > span.last) return false;
    if (!spend(count * (reserved / kWordBits + 1) + 2 * (span.last - firstLarge + 1)))
        return false;
    // Down to the middle of the small amounts' sums, where they lie thickest, with room left for
    // one more large amount of the middle size, which can then be any of many.
    const int64_t floor = reserved / 2;
    const int64_t lastRoom = a_[firstLarge + (span.last - firstLarge) / 2];
    std::vector<int32_t> large;  // descending
    int64_t left = x;
    for (int32_t position = span.last; position >= firstLarge; --position) {
        if (a_[position] > left - floor - lastRoom) continue;
        large.push_back(position);
        left -= a_[position];
    }
    const SmallSums sums = smallSums(span.first, count, reserved, -1);
    const auto begin = a_.begin() + firstLarge;
    int32_t position =
        static_cast<int32_t>(std::upper_bound(begin, a_.begin() + span.last + 1, left) - a_.begin());
    for (--position; position >= firstLarge; --position) {
        const int64_t small = left - a_[position];
        if (small > reserved) break;
        if (!sums.has(sums.count, small) ||
            std::binary_search(large.rbegin(), large.rend(), position))
            continue;
        large.push_back(position);
        for (const int32_t taken : readBack(sums, small))
            large.push_back(taken);
        setWitness(std::move(large));
        return true;
    }
    return false;
}

// ---- The largest amounts that fit, completed from the sums of two halves ----

// The sums of every choice among a few positions, each with the choice as a mask, sorted.
std::vector<std::pair<int64_t, uint32_t>> ExactWitness::choiceSums(
    const std::vector<int32_t>& positions) const {
    std::vector<std::pair<int64_t, uint32_t>> sums(size_t{1} << positions.size());
    for (size_t mask = 1; mask < sums.size(); ++mask) {
        const int bit = std::countr_zero(mask);
        const int64_t previous = sums[mask & (mask - 1)].first;
        sums[mask] = {previous + a_[positions[static_cast<size_t>(bit)]], static_cast<uint32_t>(mask)};
    }
    std::sort(sums.begin(), sums.end());
    return sums;
}

// Takes the smallest amounts of the span first, as the walk takes them, so that its next
// questions find them in the witness, then the largest that fit, down to floor; marks them in
// taken and appends them to large. Returns what is left of x.
int64_t ExactWitness::smallestThenLargest(const Span& span, int64_t x, int64_t floor,
                                          std::vector<char>& taken,
                                          std::vector<int32_t>& large) const {
    int64_t left = x;
    const auto take = [&](int32_t position) {
        large.push_back(position);
        taken[static_cast<size_t>(position)] = 1;
        left -= a_[position];
    };
    for (int32_t position = span.first;
         position <= span.last && left - a_[position] >= floor + a_[span.last]; ++position)
        take(position);
    for (int32_t position = span.last; position >= span.first; --position)
        if (!taken[static_cast<size_t>(position)] && left - a_[position] >= floor) take(position);
    return left;
}

// Returns up to `count` positions of the span outside taken whose amounts lie nearest to mean,
// outward from it.
std::vector<int32_t> ExactWitness::freeNear(const Span& span, int64_t mean, int32_t count,
                                            const std::vector<char>& taken) const {
    const auto begin = a_.begin() + span.first;
    const auto end = a_.begin() + span.last + 1;
    auto up = std::lower_bound(begin, end, mean), down = up;
    std::vector<int32_t> near;
    while (static_cast<int32_t>(near.size()) < count && (up != end || down != begin)) {
        const bool upwards = down == begin || (up != end && *up - mean <= mean - *(down - 1));
        const int32_t position = static_cast<int32_t>((upwards ? up++ : --down) - a_.begin());
        if (!taken[static_cast<size_t>(position)]) near.push_back(position);
    }
    return near;
}

// Returns whether some of the few sum to x, with them appended to found: every sum of the first
// half met with every sum of the second, the two sorted lists from opposite ends.
bool ExactWitness::meetHalves(const std::vector<int32_t>& few, int64_t x,
                              std::vector<int32_t>& found) const {
    const size_t middle = few.size() / 2;
    const std::vector<int32_t> lower(few.begin(), few.begin() + static_cast<std::ptrdiff_t>(middle));
    const std::vector<int32_t> upper(few.begin() + static_cast<std::ptrdiff_t>(middle), few.end());
    const auto one = choiceSums(lower);
    const auto other = choiceSums(upper);
    size_t i = 0, k = other.size();
    while (i < one.size() && k > 0 && one[i].first + other[k - 1].first != x) {
        if (one[i].first + other[k - 1].first < x)
            ++i;
        else
            --k;
    }
    if (i == one.size() || k == 0) return false;
    for (size_t bit = 0; bit < lower.size(); ++bit)
        if ((one[i].second >> bit) & 1) found.push_back(lower[bit]);
    for (size_t bit = 0; bit < upper.size(); ++bit)
        if ((other[k - 1].second >> bit) & 1) found.push_back(upper[bit]);
    return true;
}

// Returns whether the smallest amounts and the largest that fit, down to what some amounts of
// the middle size make, and some of a few free amounts near the mean that needs sum to x; if
// so, that is the witness. Amounts that lie close together make sums that cluster around whole
// multiples of their mean, and only there are they dense.
bool ExactWitness::greedyAndHalves(const Span& span, int64_t x) {
    constexpr int32_t kFew = 2 * kHalfAmounts;
    if (span.size() < 2 * kFew) return false;
    const int64_t halfSums = int64_t{1} << kHalfAmounts;
    if (!spend(4 * span.size() + halfSums * (2 * kHalfAmounts + 2))) return false;
    // Down to half the few at the middle size, where the sums of the few lie thickest.
    const int64_t middle = a_[span.first + span.size() / 2];
    std::vector<char> taken(static_cast<size_t>(n_) + 2, 0);
    std::vector<int32_t> found;
    const int64_t left = smallestThenLargest(span, x, kHalfAmounts * middle, taken, found);
    // As many amounts of the middle size as left holds, up to half the few.
    const int64_t parts = std::clamp<int64_t>((left + middle / 2) / middle, 1, kHalfAmounts);
    const std::vector<int32_t> few = freeNear(span, left / parts, kFew, taken);
    if (static_cast<int32_t>(few.size()) < kFew || !meetHalves(few, left, found)) return false;
    setWitness(std::move(found));
    return true;
}

// ---- The question ----

Witnessed ExactWitness::contains(int32_t from, int64_t x) {
    questionSteps_ = 0;
    if (const std::optional<Witnessed> plain = plainAnswer(from, x)) return *plain;
    const int64_t all = rangeSum(from, n_);
    if (x > all) return Witnessed::No;
    if (x == all) {
        std::vector<int32_t> every(static_cast<size_t>(n_ - from + 1));
        for (int32_t position = from; position <= n_; ++position)
            every[static_cast<size_t>(position - from)] = position;
        setWitness(std::move(every));
        return Witnessed::Yes;
    }
    if (repaired(from, x)) return Witnessed::Yes;
    // x is a sum of a[from..n] exactly when what it leaves of their total is: the smaller of the
    // two takes fewer amounts and narrower bitsets.
    const int64_t smaller = std::min(x, all - x);
    const Witnessed answer = freshAnswer(from, smaller);
    if (answer == Witnessed::Yes && smaller != x) takeTheOthers(from);
    return answer;
}

Witnessed ExactWitness::freshAnswer(int32_t from, int64_t x) {
    const Span span = usable(from, x);
    if (span.size() <= 0 || rangeSum(span.first, span.last) < x) return Witnessed::No;
    const int32_t most = mostTaken(span, x);
    if (most <= kFewAmounts) {
        std::vector<int32_t> found;
        const std::optional<Witnessed> answer = fewAmounts(span, x, most, found);
        if (answer == Witnessed::Yes) setWitness(std::move(found));
        return answer.value_or(Witnessed::Unknown);
    }
    if (prefixAndFew(from, x) || greedyAndBitset(span, x) || greedyAndHalves(span, x))
        return Witnessed::Yes;
    return narrowBitset(span, x).value_or(Witnessed::Unknown);
}

void ExactWitness::takeTheOthers(int32_t from) {
    std::vector<int32_t> others;
    for (int32_t position = from; position <= n_; ++position)
        if (!inWitness_[position]) others.push_back(position);
    setWitness(std::move(others));
}

// ---- Amounts in any order ----

UnsortedWitness::UnsortedWitness(const std::vector<int64_t>& a, int32_t n,
                                 const WitnessLimits& limits)
    : WitnessSet(a, n), limits_(limits), byAmount_(static_cast<size_t>(std::max(n, 0))) {
    std::iota(byAmount_.begin(), byAmount_.end(), 1);
    std::stable_sort(byAmount_.begin(), byAmount_.end(),
                     [&](int32_t p, int32_t q) { return a_[p] < a_[q]; });
}

Witnessed UnsortedWitness::contains(int32_t from, int64_t x) {
    if (const std::optional<Witnessed> plain = plainAnswer(from, x)) return *plain;
    if (stepsTaken_ > limits_.stepsInAll) return Witnessed::Unknown;
    if (repaired(from, x)) return Witnessed::Yes;
    return freshAnswer(from, x);
}

// Returns whether the witness, with one amount taken out, put in or exchanged for one from
// `from` on, sums to x; if so, it is changed so.
bool UnsortedWitness::repaired(int32_t from, int64_t x) {
    // The amounts from `from` on outside the witness, ascending, for a search by amount.
    std::vector<int64_t> outside;
    std::vector<int32_t> outsideAt;
    for (const int32_t position : byAmount_) {
        if (position < from || inWitness_[position]) continue;
        outside.push_back(a_[position]);
        outsideAt.push_back(position);
    }
    std::vector<int32_t> kept = witness();
    stepsTaken_ += static_cast<int64_t>(byAmount_.size() + kept.size());
    const auto outsideOf = [&](int64_t amount) -> int32_t {
        const auto found = std::lower_bound(outside.begin(), outside.end(), amount);
        return found != outside.end() && *found == amount ? outsideAt[found - outside.begin()] : 0;
    };
    const int64_t missing = x - witnessSum_;
    if (const int32_t added = outsideOf(missing); added != 0) {
        kept.push_back(added);
        setWitness(std::move(kept));
        return true;
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        const int32_t added = outsideOf(a_[kept[k]] + missing);
        if (a_[kept[k]] + missing < 0 || (added == 0 && a_[kept[k]] != -missing)) continue;
        if (added == 0)
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        else
            kept[k] = added;
        setWitness(std::move(kept));
        return true;
    }
    return false;
}

// Asks a fresh ExactWitness over the amounts from `from` on, sorted, and takes its witness.
Witnessed UnsortedWitness::freshAnswer(int32_t from, int64_t x) {
    std::vector<int64_t> sorted(1, 0);
    std::vector<int32_t> positionOf(1, 0);
    for (const int32_t position : byAmount_) {
        if (position < from) continue;
        sorted.push_back(a_[position]);
        positionOf.push_back(position);
    }
    const int32_t count = static_cast<int32_t>(sorted.size()) - 1;
    stepsTaken_ += count;
    const WitnessLimits left{limits_.stepsPerQuestion,
                             std::max<int64_t>(0, limits_.stepsInAll - stepsTaken_)};
    ExactWitness rest(sorted, count, left);
    const Witnessed answer = rest.contains(1, x);
    stepsTaken_ += rest.stepsTaken();
    if (answer != Witnessed::Yes) return answer;
    std::vector<int32_t> found;
    for (const int32_t k : rest.witness())
        found.push_back(positionOf[static_cast<size_t>(k)]);
    setWitness(std::move(found));
    return answer;
}

// ---- The walk to the first exact pass ----

std::optional<ExactPass> firstExactPass(const std::vector<int64_t>& a, int32_t n, int64_t target,
                                        const std::function<void()>& working,
                                        const WitnessLimits& limits) {
    ExactWitness rest(a, n, limits);
    ExactPass pass;
    for (int32_t start = 1; start <= n && pass.start == 0; ++start) {
        working();
        const Witnessed answer = rest.contains(start + 1, target - a[start]);
        if (answer == Witnessed::Unknown) return std::nullopt;
        if (answer == Witnessed::Yes) pass.start = start;
    }
    if (pass.start == 0) return std::nullopt;
    pass.inPass.assign(n + 1, 0);
    pass.skipFlags.assign(n + 1, 0);
    pass.inPass[pass.start] = 1;
    int64_t shortfall = target - a[pass.start];
    for (int32_t j = pass.start + 1; j <= n; ++j) {
        working();
        // The followers of j - 1 complete the shortfall and none is below a[j]: a[j] ends it.
        if (a[j] >= shortfall) {
            pass.inPass[j] = 1;
            return a[j] == shortfall ? std::optional<ExactPass>(std::move(pass)) : std::nullopt;
        }
        const Witnessed answer = rest.contains(j + 1, shortfall - a[j]);
        if (answer == Witnessed::Unknown) return std::nullopt;
        if (answer == Witnessed::Yes) {
            pass.inPass[j] = 1;
            shortfall -= a[j];
        } else {
            pass.skipFlags[j] = 1;
        }
    }
    return std::nullopt;
}
