// The bitset store: the sweep that grows each R_j from R_{j + 1} by one shift-or over its
// window, keeping every spacing-th as a checkpoint; the walk's rebuilding of the block between
// two checkpoints, over the cone of bits it can still ask for; and the cost model that weighs
// the memory of the checkpoints against that rebuilding, and bitsets against sorted sums.
#include "search/sum_bitsets.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "search/memory_budget.h"
#include "search/sum_lists.h"
#include "search/sum_sets.h"

namespace {

// Bitsets that take no more than this together are all kept.
constexpr size_t kSmallBytes = size_t{1} << 20;

// Sweeps of this many words and more try the sorted lists of sum_lists.h first.
constexpr double kWordsForSumLists = double{1 << 24};

// Threads start to pay from windows of this many words, where two of them have a band each;
// below, one thread does the sweep.
constexpr size_t kWordsForThreads = 2 * ShiftOrCrew::kWordsPerPart;

// The sweep takes at most this many threads (fewer where the machine has fewer cores). Even
// the widest sweeps are bound by the memory's speed, which a few cores take up: more of them
// gain little on a machine that also does other work.
constexpr unsigned kMaxSweepThreads = 4;

// Words that one calculation's bitsets leave for the next on the same thread, up to this many
// bytes: fresh memory costs a page fault on its first touch, and the calculations of one
// bundling ask for windows of much the same widths.
constexpr size_t kKeptWordBytes = size_t{64} << 20;

// The checkpoints that one calculation's bitsets leave for the next on the same thread take at
// most this many bytes (those of the highest positions, which the next one shares, first).
// Where size_t has 32 bits, a wasm heap of at most 2 GiB holds them beside a budget of at most
// 1 GiB, so they take less there.
constexpr size_t kCarriedBytes = sizeof(size_t) >= 8 ? size_t{256} << 20 : size_t{64} << 20;

// Sums are carried between calculations only while the address space left is at least this
// (64 GiB), or where size_t has 32 bits, while the system reports no limit.
constexpr uint64_t kRoomToCarry = uint64_t{1} << 36;

// Windows are widened at their top by this part of their width: the top follows the first pass
// of each calculation, which moves up and down by a few hundredths from one to the next.
constexpr int64_t kCarryMarginDivisor = 16;

// Blocks of words given back on this thread and not yet taken again.
struct SpareWords {
    std::vector<std::pair<std::unique_ptr<Word[]>, size_t>> blocks;  // the words and their count
    size_t bytes = 0;
};

SpareWords& spareWords() {
    thread_local SpareWords spare;
    return spare;
}

// Words for one bitset, not cleared: a spare block of this thread where one is large enough
// (the smallest such), else fresh memory. Given back to the spare blocks at its end, while
// they hold at most kKeptWordBytes.
class WordBlock {
  public:
    WordBlock() = default;
    explicit WordBlock(size_t count) {
        count = std::max<size_t>(count, 1);
        SpareWords& spare = spareWords();
        auto best = spare.blocks.end();
        for (auto it = spare.blocks.begin(); it != spare.blocks.end(); ++it)
            if (it->second >= count && (best == spare.blocks.end() || it->second < best->second))
                best = it;
        if (best == spare.blocks.end()) {
            words_ = std::unique_ptr<Word[]>(new Word[count]);
            count_ = count;
            return;
        }
        words_ = std::move(best->first);
        count_ = best->second;
        spare.bytes -= count_ * sizeof(Word);
        spare.blocks.erase(best);
    }
    WordBlock(WordBlock&& other) noexcept
        : words_(std::move(other.words_)), count_(std::exchange(other.count_, 0)) {}
    WordBlock& operator=(WordBlock&& other) noexcept {
        if (this != &other) {
            giveBack();
            words_ = std::move(other.words_);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }
    WordBlock(const WordBlock&) = delete;
    WordBlock& operator=(const WordBlock&) = delete;
    ~WordBlock() { giveBack(); }

    Word* get() const { return words_.get(); }
    Word& operator[](size_t i) const { return words_[i]; }
    size_t count() const { return count_; }
    explicit operator bool() const { return words_ != nullptr; }

  private:
    void giveBack() noexcept {
        if (!words_) return;
        SpareWords& spare = spareWords();
        const size_t bytes = count_ * sizeof(Word);
        if (spare.bytes + bytes <= kKeptWordBytes) {
            try {
                spare.blocks.emplace_back(std::move(words_), count_);
                spare.bytes += bytes;
            } catch (...) {
                // No room to note the block: it is freed with words_ instead.
            }
        }
        words_.reset();
        count_ = 0;
    }

    std::unique_ptr<Word[]> words_;
    size_t count_ = 0;
};

// A window of one bitset: words[i - low] is word i, for i in [low, high).
struct BitsetView {
    const Word* words = nullptr;
    size_t low = 0;
    size_t high = 0;

