#include "search/fast_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <unordered_map>

// Why one walk finds the recorded pass. Between passes the skip flags are exactly the skips of
// the current path, so the enumeration is a depth-first search over take (first) and skip
// (second) at each position after the start, with three cuts: a pass ends at the first
// candidate that reaches the goal (Add) or does not fit the room (del), and then that
// candidate has no skip branch; once a pass has skipped a position and then runs through the
// end, nothing below its last skip is tried any more. Over amounts of 0 or more none of the
// cuts removes the best value, so the best value of a subtree is the plain subset-sum optimum,
// and "does this subtree hold a visited pass of the best value" is one bit test on the subset
// sums of the candidates from here to the end. The recorded pass is the first exact pass (Add),
// the last visited pass of the least total (Add without an exact pass: an equal total replaces
// the earlier one), or the first visited pass of the least room (del: only a strictly smaller
// room replaces).
//
// Negative amounts (refunds) sort first, and there the last cut does hide values: leaving out
// a refund below a node from which everything fits sums higher. So the take and skip choices
// over the negative prefix are walked explicitly, in the enumeration's order and with that cut,
// memoised on (position, partial sum, reached by a skip); the non-negative rest below is
// answered by reachability as above.
//
// All amounts are divided by their greatest common divisor: the comparisons with the goal and
// the room keep their outcome when the goal is rounded up (Add) and the target rounded down
// (del), and a remainder only rules out an exact end.

namespace {

using Word = uint64_t;
constexpr int kWordBits = 64;
constexpr int64_t kNone = INT64_MAX;

// At most this many distinct nodes of the negative prefix are walked; beyond, the enumeration
// runs (only some sixteen or more refunds of different amounts get there).
constexpr size_t kMaxRefundNodes = size_t{1} << 16;

// The instance in units of the amounts' greatest common divisor.
struct Scaled {
    SearchMethod method = SearchMethod::Add;
    int32_t n = 0;
    int32_t negatives = 0;        // amounts 1 to negatives are below 0
    std::vector<int64_t> a;       // entries 1 to n
    std::vector<int64_t> suffix;  // suffix[j] = a[j] + ... + a[n]; suffix[n + 1] = 0
    int64_t unit = 1;             // the greatest common divisor
    int64_t target = 0;           // Add: the goal rounded up; del: the removal target rounded down
    int64_t remainder = 0;        // what the division left of the goal or target
    uint64_t bits = 0;            // width of the bitsets of the non-negative rest
};

Scaled scale(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target) {
    Scaled s;
    s.method = method;
    s.n = n;
    int64_t unit = 0;
    for (int32_t j = 1; j <= n; ++j)
        unit = std::gcd(unit, int64_t{amounts[j]});
    if (unit == 0) unit = 1;
    s.unit = unit;
    s.a.assign(n + 2, 0);
    s.suffix.assign(n + 2, 0);
    for (int32_t j = 1; j <= n; ++j) {
        s.a[j] = amounts[j] / unit;
        if (s.a[j] < 0) s.negatives = j;
    }
    for (int32_t j = n; j >= 1; --j)
        s.suffix[j] = s.suffix[j + 1] + s.a[j];
    const int64_t refunds = s.suffix[1] - s.suffix[s.negatives + 1];  // 0 or below
    const int64_t maxAmount = std::max<int64_t>(n >= 1 ? s.a[n] : 0, 0);
    s.remainder = target % unit;
    // The walk asks the rest for sums up to the target plus what the refunds took off.
    if (method == SearchMethod::Add) {
        s.target = target / unit + (s.remainder != 0 ? 1 : 0);
        s.bits = static_cast<uint64_t>(s.target - refunds + maxAmount + 1);
    } else {
        s.target = target / unit;
        s.bits = static_cast<uint64_t>(s.target - refunds + 1);
    }
    return s;
}

// Returns whether, from a node after position q with value v (Add: the total so far; del: the
// room), every candidate after q can be taken without ending the pass.
bool runsThrough(const Scaled& s, int32_t q, int64_t v) {
    if (s.method == SearchMethod::Add) return v + s.suffix[q + 1] < s.target;
    const int64_t left = v - s.suffix[q + 1];
    return left > 0 || (left == 0 && s.remainder != 0);
}

// A bitset of `size` words; words beyond it are zero.
struct BitsetView {
    const Word* words = nullptr;
    size_t size = 0;
};

// Writes the first dstWords words of src | (src << shift) into dst, reading src as zero beyond
// its srcWords words; dst and src never overlap, which lets the compiler vectorise the bulk.
void shiftOrInto(Word* __restrict dst, size_t dstWords, const Word* __restrict src, size_t srcWords,
                 uint64_t shift) {
    const size_t wordShift = static_cast<size_t>(shift / kWordBits);
    const unsigned bitShift = static_cast<unsigned>(shift % kWordBits);
    const auto srcAt = [&](size_t x) -> Word { return x < srcWords ? src[x] : 0; };
    // One word, with every source word checked against the bounds.
    const auto word = [&](size_t i) {
        Word w = srcAt(i);
        if (i >= wordShift) {
            const size_t k = i - wordShift;
            w |= srcAt(k) << bitShift;
            if (bitShift != 0 && k >= 1) w |= srcAt(k - 1) >> (kWordBits - bitShift);
        }
        dst[i] = w;
    };
    // Below the shift only the unshifted words count.
    const size_t copied = std::min({wordShift, srcWords, dstWords});
    for (size_t i = 0; i < copied; ++i)
        dst[i] = src[i];
    for (size_t i = copied; i < std::min(wordShift, dstWords); ++i)
        dst[i] = 0;
    if (wordShift < dstWords) word(wordShift);
    // The bulk, where the word itself and both shifted source words exist.
    const size_t bulkBegin = wordShift + 1;
    const size_t bulkEnd = std::min(srcWords, dstWords);
    if (bitShift == 0) {
        for (size_t i = bulkBegin; i < bulkEnd; ++i)
            dst[i] = src[i] | src[i - wordShift];
    } else {
        for (size_t i = bulkBegin; i < bulkEnd; ++i) {
            dst[i] = src[i] | (src[i - wordShift] << bitShift) |
                     (src[i - wordShift - 1] >> (kWordBits - bitShift));
        }
    }
    for (size_t i = std::max(bulkBegin, bulkEnd); i < dstWords; ++i)
        word(i);
}

// Subset sums of a[j..n] for every j from first to n + 1, where a[first..n] are 0 or more, as
// bitsets truncated to `bits` bits, each held only up to the word that can hold the largest sum
// of a[j..n]. When all of them fit the budget all are kept; otherwise every blockSize-th is kept
// as a checkpoint (and always R_first), and a block of them is rebuilt from the checkpoint above
// it when a bitset inside it is asked for.
class SuffixSums {
  public:
    SuffixSums(const Scaled& s, int32_t first, int32_t blockSize)
        : s_(s),
          n_(s.n),
          first_(first),
          block_(blockSize),
          words_((s.bits + kWordBits - 1) / kWordBits),
          kept_(s.n + 2) {}

