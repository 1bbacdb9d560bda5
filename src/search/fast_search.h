// The fast searches, both over stores of subset sums: bitsets over the bits a walk can ask for,
// kept as checkpoints so that memory stays within a budget, below sorted lists of those sums
// for the positions where they are few; sorted lists alone, for huge amounts; or, for few
// candidates of any size, sorted sums of two halves. findRecordedPass finds, without visiting every
// pass, the pass whose signs the skip-flag enumeration would leave recorded on amounts of 0 or
// more (an exact one, where it can, from witnesses alone, before any sums: exact_witness.h);
// where it cannot answer exactly, it declines and the enumeration runs. findLeastTotal finds
// the combination of least total at or above a goal among amounts with refunds (below 0), earliest
// candidates first (where the goal itself is reached, from witnesses alone, as above).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/enumeration.h"
#include "search/memory_budget.h"

// How a fast search holds the sums.
enum class SumsWay {
    Bitsets,     // bitsets over the windows, with checkpoints
    SortedSums,  // sorted sums of two halves, for at most 42 candidates
    DepthFirst,  // no sums held: a depth-first search (for the recorded pass, the enumeration)
    SumLists,    // sorted lists of the sums inside the windows alone (sum_lists.h)
};

// How a search may hold its sums as the sorted lists of sum_lists.h. With no way given, where
// the search would choose bitsets, the lists hold the positions from the last one down as far
// as they pay against the bitsets, and the bitsets the positions below.
struct SumListOptions {
    // The lists alone, where every one pays against its bitset, or the search declines (the
    // least total: gives way to the depth-first search); with no way given, only where the
    // search would choose bitsets. Way SumLists without it: every list, as the count plans it.
    bool payingOnly = false;
    size_t sumsPerList = 0;        // above 0: a list pays up to this many sums, whatever its window
    int32_t positionsLeftOut = 0;  // way SumLists: at least this many (to 16) first positions
                                   // read through the subset sums of their amounts
};

// What a fast search may take and how it may hold its sums. The answer is the same whatever
// the options.
struct SumSearchOptions {
    size_t budgetBytes = kMinSearchBudget;  // the most the sums may take
    std::optional<SumsWay> way = {};        // a way to use; none: the cheapest that fits
    int32_t checkpointSpacing = 0;          // above 0: bitsets, a checkpoint every this many
    unsigned threads = 0;                   // above 0: at most this many threads sweep; 0: up to 4
    SearchObserver* observer = nullptr;     // told at each step of the sweep and the walk, or none
    SumListOptions lists = {};              // where and how the sorted lists serve
    bool exactWitnesses = true;             // with the way left open: an exact pass, or a
                                            // least total at the goal, may be found by
                                            // witnesses alone (exact_witness.h)
};

// The pass that the enumeration records last, as recordBest sees it.
struct RecordedPass {
    int32_t start = 0;         // its start position I
    std::vector<char> inPass;  // entries 1 to n: the candidate is taken (Add) or taken away (del)
    std::vector<char> skipFlags;    // entries 1 to n: the skip flags at the moment of the record
    int64_t value = 0;              // Add: the total; del: the room left
    bool exact = false;             // the enumeration ends at this pass
    int32_t lastStartShown = 0;     // the start position that row 3 shows when the search is over
    bool recorded = true;           // false: no pass beat the starting value, nothing was recorded
    bool sortedSums = false;        // answered from sorted sums, not from bitsets
    int32_t checkpointSpacing = 0;  // bitsets: every how many positions a bitset was kept
    bool sumLists = false;          // answered from the sorted lists alone, not from bitsets
    bool witnessed = false;         // answered by witnesses, with no sums held
};

// Returns the recorded pass for the sorted amounts 1 to n, where target is the goal (Add) or the
// removal target (del) and startValue is what tempMin starts from (the candidate total);
// nullopt when the fast search cannot stand in for the enumeration: an amount below 0, an Add
// amount not below the goal or a del amount not below the target, sums that would not fit the
// budget in bytes, or a way that does not fit it (DepthFirst: always; the enumeration is the
// depth-first search). Each step of the sweep and of the walk back is a chance for the
// observer to redraw: one step can take a while on a large target.
std::optional<RecordedPass> findRecordedPass(const AmountArray& amounts, int32_t n,
                                             SearchMethod method, int64_t target,
                                             int64_t startValue,
                                             const SumSearchOptions& options = {});

// Returns how many bytes findRecordedPass plans to take for its sums with these options (0 when
// it would decline before that or when they do not fit).
size_t fastSearchBytes(const AmountArray& amounts, int32_t n, SearchMethod method, int64_t target,
                       const SumSearchOptions& options = {});

// Leaves the states, tempMin and the skip flags as the enumeration leaves them when its last
// record is this pass, and tells the frame's observer the last start position and that record.
void applyRecordedPass(const RecordedPass& pass, CandidateList& candidates,
                       ReceiptState& receiptState, int64_t chosenSum, SearchFrame& frame,
                       const PassRules& rules);

// A CombinationSearch: leaves the states and tempMin, and tells the observer the last start
// position and record, exactly as enumerateCombinations would, through the fast search where it
// can answer (within the memory budget of the machine), else through the enumeration itself.
// Returns the enumeration's pass count, or 0 when the fast search answered.
int64_t searchFastOrEnumerate(CandidateList& candidates, ReceiptState& receiptState,
                              int64_t workingGoal, int64_t chosenSum, SearchFrame& frame,
                              const PassRules& rules);

// The combination of the least total.
struct LeastTotal {
    std::vector<char> taken;         // entries 1 to n, in list order: the candidate is in it
    int64_t total = 0;               // its total
    SumsWay way = SumsWay::Bitsets;  // how the sums were held
    int32_t checkpointSpacing = 0;   // bitsets: every how many positions a bitset was kept
    size_t bytes = 0;                // what the sums took, as planned; 0 for paying lists alone
    bool witnessed = false;          // answered by witnesses, with no sums held (bytes 0)
};

// Returns, among the combinations of amounts 1 to n (in list order, refunds allowed) whose total
// is goal or more, the one with the least total; among equal totals, the one that holds the
// earliest candidate at the first place where two differ. nullopt when none reaches the goal.
// The answer is the same whatever the options; a way that does not fit the budget, and a goal
// below 1, give way to the depth-first search.
std::optional<LeastTotal> findLeastTotal(const AmountArray& amounts, int32_t n, int64_t goal,
                                         const SumSearchOptions& options = {});