    bool bit(int64_t index) const {
        if (index < 0) return false;
        const size_t w = static_cast<size_t>(index / kWordBits);
        if (w < low || w >= high) return false;
        return (words[w - low] >> (index % kWordBits)) & 1;
    }
};

// Words that nextSetBit tests together: the sweep's questions often cross long runs of empty
// words above the sums of few large amounts.
constexpr size_t kWordsTestedTogether = 4;

// Returns the index of the first nonzero word of words[from, to); to when all are zero.
size_t firstNonzeroWord(const Word* words, size_t from, size_t to) {
    for (; from + kWordsTestedTogether <= to; from += kWordsTestedTogether) {
        if ((words[from] | words[from + 1] | words[from + 2] | words[from + 3]) != 0) break;
    }
    while (from < to && words[from] == 0)
        ++from;
    return from;
}

// Returns the lowest set bit in [from, upTo]; -1 when there is none.
int64_t nextSetBit(const BitsetView& set, int64_t from, int64_t upTo) {
    from = std::max<int64_t>({from, 0, static_cast<int64_t>(set.low) * kWordBits});
    upTo = std::min<int64_t>(upTo, static_cast<int64_t>(set.high) * kWordBits - 1);
    if (from > upTo) return -1;
    // Word i of the bitset is set.words[i - set.low].
    const size_t first = static_cast<size_t>(from / kWordBits) - set.low;
    const Word head = set.words[first] >> (from % kWordBits);
    if (head != 0) {
        const int64_t found = from + std::countr_zero(head);
        return found <= upTo ? found : -1;
    }
    const size_t last = static_cast<size_t>(upTo / kWordBits) - set.low;
    const size_t w = firstNonzeroWord(set.words, first + 1, last + 1);
    if (w > last) return -1;
    const int64_t found = static_cast<int64_t>(w + set.low) * kWordBits +
                          std::countr_zero(set.words[w]);
    return found <= upTo ? found : -1;
}

// Returns the highest set bit in [downTo, from]; -1 when there is none.
int64_t previousSetBit(const BitsetView& set, int64_t from, int64_t downTo) {
    from = std::min<int64_t>(from, static_cast<int64_t>(set.high) * kWordBits - 1);
    downTo = std::max<int64_t>({downTo, 0, static_cast<int64_t>(set.low) * kWordBits});
    for (int64_t i = from; i >= downTo;) {
        const unsigned offset = static_cast<unsigned>(i % kWordBits);
        Word word = set.words[i / kWordBits - set.low];
        if (offset != kWordBits - 1) word &= (Word{2} << offset) - 1;
        if (word != 0) {
            const int64_t found =
                (i / kWordBits) * kWordBits + (kWordBits - 1 - std::countl_zero(word));
            return found >= downTo ? found : -1;
        }
        i = (i / kWordBits) * kWordBits - 1;
    }
    return -1;
}

// The words of the last rebuilt blocks on this thread, for the next calculation's walk: its
// blocks are as wide, and the spare blocks, full of checkpoints given up, rarely hold one so
// large.
WordBlock& keptArena() {
    // Given back to the spare blocks when the thread ends, so those must be made first.
    spareWords();
    thread_local WordBlock arena;
    return arena;
}

// ---- What one calculation leaves to the next ----

// A checkpoint: words [low, high) of R_j, word i at words[offset + i - low].
struct Kept {
    WordBlock words;
    size_t offset = 0;
    size_t low = 0;
    size_t high = 0;

