// Exact hits without the sweep: answers "is x the sum of some of the sorted amounts a[from..n]?"
// by cheap, step-limited and deterministic steps alone, and on those answers walks to the first
// exact pass of the skip-flag enumeration. Every Yes is shown by a witness (the subset itself)
// and every No by a short argument; where neither comes within the steps, the answer is Unknown
// and the caller asks its full store of subset sums. A Yes or No is always the true answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What a question's answer is.
enum class Witnessed {
    Yes,      // a witness sums to x
    No,       // no subset sums to x
    Unknown,  // no cheap step could tell within its steps
};

// How far the cheap steps may go. A step is one amount looked at or one bitset word written.
struct WitnessLimits {
    int64_t stepsPerQuestion = int64_t{1} << 18;  // the most one question may take
    int64_t stepsInAll = int64_t{1} << 21;        // the most every question together may take
};

// The witness of the last Yes over the amounts 1 to n: its positions, ascending, and their
// total. Both kinds of questions below keep theirs so, and drop what falls below a question.
class WitnessSet {
  public:
    // Returns the positions of the witness, ascending.
    std::vector<int32_t> witness() const;

  protected:
    // Keeps a reference to a (entries 1 to n), which must outlive it and stay unchanged.
    WitnessSet(const std::vector<int64_t>& a, int32_t n);

    void dropBelow(int32_t from);
    void setWitness(std::vector<int32_t> positions);

    // Drops the positions below from, and returns the answer where no search is needed: x below
    // 0, the witness summing to x already, x of 0, or no amounts left; nullopt otherwise.
    std::optional<Witnessed> plainAnswer(int32_t from, int64_t x);

    const std::vector<int64_t>& a_;
    int32_t n_;
    std::vector<int32_t> witness_;  // the witness's positions, ascending, from witnessHead_ on
    size_t witnessHead_ = 0;        // the first entry of witness_ still in the witness
    std::vector<char> inWitness_;   // entry i: position i is in the witness
    int64_t witnessSum_ = 0;        // the witness's total
};

// The questions about the subset sums of amounts 1 to n (0 or more, sorted ascending), each
// answered from the witness of the Yes before where it serves, else from scratch.
class ExactWitness : public WitnessSet {
  public:
    // Keeps a reference to a (entries 1 to n), which must outlive it and stay unchanged.
    ExactWitness(const std::vector<int64_t>& a, int32_t n, const WitnessLimits& limits = {});

    // Returns whether some of a[from..n] sum to x. On Yes the witness is those amounts; on No and
    // Unknown the witness stays that of the Yes before, less the positions below from.
    Witnessed contains(int32_t from, int64_t x);

    // Returns the steps taken so far by every question.
    int64_t stepsTaken() const { return stepsTaken_; }

  private:
    // The positions from `first` to `last` whose amounts are at most x and above 0.
    struct Span {
        int32_t first = 0;
        int32_t last = -1;
        int32_t size() const { return last - first + 1; }
    };

    Span usable(int32_t from, int64_t x) const;
    int64_t rangeSum(int32_t first, int32_t last) const;
    int32_t mostTaken(const Span& span, int64_t x) const;
    bool spend(int64_t steps);
    bool withinLimits() const;
    bool repaired(int32_t from, int64_t x);
    std::optional<Witnessed> fewAmounts(const Span& span, int64_t x, int32_t most,
                                        std::vector<int32_t>& found);
    bool prefixAndFew(int32_t from, int64_t x);
    struct SmallSums;
    SmallSums smallSums(int32_t first, int64_t count, int64_t top, int64_t stopAt) const;
    std::vector<int32_t> readBack(const SmallSums& sums, int64_t value) const;
    std::optional<Witnessed> narrowBitset(const Span& span, int64_t x);
    bool greedyAndBitset(const Span& span, int64_t x);
    std::vector<std::pair<int64_t, uint32_t>> choiceSums(const std::vector<int32_t>& positions) const;
    int64_t smallestThenLargest(const Span& span, int64_t x, int64_t floor,
                                std::vector<char>& taken, std::vector<int32_t>& large) const;
    std::vector<int32_t> freeNear(const Span& span, int64_t mean, int32_t count,
                                  const std::vector<char>& taken) const;
    bool meetHalves(const std::vector<int32_t>& few, int64_t x, std::vector<int32_t>& found) const;
    bool greedyAndHalves(const Span& span, int64_t x);
    Witnessed freshAnswer(int32_t from, int64_t x);
    void takeTheOthers(int32_t from);

    WitnessLimits limits_;
    std::vector<int64_t> before_;  // entry i: a[1] + ... + a[i]; entry 0: 0
    int64_t questionSteps_ = 0;     // steps of the question under way
    int64_t stepsTaken_ = 0;        // steps of every question
};

// The same questions about amounts 1 to n (0 or more) in any order: "is x the sum of some of
// a[from..n]?", where from counts in that order. Each question that the witness before does not
// answer, with one amount taken out, put in or exchanged, is put to an ExactWitness over the
// amounts from `from` on, sorted. A Yes or No is
// always the true answer; Unknown once a question, or every question together, passes its steps.
class UnsortedWitness : public WitnessSet {
  public:
    // Keeps a reference to a (entries 1 to n), which must outlive it and stay unchanged.
    UnsortedWitness(const std::vector<int64_t>& a, int32_t n, const WitnessLimits& limits = {});

    // Returns whether some of a[from..n] sum to x. On Yes the witness is those amounts; on No and
    // Unknown it stays that of the Yes before, less the positions below from.
    Witnessed contains(int32_t from, int64_t x);

    // Returns the steps taken so far by every question.
    int64_t stepsTaken() const { return stepsTaken_; }

  private:
    bool repaired(int32_t from, int64_t x);
    Witnessed freshAnswer(int32_t from, int64_t x);

    WitnessLimits limits_;
    std::vector<int32_t> byAmount_;  // positions 1 to n by ascending amount, then position
    int64_t stepsTaken_ = 0;         // steps of every question
};

// The first exact pass of the skip-flag enumeration, as the walk to it records it.
struct ExactPass {
    int32_t start = 0;              // its start position
    std::vector<char> inPass;       // entries 1 to n: the candidate is taken
    std::vector<char> skipFlags;    // entries 1 to n: the candidate was skipped on the way
};

// Returns the first pass of the enumeration over a[1..n] (0 or more, sorted ascending, each
// below target) whose total is target exactly: the first start whose followers can complete
// target, then each candidate after it taken when its followers can complete what is left. The
// enumeration ends there, so this is the pass it records. nullopt when no pass meets target or
// when the cheap steps cannot tell; working() is called at each question.
std::optional<ExactPass> firstExactPass(const std::vector<int64_t>& a, int32_t n, int64_t target,
                                        const std::function<void()>& working,
                                        const WitnessLimits& limits = {});