    // Returns the bytes that the bitsets take with the given block size.
    static size_t bytesFor(const Scaled& s, int32_t first, int32_t blockSize) {
        const uint64_t words = (s.bits + kWordBits - 1) / kWordBits;
        double total = 0;
        for (int32_t j = first; j <= s.n + 1; ++j) {
            if (isCheckpoint(j, s.n, first, blockSize))
                total += static_cast<double>(activeWords(s, j));
        }
        // The working pair of the sweep, and the block being walked through.
        total += static_cast<double>(words) * (2 + blockSize);
        const double bytes = total * sizeof(Word);
        return bytes > 1e18 ? SIZE_MAX : static_cast<size_t>(bytes);
    }

    // Runs visit(j, R_{j+1}) for j from n down to first, keeping the checkpoints on the way.
    template <typename Visit>
    void sweep(Visit visit) {
        Kept& last = keep(n_ + 1);
        last.words[0] = 1;
        BitsetView current{last.words.get(), last.size};
        std::vector<Word> scratch[2];
        int nextScratch = 0;
        for (int32_t j = n_; j >= first_; --j) {
            visit(j, current);
            const size_t active = activeWords(s_, j);
            Word* next;
            if (isCheckpoint(j, n_, first_, block_)) {
                next = keep(j).words.get();
            } else {
                std::vector<Word>& buffer = scratch[nextScratch];
                nextScratch ^= 1;
                buffer.resize(words_);
                next = buffer.data();
            }
            shiftOrInto(next, active, current.words, current.size, shiftOf(j));
            maskTop(next, active);
            current = {next, active};
        }
    }