    BitsetView view() const { return {words.get() + offset, low, high}; }
};

// What the sweep found of R_j for the question asked while visiting j - 1: the least sum from
// `from` on (or the greatest down from it), exact as far as `reach`.
struct SweepAnswer {
    enum class Kind : uint8_t { None, Least, Greatest };
    Kind kind = Kind::None;
    int64_t from = 0;
    int64_t found = -1;  // -1: no sum between from and reach
    int64_t reach = 0;   // least: the highest value the answer holds for; greatest: the lowest
};

// The bitsets of one calculation, kept for the next on the same thread. After a bundle the rest
// is the list less a few of its smallest amounts and one more: the sums of the amounts above the
// highest one taken are those of the calculation before, and so are the sweep's questions about
// them, so the next sweep starts below them.
struct CarriedSums {
    int32_t n = 0;
    std::vector<int64_t> a;            // entries 1 to n: the amounts swept
    std::vector<int64_t> suffix;       // entry j: a[j] + ... + a[n]
    Windows w;                         // the windows the checkpoints were swept over
    std::vector<Kept> kept;            // entry j: R_j when it was a checkpoint
    std::vector<SweepAnswer> answers;  // entry j: what the sweep found of R_j
};

// The carried sums of this thread, and whether sweeps carry them at all.
struct CarryState {
    std::unique_ptr<CarriedSums> sums;
    bool enabled = true;
    int64_t carriedPositions = 0;  // positions the sweeps took from the sums carried, in all
};

CarryState& carryState() {
    // The carried words go back to the spare blocks when the thread ends, so those must be made
    // first and thereby outlive them.
    spareWords();
    thread_local CarryState state;
    return state;
}

// Returns whether the address space has room to carry sums between calculations: under a limit
// (ulimit -v) what they hold would be taken from the next calculation's budget. A wasm heap
// reports none; its bound is the pointers' width, which kCarriedBytes allows for.
bool roomToCarry() {
    const size_t room = freeAddressSpace();
    if (sizeof(size_t) < 8) return room == SIZE_MAX;
    return uint64_t{room} >= kRoomToCarry;
}

// Returns whether checkpoint oldJ of the calculation before answers for R_j over w's window:
// every bit of it was exact there.
bool covers(const CarriedSums& old, int32_t oldJ, const Windows& w, int32_t j) {
    if (!old.kept[oldJ].words || w.low[j] > w.high[j]) return false;
    return old.w.low[oldJ] <= old.w.high[oldJ] && old.w.low[oldJ] <= w.low[j] &&
           w.highAsked(j) <= old.w.high[oldJ];
}

bool isCheckpoint(int32_t j, const Windows& w, int32_t spacing) {
    return (j - w.first) % spacing == 0 || j == w.n + 1;
}

// Returns the words that one sweep writes.
double sweepWords(const Windows& w) {
    double total = 0;
    for (int32_t j = w.first; j <= w.n; ++j)
        total += static_cast<double>(w.words(j));
    return total;
}

// R_j as bitsets over their windows. The sweep builds them from R_{n+1} = {0} down to R_first;
// every spacing-th is kept as a checkpoint (R_first among them), and the walk
// rebuilds the ones between from the checkpoint above, each only over the bits that the walk
// can still ask from where it stands: a cone that widens by one amount per position. Where the
// amounts from some position on are those of the calculation before on this thread, its
// checkpoints there serve again, and so do its answers to the sweep's questions: the sweep
// starts at the lowest checkpoint carried.
class BitsetSums : public RestSums {
  public:
    // Grows R_j for j below top from R_top, whose sums within its window are topSums (R_{n+1}:
    // the empty sum alone, whatever its window).
    BitsetSums(const StoreAmounts& s, Windows windows, int32_t spacing, unsigned threads,
               int32_t top, std::vector<int64_t> topSums)
        : s_(s),
          w_(std::move(windows)),
          spacing_(spacing),
          threads_(threads),
          top_(top),
          topSums_(std::move(topSums)),
          kept_(s.n + 2),
          arena_(std::move(keptArena())) {}

    BitsetSums(const BitsetSums&) = delete;
    BitsetSums& operator=(const BitsetSums&) = delete;

    ~BitsetSums() override {
        try {
            leaveForNext();
        } catch (...) {
            // No room to carry the sums: the next calculation sweeps them afresh.
        }
        if (arena_.count() * sizeof(Word) <= kKeptWordBytes && roomToCarry())
            keptArena() = std::move(arena_);
    }

    void sweep(const std::function<void(int32_t)>& visit) override {
        const BitsetView seed = keepTop();
        answers_.assign(s_.n + 2, {});
        sweeping_ = true;
        const int32_t bottom = adoptCarried();
        carriedBottom_ = bottom;
        for (int32_t j = top_ - 1; j >= bottom; --j)
            visitCarried(j, visit);
        carried_.reset();
        running_ = {};
        BitsetView current = bottom == top_ ? seed : kept_[bottom].view();
        WordBlock scratch[2];
        size_t widest = 0;
        for (int32_t j = w_.first; j < bottom; ++j)
            widest = std::max(widest, w_.words(j));
        for (auto& buffer : scratch)
            buffer = WordBlock(widest);
        // Narrow windows stay on this thread; the crew shares out only the wide ones.
        ShiftOrCrew crew(widest >= kWordsForThreads ? ShiftOrCrew::threadsFor(threads_) : 1);
        int next = 0;
        for (int32_t j = bottom - 1; j >= w_.first; --j) {
            current_ = current;
            currentIndex_ = j + 1;
            visit(j);
            const size_t low = w_.wordLow(j), high = w_.wordHigh(j);
            Word* into = isCheckpoint(j, w_, spacing_) ? keep(j, low, high).words.get()
                                                       : scratch[next ^= 1].get();
            crew.run(into, low, high, current.words, current.low, current.high,
                     static_cast<uint64_t>(s_.a[j]));
            current = {into, low, high};
        }
        currentIndex_ = 0;
        sweeping_ = false;
    }

