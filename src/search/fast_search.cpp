#include "search/fast_search.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

// Why one walk finds the recorded pass. Between passes the skip flags are exactly the skips of
// the current path, so the enumeration is a depth-first search over take (first) and skip
// (second) at each position after the start, with three cuts: a pass ends at the first
// candidate that reaches the goal (Add) or does not fit the room (del), and then that
// candidate has no skip branch; after a pass that ran through the end, skipping more of the
// candidates behind its last skip is never tried. None of the cuts removes the best value, so
// the best value is the plain subset-sum optimum, and "does the subtree at this node hold a
// visited pass of the best value" is one bit test on the subset sums of the candidates from
// here to the end. The recorded pass is the first exact pass (Add), the last visited pass of
// the least total (Add without an exact pass: an equal total replaces the earlier one), or the
// first visited pass of the least room (del: only a strictly smaller room replaces).
//
// All amounts are divided by their greatest common divisor: the comparisons with the goal and
// the room keep their outcome when the goal is rounded up (Add) and the target rounded down
// (del), and a remainder only rules out an exact end.

namespace {

using Word = uint64_t;
constexpr int kWordBits = 64;

// The instance in units of the amounts' greatest common divisor.
struct Scaled {
    std::vector<int64_t> a;       // entries 1 to n
    std::vector<int64_t> suffix;  // suffix[j] = a[j] + ... + a[n]; suffix[n + 1] = 0
    int64_t unit = 1;             // the greatest common divisor
    int64_t target = 0;           // Add: the goal rounded up; del: the removal target rounded down
    int64_t remainder = 0;        // what the division left of the goal or target
    int64_t maxAmount = 0;
    uint64_t bits = 0;  // width of the bitsets
};

Scaled scale(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target) {
    Scaled s;
    int64_t unit = 0;
    for (int32_t j = 1; j <= n; ++j)
        unit = std::gcd(unit, int64_t{amounts[j]});
    if (unit == 0) unit = 1;
    s.unit = unit;
    s.a.assign(n + 2, 0);
    s.suffix.assign(n + 2, 0);
    for (int32_t j = 1; j <= n; ++j)
        s.a[j] = amounts[j] / unit;
    for (int32_t j = n; j >= 1; --j)
        s.suffix[j] = s.suffix[j + 1] + s.a[j];
    s.maxAmount = n >= 1 ? s.a[n] : 0;
    s.remainder = target % unit;
    if (method == SearchMethod::Add) {
        s.target = target / unit + (s.remainder != 0 ? 1 : 0);
        s.bits = static_cast<uint64_t>(s.target + s.maxAmount + 1);
    } else {
        s.target = target / unit;
        s.bits = static_cast<uint64_t>(s.target + 1);
    }
    return s;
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

// Subset sums of a[j..n] for every j from 1 to n + 1, as bitsets truncated to `bits` bits,
// each held only up to the word that can hold the largest sum of a[j..n]. When all of them fit
// the budget all are kept; otherwise every blockSize-th is kept as a checkpoint, and a block of
// them is rebuilt from the checkpoint above it when a bitset inside it is asked for.
class SuffixSums {
  public:
    SuffixSums(const Scaled& s, int32_t n, int32_t blockSize)
        : s_(s),
          n_(n),
          block_(blockSize),
          words_((s.bits + kWordBits - 1) / kWordBits),
          kept_(n + 2) {}

    // Returns the bytes that the bitsets take with the given block size.
    static size_t bytesFor(const Scaled& s, int32_t n, int32_t blockSize) {
        const uint64_t words = (s.bits + kWordBits - 1) / kWordBits;
        double total = 0;
        for (int32_t j = 1; j <= n + 1; ++j) {
            if (isCheckpoint(j, n, blockSize)) total += static_cast<double>(activeWords(s, j));
        }
        // The working pair of the sweep, and the block being walked through.
        total += static_cast<double>(words) * (2 + blockSize);
        const double bytes = total * sizeof(Word);
        return bytes > 1e18 ? SIZE_MAX : static_cast<size_t>(bytes);
    }

    // Runs visit(j, R_{j+1}) for j from n down to 1, keeping the checkpoints on the way.
    template <typename Visit>
    void sweep(Visit visit) {
        Kept& last = keep(n_ + 1);
        last.words[0] = 1;
        BitsetView current{last.words.get(), last.size};
        std::vector<Word> scratch[2];
        int nextScratch = 0;
        for (int32_t j = n_; j >= 1; --j) {
            visit(j, current);
            const size_t active = activeWords(s_, j);
            Word* next;
            if (isCheckpoint(j, n_, block_)) {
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

    // Returns R_j, for j from 1 to n + 1, exact at least up to bit highestBit. The low bits of
    // a sum set depend only on the low bits of the set it grows from, so a block is rebuilt
    // only up to the highest bit asked for; the walk asks for ever lower bits.
    BitsetView at(int32_t j, int64_t highestBit) {
        if (kept_[j].words) return {kept_[j].words.get(), kept_[j].size};
        const int32_t first = 1 + ((j - 1) / block_) * block_;
        const size_t needed = static_cast<size_t>(std::max<int64_t>(highestBit, 0) / kWordBits + 1);
        if (first != blockFirst_ || needed > blockWords_) rebuildBlock(first, needed);
        return {blockSets_[j - first].data(), std::min(activeWords(s_, j), blockWords_)};
    }

  private:
    struct Kept {
        std::unique_ptr<Word[]> words;
        size_t size = 0;
    };

    static bool isCheckpoint(int32_t j, int32_t n, int32_t blockSize) {
        return (j - 1) % blockSize == 0 || j == n + 1;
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

    void rebuildBlock(int32_t first, size_t words) {
        const int32_t top = std::min(first + block_, n_ + 1);
        blockSets_.resize(block_);
        BitsetView above{kept_[top].words.get(), std::min(kept_[top].size, words)};
        for (int32_t j = top - 1; j >= first; --j) {
            std::vector<Word>& set = blockSets_[j - first];
            const size_t active = std::min(activeWords(s_, j), words);
            if (set.size() < active) set.resize(active);
            shiftOrInto(set.data(), active, above.words, above.size, shiftOf(j));
            maskTop(set.data(), active);
            above = {set.data(), active};
        }
        blockFirst_ = first;
        blockWords_ = words;
    }

    const Scaled& s_;
    int32_t n_;
    int32_t block_;
    size_t words_;
    std::vector<Kept> kept_;                    // entry j: R_j when it is kept
    std::vector<std::vector<Word>> blockSets_;  // R_first .. R_{first + block - 1}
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
            const int64_t found = i + __builtin_ctzll(word);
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
        if (word != 0) return (i / kWordBits) * kWordBits + (kWordBits - 1 - __builtin_clzll(word));
        i = (i / kWordBits) * kWordBits - 1;
    }
    return -1;
}

bool applicable(const AmountArray& amounts, int32_t n, int64_t target) {
    if (n < 1 || n > kMaxReceipts || target < 1) return false;
    for (int32_t j = 1; j <= n; ++j) {
        if (amounts[j] < 0 || amounts[j] >= target) return false;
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

}  // namespace

size_t fastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target) {
    if (!applicable(amounts, n, target)) return 0;
    const Scaled s = scale(amounts, n, method, target);
    return SuffixSums::bytesFor(s, n, blockSizeFor(n));
}

std::optional<RecordedPass> findRecordedPass(const AmountArray& amounts, int32_t n,
                                             SearchMethod method, int64_t target,
                                             size_t budgetBytes, SearchObserver* observer) {
    SearchObserver& told = observer ? *observer : nullSearchObserver();
    if (!applicable(amounts, n, target)) return std::nullopt;
    const Scaled s = scale(amounts, n, method, target);
    const int32_t block = blockSizeFor(n);
    if (SuffixSums::bytesFor(s, n, block) > budgetBytes) return std::nullopt;
    SuffixSums sums(s, n, block);
    const int64_t limit = static_cast<int64_t>(s.bits);

    // Sweep: the best value of every start position's subtree, from its own bitset.
    constexpr int64_t kNone = INT64_MAX;
    int64_t best = kNone;
    int32_t firstBestStart = 0;
    int32_t lastBestStart = 0;
    sums.sweep([&](int32_t start, BitsetView rest) {
        told.working();
        int64_t value = kNone;
        if (method == SearchMethod::Add) {
            const int64_t shortfall = s.target - s.a[start];
            const int64_t sum = nextSetBit(rest, shortfall, limit);
            if (sum >= 0) value = s.a[start] + sum;
        } else {
            const int64_t room = s.target - s.a[start];
            const int64_t sum =
                s.suffix[start + 1] <= room ? s.suffix[start + 1] : previousSetBit(rest, room);
            value = room - sum;
        }
        if (value == kNone) return;
        if (value < best) {
            best = value;
            lastBestStart = start;
        }
        if (value == best) firstBestStart = start;
    });
    if (best == kNone) return std::nullopt;

    RecordedPass pass;
    pass.inPass.assign(n + 1, 0);
    pass.skipFlags.assign(n + 1, 0);
    if (method == SearchMethod::Add) {
        pass.exact = s.remainder == 0 && best == s.target;
        pass.value = best * s.unit;
        pass.start = pass.exact ? firstBestStart : lastBestStart;
        const int64_t excess = best - s.target;
        int64_t shortfall = s.target - s.a[pass.start];
        pass.inPass[pass.start] = 1;
        for (int32_t j = pass.start + 1; j <= n; ++j) {
            told.working();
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
        pass.exact = s.remainder == 0 && best == 0;
        pass.value = s.remainder + best * s.unit;
        pass.start = firstBestStart;
        int64_t room = s.target - s.a[pass.start];
        pass.inPass[pass.start] = 1;
        for (int32_t j = pass.start + 1; j <= n; ++j) {
            told.working();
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
    // digits longer. Add values lie between the goal and the goal plus the largest amount, below
    // twice the goal; a del pass that ends on a candidate too large leaves less room than that
    // 32-bit amount, and one that takes everything leaves the least room there is.

    return pass;
}

int64_t searchFastOrEnumerate(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules) {
    const int32_t n = candidates.candidateCount;
    const int64_t target =
        rules.method == SearchMethod::Add ? workingGoal : chosenSum - workingGoal;
    const std::optional<RecordedPass> pass = findRecordedPass(
        candidates.amounts, n, rules.method, target, kFastSearchBudget, frame.observer);
    if (!pass) {
        return enumerateCombinations(candidates, receiptState, workingGoal, chosenSum, frame,
                                     rules);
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
    frame.observer->startPosition(pass->lastStartShown);
    recordBest(pass->value, frame, n, candidates.receiptPos, receiptState);
    return 0;
}