    // Returns R_j, for j from first to n + 1, exact at least up to bit highestBit. The low bits
    // of a sum set depend only on the low bits of the set it grows from, so a block is rebuilt
    // only up to the highest bit asked for; the walk asks for ever lower bits.
    BitsetView at(int32_t j, int64_t highestBit) {
        if (kept_[j].words) return {kept_[j].words.get(), kept_[j].size};
        const int32_t blockFirst = first_ + ((j - first_) / block_) * block_;
        const size_t needed = static_cast<size_t>(std::max<int64_t>(highestBit, 0) / kWordBits + 1);
        if (blockFirst != blockFirst_ || needed > blockWords_) rebuildBlock(blockFirst, needed);
        return {blockSets_[j - blockFirst].data(), std::min(activeWords(s_, j), blockWords_)};
    }

  private:
    struct Kept {
        std::unique_ptr<Word[]> words;
        size_t size = 0;
    };

    static bool isCheckpoint(int32_t j, int32_t n, int32_t first, int32_t blockSize) {
        return (j - first) % blockSize == 0 || j == n + 1;
    }

    // Returns how many words can hold a sum of a[j..n].
    static size_t activeWords(const Scaled& s, int32_t j) {
        const uint64_t reach = std::min<uint64_t>(s.bits - 1, static_cast<uint64_t>(s.suffix[j]));
        return static_cast<size_t>(reach / kWordBits + 1);
    }

    Kept& keep(int32_t j) {
        Kept& kept = kept_[j];
        kept.size = activeWords(s_, j);
        kept.words = std::make_unique_for_overwrite<Word[]>(kept.size);
        return kept;
    }

    uint64_t shiftOf(int32_t j) const {
        return std::min<uint64_t>(static_cast<uint64_t>(s_.a[j]), s_.bits);
    }

    // Clears the bits at and above `bits` in the last word, when that word is held.
    void maskTop(Word* set, size_t size) const {
        const unsigned used = s_.bits % kWordBits;
        if (used != 0 && size == words_) set[size - 1] &= (Word{1} << used) - 1;
    }

    void rebuildBlock(int32_t blockFirst, size_t words) {
        const int32_t top = std::min(blockFirst + block_, n_ + 1);
        blockSets_.resize(block_);
        BitsetView above{kept_[top].words.get(), std::min(kept_[top].size, words)};
        for (int32_t j = top - 1; j >= blockFirst; --j) {
            std::vector<Word>& set = blockSets_[j - blockFirst];
            const size_t active = std::min(activeWords(s_, j), words);
            if (set.size() < active) set.resize(active);
            shiftOrInto(set.data(), active, above.words, above.size, shiftOf(j));
            maskTop(set.data(), active);
            above = {set.data(), active};
        }
        blockFirst_ = blockFirst;
        blockWords_ = words;
    }

    const Scaled& s_;
    int32_t n_;
    int32_t first_;
    int32_t block_;
    size_t words_;
    std::vector<Kept> kept_;                    // entry j: R_j when it is kept
    std::vector<std::vector<Word>> blockSets_;  // R_blockFirst .. R_{blockFirst + block - 1}
    int32_t blockFirst_ = 0;
    size_t blockWords_ = 0;  // how many low words of the block's bitsets are exact
};

bool bitAt(BitsetView set, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index / kWordBits) >= set.size) return false;
    return (set.words[index / kWordBits] >> (index % kWordBits)) & 1;
}

// Returns the lowest set bit at index from or above, below limit; -1 when there is none.
int64_t nextSetBit(BitsetView set, int64_t from, int64_t limit) {
    limit = std::min<int64_t>(limit, static_cast<int64_t>(set.size) * kWordBits);
    for (int64_t i = std::max<int64_t>(from, 0); i < limit;) {
        const Word word = set.words[i / kWordBits] >> (i % kWordBits);
        if (word != 0) {
            const int64_t found = i + std::countr_zero(word);
            return found < limit ? found : -1;
        }
        i = (i / kWordBits + 1) * kWordBits;
    }
    return -1;
}

// Returns the highest set bit at index at or below from; -1 when there is none.
int64_t previousSetBit(BitsetView set, int64_t from) {
    from = std::min<int64_t>(from, static_cast<int64_t>(set.size) * kWordBits - 1);
    for (int64_t i = from; i >= 0;) {
        const unsigned offset = static_cast<unsigned>(i % kWordBits);
        Word word = set.words[i / kWordBits];
        if (offset != kWordBits - 1) word &= (Word{2} << offset) - 1;
        if (word != 0)
            return (i / kWordBits) * kWordBits + (kWordBits - 1 - std::countl_zero(word));
        i = (i / kWordBits) * kWordBits - 1;
    }
    return -1;
}

bool applicable(const AmountArray& amounts, int32_t n, int64_t target) {
    if (n < 1 || n > kMaxReceipts || target < 1) return false;
    for (int32_t j = 1; j <= n; ++j) {
        if (amounts[j] >= target) return false;
        if (j > 1 && amounts[j] < amounts[j - 1]) return false;
    }
    return true;
}