    int64_t leastAtLeast(int32_t j, int64_t from, int64_t upTo) override {
        if (sweeping_ && j == currentIndex_) return sweepLeast(j, from, upTo);
        return nextSetBit(view(j), from, upTo);
    }

    int64_t greatestAtMost(int32_t j, int64_t from, int64_t downTo) override {
        if (sweeping_ && j == currentIndex_) return sweepGreatest(j, from, downTo);
        return previousSetBit(view(j), from, downTo);
    }

    void prepare(int32_t j, int64_t low, int64_t high) override {
        if (kept_[j].words) return;
        low = std::max<int64_t>(low, 0);
        if (j >= blockFirst_ && j < blockTop_ && low >= blockLow_[j - blockFirst_] &&
            high <= blockHigh_)
            return;
        rebuild(j, low, high);
    }

    bool contains(int32_t j, int64_t x) override {
        if (sweeping_ && j == currentIndex_) return sweptView(j).bit(x);
        return view(j).bit(x);
    }

  private:
    // Keeps R_top, where the sweep starts, and returns it.
    BitsetView keepTop() {
        if (top_ == s_.n + 1) {
            Kept& last = keep(top_, 0, 1);
            last.words[0] = 1;
            return last.view();
        }
        const size_t low = w_.wordLow(top_), high = w_.wordHigh(top_);
        Kept& kept = keep(top_, low, high);
        std::fill(kept.words.get(), kept.words.get() + std::max<size_t>(high - low, 1), Word{0});
        for (const int64_t sum : topSums_) {
            const size_t word = static_cast<size_t>(sum / kWordBits);
            if (word >= low && word < high)
                kept.words[word - low] |= Word{1} << (sum % kWordBits);
        }
        return kept.view();
    }

    Kept& keep(int32_t j, size_t low, size_t high) {
        Kept& kept = kept_[j];
        kept.low = low;
        kept.high = high;
        kept.offset = 0;
        kept.words = WordBlock(high - low);
        return kept;
    }

    BitsetView view(int32_t j) const {
        if (j == currentIndex_) return current_;
        if (kept_[j].words) return kept_[j].view();
        return blockView(j);
    }

    BitsetView blockView(int32_t j) const {
        if (j < blockFirst_ || j >= blockTop_) return {};
        const Slot& slot = slots_[j - blockFirst_];
        return {arena_.get() + slot.offset, slot.low, slot.high};
    }

    // ---- The sums carried from the calculation before ----

    // Takes over the checkpoints of the calculation before that hold R_j for the same amounts
    // and cover j's window, below top, each cut to the words of j's window; returns the lowest
    // position taken (top when none). Keeps the answers of its sweep for visitCarried.
    int32_t adoptCarried() {
        CarryState& state = carryState();
        std::unique_ptr<CarriedSums> old = std::move(state.sums);
        if (!old || !state.enabled) return top_;
        shift_ = old->n - s_.n;
        const int32_t shared = sharedFrom(*old);
        int32_t bottom = top_;
        for (int32_t j = top_ - 1; j >= std::max(shared, w_.first); --j) {
            if (!covers(*old, j + shift_, w_, j)) continue;
            Kept& from = old->kept[j + shift_];
            Kept& into = kept_[j];
            into.low = w_.wordLow(j);
            into.high = std::min(w_.wordHigh(j), from.high);
            into.offset = from.offset + (into.low - from.low);
            into.words = std::move(from.words);
            bottom = j;
        }
        old->kept.clear();
        if (bottom < top_) holdExactOnly(*old, bottom);
        carried_ = std::move(old);
        state.carriedPositions += top_ - bottom;
        return bottom;
    }

