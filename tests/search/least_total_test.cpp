// findLeastTotal: every way of holding the sums gives the same combination, and that is the one
// that trying every subset gives.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "refund_rule_check.h"
#include "search/fast_search.h"

namespace {

// The name goes into failure messages to tell which way disagreed. It points to a string literal,
// so nothing owns or frees it.
struct Way {
    const char* name;
    SumSearchOptions options;
};

std::vector<Way> everyWay() {
    std::vector<Way> ways;
    ways.push_back({"cheapest", {}});
    SumSearchOptions swept;
    swept.exactWitnesses = false;
    ways.push_back({"cheapest, no witnesses before the sweep", swept});
    SumSearchOptions all;
    all.way = SumsWay::Bitsets;
    all.checkpointSpacing = 1;
    ways.push_back({"every bitset kept", all});
    // Copying the previous options carries its way along, so only the spacing differs here. The
    // later sum-list variant is built the same way.
    SumSearchOptions spaced = all;
    spaced.checkpointSpacing = 7;
    ways.push_back({"every seventh bitset kept", spaced});
    SumSearchOptions sorted;
    sorted.way = SumsWay::SortedSums;
    ways.push_back({"sorted sums", sorted});
    SumSearchOptions few;
    few.way = SumsWay::SumLists;
    few.lists.payingOnly = true;
    ways.push_back({"paying sum lists alone, or depth-first where they do not pay", few});
    SumSearchOptions lists;
    lists.way = SumsWay::SumLists;
    ways.push_back({"sum lists", lists});
    SumSearchOptions listsLater = lists;
    // The random lists below have 1 to 14 amounts, so some can be shorter than the five positions
    // left out.
    listsLater.lists.positionsLeftOut = 5;
    ways.push_back({"sum lists after five positions", listsLater});
    SumSearchOptions depthFirst;
    depthFirst.way = SumsWay::DepthFirst;
    ways.push_back({"depth-first", depthFirst});
    return ways;
}

// Positions count from 1: amounts {7, 9} land in entries 1 and 2, while entry 0 and everything
// after the last amount stay 0. The amounts must fit in the array after entry 0.
AmountArray listOf(const std::vector<int32_t>& amounts) {
    AmountArray list{};
    for (size_t k = 0; k < amounts.size(); ++k)
        list[k + 1] = amounts[k];
    return list;
}

// Returns the members of a found combination as a mask of the candidates in list order.
uint32_t maskOf(const LeastTotal& found) {
    // Position k becomes bit k - 1, the layout that BruteChoice::members uses, so the two compare
    // directly. Taking positions 1 and 3 gives 1 + 4 = 5. The mask has room for 32 positions.
    uint32_t mask = 0;
    for (size_t k = 1; k < found.taken.size(); ++k)
        if (found.taken[k]) mask |= uint32_t{1} << (k - 1);
    return mask;
}

TEST(LeastTotal, EveryWayMatchesEverySubset) {
    std::mt19937 random(2026);
    const std::vector<Way> ways = everyWay();
    for (int round = 0; round < 1500; ++round) {
        // The three sizes alternate by round. Amounts up to 9 make equal totals common, which
        // exercises the choice between tied combinations; amounts up to a million make ties rare.
        const int32_t high = round % 3 == 0 ? 9 : round % 3 == 1 ? 500 : 1000000;
        std::uniform_int_distribution<int32_t> amount(0, high);
        // At most 14 amounts keep the brute force to 16384 subsets a round.
        const int n = 1 + static_cast<int>(random() % 14);
        std::vector<int32_t> amounts;
        std::vector<int64_t> wide;
        int64_t positives = 0;
        for (int i = 0; i < n; ++i) {
            const int32_t a = random() % 3 == 0 ? -amount(random) : amount(random);
            // Division truncates towards zero, so 57 becomes 50 and -57 becomes -50. When the
            // round is also a multiple of 3, the amounts are at most 9 in size and all become 0.
            amounts.push_back(round % 4 == 0 ? a / 10 * 10 : a);
            wide.push_back(amounts.back());
            // The positive amounts together are the largest sum a subset can reach. The goal runs
            // from -1 to one more than this, so some rounds have no answer.
            if (amounts.back() > 0) positives += amounts.back();
        }
        // Goals from below 1 (where only a non-empty combination counts) to past every sum.
        const int64_t goal = static_cast<int64_t>(random() % (positives + 3)) - 1;
        const BruteChoice brute = leastTotalByBruteForce(wide, goal);
        for (const Way& way : ways) {
            const std::optional<LeastTotal> found =
                findLeastTotal(listOf(amounts), n, goal, way.options);
            ASSERT_EQ(found.has_value(), brute.found) << way.name << " round " << round;
            // The check above has shown that the brute force found nothing either, and there is no
            // total to read.
            if (!found) continue;
            ASSERT_EQ(found->total, brute.total) << way.name << " round " << round;
            // Equal totals are not enough: among tied combinations the one holding the earlier
            // candidate at the first difference must win.
            ASSERT_EQ(maskOf(*found), brute.members) << way.name << " round " << round;
        }
    }
}

// Lists too long to try every subset: the ways of holding the sums, and the number of threads
// of the sweep, agree with each other, and the combination reaches the goal with the least
// total that the others found.
TEST(LeastTotal, WaysAndThreadsAgreeOnLongLists) {
    struct Kind {
        const char* name;
        int32_t n, high, refunds;
        bool even;
    };
    const Kind kinds[] = {
        {"300 of 1..30000, 30 refunds", 300, 30000, 30, false},
        {"400 even of 2..96000, 40 refunds", 400, 48000, 40, true},
        {"36 of 1..10^6, 6 refunds", 36, 1000000, 6, false},
    };
    std::mt19937 random(77);
    for (const Kind& kind : kinds) {
        std::uniform_int_distribution<int32_t> amount(1, kind.high);
        std::vector<int32_t> amounts;
        int64_t total = 0;
        for (int32_t j = 0; j < kind.n; ++j) {
            const int32_t a = amount(random) * (kind.even ? 2 : 1);
            // The first entries become refunds of half the drawn size: 7 turns into -3.
            amounts.push_back(j < kind.refunds ? -a / 2 : a);
            total += amounts.back();
        }
        // Without the shuffle all refunds would stand at the front of the list.
        std::shuffle(amounts.begin(), amounts.end(), random);
        // Taking the whole list reaches half of a positive total, so an answer exists.
        const int64_t goal = total / 2 + (kind.even && total / 2 % 2 == 0 ? 1 : 0);
        const AmountArray list = listOf(amounts);
        SumSearchOptions one;
        one.threads = 1;
        one.way = SumsWay::Bitsets;
        one.checkpointSpacing = 1;
        const std::optional<LeastTotal> reference = findLeastTotal(list, kind.n, goal, one);
        ASSERT_TRUE(reference.has_value()) << kind.name;
        // The sum is rebuilt from the taken positions, so a reported total that does not belong to
        // its combination fails here.
        int64_t sum = 0;
        for (int32_t k = 1; k <= kind.n; ++k)
            if (reference->taken[k]) sum += amounts[k - 1];
        EXPECT_EQ(sum, reference->total) << kind.name;
        EXPECT_GE(sum, goal) << kind.name;
        std::vector<Way> ways = {{"cheapest", {}}};
        for (const unsigned threads : {2u, 3u, 8u}) {
            for (const int32_t spacing : {1, 13}) {
                SumSearchOptions options;
                options.way = SumsWay::Bitsets;
                options.threads = threads;
                options.checkpointSpacing = spacing;
                ways.push_back({"bitsets", options});
            }
        }
        // Of the three lists, only the one with 36 amounts gets this way.
        if (kind.n <= 42) {
            SumSearchOptions sorted;
            sorted.way = SumsWay::SortedSums;
            ways.push_back({"sorted sums", sorted});
        }
        for (const Way& way : ways) {
            const std::optional<LeastTotal> found = findLeastTotal(list, kind.n, goal, way.options);
            ASSERT_TRUE(found.has_value()) << kind.name << ", " << way.name;
            EXPECT_EQ(found->total, reference->total) << kind.name << ", " << way.name;
            EXPECT_EQ(found->taken, reference->taken) << kind.name << ", " << way.name;
        }
    }
}

// A budget too small for any store still answers, by the depth-first search.
TEST(LeastTotal, ABudgetTooSmallForTheSumsTurnsToTheDepthFirstSearch) {
    // The best choice is 700 + 900 - 100 = 1500, exactly the goal: positions 1, 3 and 5, or mask 1
    // + 4 + 16 = 21.
    const std::vector<int32_t> amounts = {700, -300, 900, 400, -100, 650, 820};
    SumSearchOptions tight;
    tight.budgetBytes = 16;
    const std::optional<LeastTotal> found = findLeastTotal(listOf(amounts), 7, 1500, tight);
    ASSERT_TRUE(found.has_value());
    // The result names the way that was really used, which shows that the search changed over by
    // itself.
    EXPECT_EQ(found->way, SumsWay::DepthFirst);
    std::vector<int64_t> wide(amounts.begin(), amounts.end());
    const BruteChoice brute = leastTotalByBruteForce(wide, 1500);
    EXPECT_EQ(found->total, brute.total);
    EXPECT_EQ(maskOf(*found), brute.members);
}

// A long search gives its observer a chance to redraw at every step of the sweep and the walk,
// and the walk of the witnesses at every step of its own.
TEST(LeastTotal, TellsTheObserverItIsWorking) {
    struct Counting : SearchObserver {
        int calls = 0;
        void working() override { ++calls; }
    };
    constexpr int32_t n = 300;
    AmountArray list{};
    // Every tenth amount is 800 lower than its neighbours' pattern gives. These are refunds up to
    // position 230, at -10, and positive again from position 240, at 20.
    for (int32_t k = 1; k <= n; ++k)
        list[k] = k % 10 == 0 ? -700 + 3 * k : 100 + 3 * k;
    for (const bool witnesses : {false, true}) {
        SCOPED_TRACE(witnesses);
        // A fresh observer for each pass starts the count at 0. The options hold only its address,
        // so it must outlive the search.
        Counting observer;
        SumSearchOptions options;
        options.observer = &observer;
        options.exactWitnesses = witnesses;
        const std::optional<LeastTotal> found = findLeastTotal(list, n, 25001, options);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->witnessed, witnesses);
        // That is at least 300 calls with witnesses, and 600 without: 300 each for the sweep and
        // the walk back.
        EXPECT_GE(observer.calls, witnesses ? n : 2 * n);
    }
}

}  // namespace