// Returns the block size: about the square root of n, which keeps the fewest bitsets at a time.
// Keeping every bitset instead would save the rebuild of the blocks the walk passes through, but
// costs more than it saves: fresh memory is slower to fill than a reused block that stays in
// the cache.
int32_t blockSizeFor(int32_t n) {
    return std::max<int32_t>(
        2, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n) + 1))));
}

// Returns the best value of a pass over {start} and a subset of the non-negative candidates
// from position j on, given v after the start (Add: the total; del: the room); kNone when no
// such pass reaches the goal.
int64_t restValue(const Scaled& s, BitsetView rest, int32_t j, int64_t v) {
    if (s.method == SearchMethod::Add) {
        const int64_t sum = nextSetBit(rest, s.target - v, static_cast<int64_t>(s.bits));
        return sum >= 0 ? v + sum : kNone;
    }
    const int64_t sum = s.suffix[j] <= v ? s.suffix[j] : previousSetBit(rest, v);
    return v - sum;
}

// The take and skip choices over the negative prefix, each node's best value memoised.
class RefundTree {
  public:
    RefundTree(const Scaled& s, BitsetView rest) : s_(s), rest_(rest) {}

    // Returns the best value in the subtree of the node after position q with value v (Add:
    // the total; del: the room), reached by a skip of q or not; kNone when it holds no pass
    // that reaches the goal.
    int64_t best(int32_t q, int64_t v, bool bySkip) {
        if (overflow_) return kNone;
        if (bySkip && runsThrough(s_, q, v))
            return s_.method == SearchMethod::Add ? kNone : v - s_.suffix[q + 1];
        if (q == s_.negatives) return restValue(s_, rest_, q + 1, v);
        const Key key{q, bySkip, v};
        if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
        if (memo_.size() >= kMaxRefundNodes) {
            overflow_ = true;
            return kNone;
        }
        const int64_t value = std::min(best(q + 1, taken(q + 1, v), false), best(q + 1, v, true));
        memo_.emplace(key, value);
        return value;
    }

    // Returns v after taking (Add) or taking away (del) candidate j.
    int64_t taken(int32_t j, int64_t v) const {
        return s_.method == SearchMethod::Add ? v + s_.a[j] : v - s_.a[j];
    }

    // Returns whether the tree grew beyond what it may hold; its values are then not exact.
    bool overflowed() const { return overflow_; }

  private:
    struct Key {
        int32_t q;
        bool bySkip;
        int64_t v;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<int64_t>()(k.v) * 31 + static_cast<size_t>(k.q) * 2 + k.bySkip;
        }
    };

    const Scaled& s_;
    BitsetView rest_;
    std::unordered_map<Key, int64_t, KeyHash> memo_;
    bool overflow_ = false;
};

}  // namespace

size_t fastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target) {
    if (!applicable(amounts, n, target)) return 0;
    const Scaled s = scale(amounts, n, method, target);
    return SuffixSums::bytesFor(s, s.negatives + 1, blockSizeFor(n - s.negatives));
}