    // Returns the lowest position j from which a[j..n] are the amounts from j + shift on of the
    // calculation before, and so R_j its R_{j + shift}; n + 1 when the last amounts differ.
    int32_t sharedFrom(const CarriedSums& old) const {
        int32_t j = s_.n + 1;
        while (j - 1 >= 1 && j - 1 + shift_ >= 1 && s_.a[j - 1] == old.a[j - 1 + shift_])
            --j;
        return j;
    }

    // Lowers the top of each window to what the checkpoints carried from `bottom` on hold
    // exactly, where the windows were widened beyond them: the sweep below grows from R_bottom,
    // and the next calculation takes over only what is exact.
    void holdExactOnly(const CarriedSums& old, int32_t bottom) {
        for (int32_t j = bottom; j < top_; ++j)
            w_.high[j] = std::min(w_.high[j], old.w.high[j + shift_]);
        const int64_t exactTo = old.w.high[bottom + shift_];
        if (exactTo >= s_.suffix[bottom]) return;
        for (int32_t j = w_.first; j < bottom; ++j)
            w_.high[j] = std::min(w_.high[j], exactTo);
    }

    // Visits j with R_{j + 1} read from a checkpoint carried or, where it is none, from the
    // answers of the sweep before.
    void visitCarried(int32_t j, const std::function<void(int32_t)>& visit) {
        currentIndex_ = j + 1;
        fromCarried_ = !kept_[j + 1].words;
        current_ = fromCarried_ ? BitsetView{} : kept_[j + 1].view();
        visit(j);
        fromCarried_ = false;
    }

    // Returns the answer that the sweep before found for R_j to a question of this kind from
    // `from`; null when it asked another.
    const SweepAnswer* carriedAnswer(int32_t j, SweepAnswer::Kind kind, int64_t from) const {
        if (!fromCarried_ || !carried_) return nullptr;
        const int32_t oldJ = j + shift_;
        if (oldJ < 1 || static_cast<size_t>(oldJ) >= carried_->answers.size()) return nullptr;
        const SweepAnswer& known = carried_->answers[oldJ];
        return known.kind == kind && known.from == from ? &known : nullptr;
    }

    // Returns R_j where the sweep may ask it: the bitset it holds, or, where it holds none,
    // R_j over its whole window, grown from the nearest of the checkpoint above it and the
    // position rebuilt last. The sweep visits the carried positions downwards, so a run of
    // them that the answers carried do not serve costs one shift-or each: a cone rebuilt from
    // the checkpoint at each of them cost as many shift-ors as the positions up to it.
    BitsetView sweptView(int32_t j) {
        if (!fromCarried_) return current_;
        int32_t top = j + 1;
        while (!kept_[top].words)
            ++top;
        RunningRebuild& run = running_;
        BitsetView above = kept_[top].view();
        int32_t from = top;
        if (run.index > j && run.index <= top) {
            above = run.view;
            from = run.index;
        }
        for (int32_t i = from - 1; i >= j; --i) {
            const size_t low = w_.wordLow(i), high = w_.wordHigh(i);
            WordBlock& into = run.words[run.next ^= 1];
            if (into.count() < high - low) into = WordBlock(carriedWidest());
            shiftOrWindow(into.get(), low, high, above.words, above.low, above.high,
                          static_cast<uint64_t>(s_.a[i]));
            above = {into.get(), low, high};
        }
        run.index = j;
        run.view = above;
        return above;
    }

    // Returns the widest window of the positions taken from the calculation before.
    size_t carriedWidest() const {
        size_t widest = 1;
        for (int32_t j = std::max(carriedBottom_, w_.first); j < top_; ++j)
            widest = std::max(widest, w_.words(j));
        return widest;
    }

    // Answers leastAtLeast during the sweep, and notes what it found for the next calculation,
    // searched a little beyond upTo: the next asks the same from, up to a bound of its own.
    int64_t sweepLeast(int32_t j, int64_t from, int64_t upTo) {
        const SweepAnswer* known = carriedAnswer(j, SweepAnswer::Kind::Least, from);
        if (known && (known->found >= 0 || upTo <= known->reach)) {
            answers_[j] = *known;
            return known->found >= 0 && known->found <= upTo ? known->found : -1;
        }
        const int64_t reach = std::max(upTo, w_.high[j]);
        const int64_t found = nextSetBit(sweptView(j), from, reach);
        // Above the window the bits are exact only past the sum of the amounts.
        const int64_t exactTo = reach >= w_.high[j] && w_.high[j] == s_.suffix[j]
                                    ? INT64_MAX
                                    : std::min(reach, w_.high[j]);
        if (from >= w_.low[j] && found <= exactTo)
            answers_[j] = {SweepAnswer::Kind::Least, from, found, exactTo};
        return found <= upTo ? found : -1;
    }

    // Answers greatestAtMost during the sweep, as sweepLeast does leastAtLeast.
    int64_t sweepGreatest(int32_t j, int64_t from, int64_t downTo) {
        const SweepAnswer* known = carriedAnswer(j, SweepAnswer::Kind::Greatest, from);
        if (known && (known->found >= 0 || downTo >= known->reach)) {
            answers_[j] = *known;
            return known->found >= downTo ? known->found : -1;
        }
        const int64_t reach = std::min(downTo, w_.low[j]);
        const int64_t found = previousSetBit(sweptView(j), from, reach);
        // Below the window the bits are exact only where it starts at 0.
        const int64_t exactTo = w_.low[j] == 0 ? INT64_MIN : std::max(reach, w_.low[j]);
        if (from <= w_.high[j] && (found < 0 || found >= exactTo))
            answers_[j] = {SweepAnswer::Kind::Greatest, from, found, exactTo};
        return found >= downTo ? found : -1;
    }

    // Leaves the checkpoints and the sweep's answers for the next calculation on this thread,
    // those of the highest positions first, up to kCarriedBytes.
    void leaveForNext() {
        CarryState& state = carryState();
        if (!state.enabled || answers_.empty() || !roomToCarry()) return;
        auto carried = std::make_unique<CarriedSums>();
        carried->n = s_.n;
        carried->a = s_.a;
        carried->suffix = s_.suffix;
        size_t bytes = 0;
        for (int32_t j = s_.n + 1; j >= 1; --j) {
            bytes += kept_[j].words.count() * sizeof(Word);
            if (bytes > kCarriedBytes) kept_[j].words = WordBlock();
        }
        carried->w = std::move(w_);
        carried->kept = std::move(kept_);
        carried->answers = std::move(answers_);
        state.sums = std::move(carried);
    }

    // ---- The walk's rebuilding ----

    // Rebuilds R_j up to the checkpoint above it, R_i over the bits [low - (what a[j..i-1]
    // can take off), high].
    void rebuild(int32_t j, int64_t low, int64_t high) {
        int32_t top = j + 1;
        while (!kept_[top].words)
            ++top;
        layOutBlock(j, top, low, high);
        BitsetView above = kept_[top].view();
        for (int32_t i = top - 1; i >= j; --i) {
            const Slot& slot = slots_[i - j];
            Word* into = arena_.get() + slot.offset;
            shiftOrWindow(into, slot.low, slot.high, above.words, above.low, above.high,
                          static_cast<uint64_t>(s_.a[i]));
            above = {into, slot.low, slot.high};
        }
    }

    // Makes the block R_j..R_{top - 1} the one held, and gives each its words in the arena.
    void layOutBlock(int32_t j, int32_t top, int64_t low, int64_t high) {
        blockFirst_ = j;
        blockTop_ = top;
        blockHigh_ = high;
        blockLow_.assign(top - j, 0);
        slots_.assign(top - j, {});
        size_t total = 0;
        for (int32_t i = j; i < top; ++i) {
            const int64_t lowBit =
                std::max<int64_t>({low - (s_.suffix[j] - s_.suffix[i]), w_.low[i], int64_t{0}});
            const int64_t highBit = std::min(high, w_.high[i]);
            Slot& slot = slots_[i - j];
            blockLow_[i - j] = lowBit;
            if (lowBit <= highBit) {
                slot.low = static_cast<size_t>(lowBit / kWordBits);
                slot.high = static_cast<size_t>(highBit / kWordBits + 1);
            }
            slot.offset = total;
            total += slot.high - slot.low;
        }
        // Grown by half again at least: the blocks of one walk grow a window at a time, and
        // each fresh block costs its page faults.
        if (arena_.count() < total) arena_ = WordBlock(std::max(total, arena_.count() * 3 / 2));
    }

    struct Slot {
        size_t offset = 0;  // where its words start in the arena
        size_t low = 0;
        size_t high = 0;
    };