std::optional<RecordedPass> findRecordedPass(const AmountArray& amounts, int32_t n,
                                             SearchMethod method, int64_t target,
                                             int64_t startValue, size_t budgetBytes) {
    if (!applicable(amounts, n, target)) return std::nullopt;
    const Scaled s = scale(amounts, n, method, target);
    const int32_t first = s.negatives + 1;
    const int32_t block = blockSizeFor(n - s.negatives);
    if (SuffixSums::bytesFor(s, first, block) > budgetBytes) return std::nullopt;
    SuffixSums sums(s, first, block);
    const bool add = method == SearchMethod::Add;

    // The best value of every start position's subtree: from its own bitset over the
    // non-negative rest, or through the tree of refund choices.
    std::vector<int64_t> startBest(n + 1, kNone);
    sums.sweep([&](int32_t start, BitsetView rest) {
        startBest[start] = restValue(s, rest, start + 1, add ? s.a[start] : s.target - s.a[start]);
    });
    RefundTree refunds(s, sums.at(first, static_cast<int64_t>(s.bits)));
    for (int32_t start = 1; start <= s.negatives; ++start)
        startBest[start] = refunds.best(start, add ? s.a[start] : s.target - s.a[start], false);
    if (refunds.overflowed()) return std::nullopt;

    int64_t best = kNone;
    int32_t firstBestStart = 0;
    int32_t lastBestStart = 0;
    for (int32_t start = n; start >= 1; --start) {
        if (startBest[start] < best) {
            best = startBest[start];
            lastBestStart = start;
        }
        if (startBest[start] == best) firstBestStart = start;
    }

    RecordedPass pass;
    pass.inPass.assign(n + 1, 0);
    pass.skipFlags.assign(n + 1, 0);
    pass.lastStartShown = n;
    if (best == kNone) return pass;
    pass.exact = s.remainder == 0 && best == (add ? s.target : 0);
    pass.value = add ? best * s.unit : s.remainder + best * s.unit;
    // The enumeration records a pass only when it beats the value tempMin starts from.
    pass.recorded = add ? pass.value <= startValue : pass.value < startValue;
    if (!pass.recorded) {
        pass.exact = false;
        pass.value = 0;
        return pass;
    }
    // Add without an exact pass keeps the last pass of the best total, else the first one.
    const bool preferLast = add && !pass.exact;
    pass.start = preferLast ? lastBestStart : firstBestStart;
    pass.inPass[pass.start] = 1;
    int64_t v = add ? s.a[pass.start] : s.target - s.a[pass.start];

    // Through the refunds, as the tree's values say.
    int32_t j = pass.start + 1;
    if (pass.start <= s.negatives) {
        bool bySkip = false;
        int32_t q = pass.start;
        for (;; ++q) {
            if (bySkip && runsThrough(s, q, v)) {
                for (int32_t k = q + 1; k <= n; ++k)
                    pass.inPass[k] = 1;
                pass.lastStartShown = pass.exact ? pass.start : n;
                return pass;
            }
            if (q == s.negatives) break;
            const int64_t takeValue = refunds.taken(q + 1, v);
            const bool take = preferLast ? refunds.best(q + 1, v, true) != best
                                         : refunds.best(q + 1, takeValue, false) == best;
            if (take) {
                pass.inPass[q + 1] = 1;
                v = takeValue;
            } else {
                pass.skipFlags[q + 1] = 1;
            }
            bySkip = !take;
        }
        j = first;
    }

    // Through the non-negative rest, one bit test per position.
    if (add) {
        const int64_t excess = best - s.target;
        int64_t shortfall = s.target - v;
        for (; j <= n; ++j) {
            if (s.a[j] >= shortfall) {
                pass.inPass[j] = 1;
                break;
            }
            const BitsetView rest = sums.at(j + 1, shortfall + excess);
            const bool take =
                pass.exact ? bitAt(rest, shortfall - s.a[j]) : !bitAt(rest, shortfall + excess);
            if (take) {
                pass.inPass[j] = 1;
                shortfall -= s.a[j];
            } else {
                pass.skipFlags[j] = 1;
            }
        }
    } else {
        int64_t room = v;
        for (; j <= n; ++j) {
            if (s.a[j] > room) break;
            if (s.remainder == 0 && s.a[j] == room) {
                pass.inPass[j] = 1;
                break;
            }
            if (bitAt(sums.at(j + 1, room - best), room - s.a[j] - best)) {
                pass.inPass[j] = 1;
                room -= s.a[j];
            } else {
                pass.skipFlags[j] = 1;
            }
        }
    }
    pass.lastStartShown = pass.exact ? pass.start : n;
    // Drawing only this record leaves the progress line as every record would have: a record
    // covers the digits of an earlier one with ten blanks, and no earlier value is more than ten
    // digits longer, every value being a 32-bit sum of 0 or more.
    return pass;
}

int64_t searchFastOrEnumerate(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    const int64_t target =
        rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    const std::optional<RecordedPass> pass =
        findRecordedPass(candidates.amounts, n, rules.method, target, chosenSum);
    if (!pass) {
        return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame,
                                     rules);
    }
    frame.tempMin = chosenSum;
    if (!pass->recorded) {
        // No pass beat the starting value: the states stay, and every start position was shown.
        showStartPosition(pass->lastStartShown);
        return 0;
    }
    // Only the final record is drawn: the earlier ones can be exponentially many, and each
    // record overwrites the whole of what the one before it drew.
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t position = std::abs(candidates.receiptPos[j]);
        const bool positive =
            rules.method == SearchMethod::Add ? pass->inPass[j] : !pass->inPass[j];
        candidates.receiptPos[j] = positive ? position : -position;
        if (j >= 2) frame.skipFlags[j] = pass->skipFlags[j];
    }
    showStartPosition(pass->lastStartShown);
    recordBest(pass->value, frame, n, candidates.receiptPos, receiptState);
    return 0;
}