    const StoreAmounts& s_;
    Windows w_;
    int32_t spacing_;
    unsigned threads_;        // at most this many threads grow a wide window (fewer cores, fewer)
    int32_t top_;             // the sweep grows R_j for j below this one
    std::vector<int64_t> topSums_;  // the sums of R_top within its window, when top is not n + 1
    std::vector<Kept> kept_;  // entry j: R_j when it is a checkpoint, and R_top
    BitsetView current_;      // during the sweep: R_currentIndex
    int32_t currentIndex_ = 0;
    bool sweeping_ = false;
    std::vector<SweepAnswer> answers_;      // entry j: what the sweep found of R_j
    std::unique_ptr<CarriedSums> carried_;  // during the sweep: the calculation before's answers
    int32_t shift_ = 0;         // R_j here is R_{j + shift} of the calculation before
    bool fromCarried_ = false;  // R_currentIndex is read from the answers carried
    // R_index over its whole window, the carried position the sweep rebuilt last, in one of
    // two blocks of words that take turns.
    struct RunningRebuild {
        int32_t index = 0;  // 0: none
        BitsetView view;
        WordBlock words[2];
        int next = 0;  // the block that holds view
    };
    RunningRebuild running_;
    int32_t carriedBottom_ = 0;  // the lowest position taken from the calculation before
    WordBlock arena_;                // the rebuilt block's words
    std::vector<Slot> slots_;        // entry i - blockFirst: where R_i lies in the arena
    std::vector<int64_t> blockLow_;  // entry i - blockFirst: the lowest bit R_i holds exactly
    int32_t blockFirst_ = 0;
    int32_t blockTop_ = 0;
    int64_t blockHigh_ = -1;  // the highest bit the block holds exactly
};

// Fresh memory costs about this many times a word of the sweep, for each word: the system
// clears every page on its first touch.
constexpr double kFreshWordCost = 6;

}  // namespace

Windows windowsBetween(const StoreAmounts& s, int64_t base, int64_t top) {
    Windows w;
    w.n = s.n;
    w.low.assign(s.n + 2, 0);
    w.high.assign(s.n + 2, 0);
    for (int32_t j = 1; j <= s.n + 1; ++j) {
        w.low[j] = std::max<int64_t>(0, base - (s.suffix[1] - s.suffix[j]));
        w.high[j] = std::min(s.suffix[j], top);
    }
    return w;
}

BitsetCost bitsetCost(const StoreAmounts& s, const Windows& w, int32_t spacing) {
    size_t kept = 0, widest = 0, arena = 0, blockArena = 0;
    double rebuilt = 0;
    int32_t blockStart = w.first;
    for (int32_t j = w.first; j <= w.n + 1; ++j) {
        if (isCheckpoint(j, w, spacing)) {
            kept += w.words(j);
            blockStart = j;
            blockArena = 0;
            continue;
        }
        widest = std::max(widest, w.words(j));
        // The cone of the walk entering the block at its start, two amounts wide there.
        const int64_t cone = s.suffix[blockStart] - s.suffix[j] + 2 * s.largest + kWordBits;
        const size_t words = std::min(w.words(j), static_cast<size_t>(cone / kWordBits + 2));
        blockArena += words;
        rebuilt += static_cast<double>(words);
        arena = std::max(arena, blockArena);
    }
    return {(kept + 2 * widest + arena) * sizeof(Word), rebuilt};
}

namespace {

// Returns the bitsets with the spacing that costs the least time within the budget; bytes
// SIZE_MAX when none fits. Few checkpoints cost little: the walk rebuilds a block only over a
// narrow cone of bits.
StorePlan cheapestBitsets(const StoreAmounts& s, const Windows& w, size_t budgetBytes) {
    StorePlan plan;
    double cheapest = 0;
    // Spacings in steps of about a fifth: the cost changes slowly with the spacing. When every
    // bitset together stays small, keeping them all is as cheap as anything.
    const bool small = bitsetCost(s, w, 1).bytes <= kSmallBytes;
    const int32_t widest = small ? 1 : s.n + 1;
    for (int32_t spacing = 1; spacing <= widest; spacing += std::max(1, spacing / 5)) {
        const BitsetCost cost = bitsetCost(s, w, spacing);
        if (cost.bytes > budgetBytes) continue;
        const double time =
            kFreshWordCost * static_cast<double>(cost.bytes / sizeof(Word)) + cost.rebuilt;
        if (plan.bytes == SIZE_MAX || time < cheapest) {
            plan = {true, spacing, cost.bytes};
            cheapest = time;
        }
    }
    return plan;
}

// Returns whether sorted sums fit the budget and, against the bitsets of the plan (none when
// its bytes are SIZE_MAX), are the cheaper.
bool sortedSumsPay(const StoreAmounts& s, const Windows& w, size_t budgetBytes,
                   const StorePlan& bitsets) {
    const int32_t count = s.n;
    if (count > kMaxSumSetCount || SuffixSumSets::bytesFor(count) > budgetBytes) return false;
    if (bitsets.bytes == SIZE_MAX) return true;
    // A sorted query reads both halves; the sweep and the walk ask about 2n of them. A word of
    // the sweep costs a few times a sum read: the wide windows that make sorted sums worth it
    // do not stay in the cache.
    const double sortedWork =
        static_cast<double>(SuffixSumSets::queryCost(count)) * (2.0 * count + 2);
    return sortedWork < 4 * sweepWords(w);
}

}  // namespace

namespace {

// The last plan chosen on this thread, and what it was chosen for: a calculation asks twice
// for the same (first for lists that pay alone, then for its store), and each choice weighs
// some forty spacings over every position.
struct LastPlan {
    std::vector<int64_t> a;
    Windows w;
    size_t budgetBytes = 0;
    bool othersAllowed = false;
    StorePlan plan;

    bool answers(const StoreAmounts& s, const Windows& windows, size_t budget,
                 bool others) const {
        return budget == budgetBytes && others == othersAllowed && s.a == a &&
               windows.first == w.first && windows.n == w.n && windows.low == w.low &&
               windows.high == w.high && windows.asked == w.asked;
    }
};

LastPlan& lastPlan() {
    thread_local LastPlan last;
    return last;
}

StorePlan choosePlan(const StoreAmounts& s, const Windows& w, size_t budgetBytes,
                     bool othersAllowed) {
    const StorePlan bitsets = cheapestBitsets(s, w, budgetBytes);
    if (!othersAllowed) return bitsets;
    if (sortedSumsPay(s, w, budgetBytes, bitsets)) return {false, 1, SuffixSumSets::bytesFor(s.n)};
    // Huge amounts leave few sums inside wide windows, and the count gives up early where they
    // do not; below a wide sweep, even that early try would cost more than it could save.
    if (bitsets.bytes == SIZE_MAX || sweepWords(w) >= kWordsForSumLists) {
        const SumListPlan lists = sparseSumListBytes(s, w, budgetBytes);
        if (lists.bytes != SIZE_MAX)
            return {false, 1, lists.bytes, true, lists.firstList, lists.sums};
    }
    return bitsets;
}

}  // namespace

StorePlan cheapestPlan(const StoreAmounts& s, const Windows& w, size_t budgetBytes,
                       bool othersAllowed) {
    LastPlan& last = lastPlan();
    if (last.answers(s, w, budgetBytes, othersAllowed)) return last.plan;
    const StorePlan plan = choosePlan(s, w, budgetBytes, othersAllowed);
    last.a = s.a;
    last.w = w;
    last.budgetBytes = budgetBytes;
    last.othersAllowed = othersAllowed;
    last.plan = plan;
    return plan;
}

Windows widenedForCarry(const StoreAmounts& s, const Windows& w, int32_t spacing,
                        size_t spareBytes) {
    if (!carryState().enabled || !roomToCarry()) return w;
    Windows wide = w;
    for (int32_t j = w.first; j <= w.n; ++j) {
        if (w.low[j] > w.high[j]) continue;
        const int64_t width = w.high[j] - w.low[j];
        wide.high[j] = std::min(s.suffix[j], w.high[j] + width / kCarryMarginDivisor);
    }
    wide.asked = w.asked.empty() ? w.high : w.asked;
    const size_t more = bitsetCost(s, wide, spacing).bytes - bitsetCost(s, w, spacing).bytes;
    return more <= spareBytes ? wide : w;
}

std::unique_ptr<RestSums> makeBitsetSums(const StoreAmounts& s, Windows w, int32_t spacing,
                                         unsigned threads) {
    return std::make_unique<BitsetSums>(s, std::move(w), spacing,
                                        threads > 0 ? threads : kMaxSweepThreads, s.n + 1,
                                        std::vector<int64_t>{});
}

std::unique_ptr<RestSums> makeBitsetSumsBelow(const StoreAmounts& s, Windows w, int32_t spacing,
                                              unsigned threads, int32_t top,
                                              std::vector<int64_t> topSums) {
    return std::make_unique<BitsetSums>(s, std::move(w), spacing,
                                        threads > 0 ? threads : kMaxSweepThreads, top,
                                        std::move(topSums));
}

void setSumsCarried(bool carried) {
    CarryState& state = carryState();
    state.enabled = carried;
    if (!carried) state.sums.reset();
}

int64_t carriedPositionCount() {
    return carryState().carriedPositions;
}

size_t carriedSumBytes() {
    const CarriedSums* carried = carryState().sums.get();
    if (!carried) return 0;
    size_t bytes = 0;
    for (const Kept& kept : carried->kept)
        bytes += kept.words.count() * sizeof(Word);
    return bytes;
}
