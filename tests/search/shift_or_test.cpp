#include "search/shift_or.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "sanitizer.h"

namespace {

bool bitOf(const std::vector<Word>& words, size_t low, int64_t index) {
    if (index < 0) return false;
    const size_t w = static_cast<size_t>(index) / kWordBits;
    if (w < low || w >= low + words.size()) return false;
    return (words[w - low] >> (index % kWordBits)) & 1;
}

}  // namespace

// Every bit of the destination window, against the bit-by-bit definition.
TEST(ShiftOrWindow, MatchesTheBitByBitDefinition) {
    struct Case {
        const char* name;
        size_t srcLow, srcHigh, dstLow, dstHigh;
        uint64_t shift;
    };
    const Case cases[] = {
        {"no shift", 0, 20, 0, 20, 0},
        {"whole words", 0, 20, 0, 24, 128},
        {"within a word", 0, 20, 0, 21, 5},
        {"across words", 2, 40, 5, 44, 100},
        {"destination above the source", 0, 10, 12, 30, 900},
        {"shift beyond the destination", 0, 10, 0, 10, 5000},
        {"empty source", 0, 0, 0, 8, 3},
        {"destination inside the source", 0, 60, 20, 30, 77},
        {"long bulk", 1, 400, 3, 420, 1234},
        {"shift beyond the source", 0, 10, 0, 40, 20 * 64 + 5},
        {"whole words beyond the source", 0, 10, 0, 40, 20 * 64},
        {"destination below the shifted words", 0, 30, 0, 10, 15 * 64 + 9},
        {"destination within the shifted words above the source", 0, 10, 14, 30, 10 * 64 + 3},
        {"destination past the shifted words", 0, 10, 50, 60, 300},
        {"empty destination", 0, 10, 5, 5, 70},
    };
    std::mt19937_64 random(11);
    for (const Case& c : cases) {
        std::vector<Word> src(c.srcHigh - c.srcLow);
        for (Word& w : src)
            w = random() & random();
        std::vector<Word> dst(c.dstHigh - c.dstLow, ~Word{0});
        shiftOrWindow(dst.data(), c.dstLow, c.dstHigh, src.data(), c.srcLow, c.srcHigh, c.shift);
        for (size_t w = c.dstLow; w < c.dstHigh; ++w) {
            for (int b = 0; b < kWordBits; ++b) {
                const int64_t x = static_cast<int64_t>(w * kWordBits + b);
                const bool expected = bitOf(src, c.srcLow, x) ||
                                      bitOf(src, c.srcLow, x - static_cast<int64_t>(c.shift));
                ASSERT_EQ(bitOf(dst, c.dstLow, x), expected) << c.name << " bit " << x;
            }
        }
    }
}

// A sweep of positions through a crew, each window grown from the one before it, against the
// same sweep on one thread: every word agrees, whatever the number of threads, the width (two
// bands and more, chunks that do not divide it), the offsets and the shifts (within a word,
// whole words, wider than a band).
TEST(ShiftOrCrew, SweepsAsOneThreadDoes) {
    struct Case {
        const char* name;
        unsigned threads;
        size_t words;         // the widest window
        uint64_t largest;     // the largest shift
        size_t risePerStep;   // how far each window lies above the one it grows from
    };
    const size_t band = ShiftOrCrew::kWordsPerPart;
    const Case cases[] = {
        {"two threads, two bands", 2, 2 * band, 100000, 0},
        {"three threads, chunks not dividing the width", 3, 3 * band + 4099, 400000, 0},
        {"four threads, room for two bands", 4, 2 * band + 77, 640, 0},
        {"eight threads, shifts of an eighth of a band", 8, 4 * band + 3, 8 * band, 0},
        {"rising windows", 4, 3 * band + 1000, 50000, 700},
        {"a window too narrow to share", 4, band + 1, 1000, 0},
        {"shifts too wide to share", 4, 4 * band, 64 * band, 0},
    };
    constexpr int kPositions = 12;
    for (const Case& c : cases) {
        std::mt19937_64 random(c.words);
        std::vector<uint64_t> shifts(kPositions);
        for (uint64_t& shift : shifts)
            shift = random() % (c.largest + 1);
        shifts[1] = 64 * (shifts[1] / 64);
        std::vector<Word> first(c.words);
        for (Word& w : first)
            w = random() & random() & random();
        // Both sweeps take turns between two buffers, as the bitset store does; each window
        // lies risePerStep words above the one it grows from.
        const auto sweep = [&](auto grow) {
            std::vector<Word> from = first, into(c.words);
            size_t low = 0;
            for (const uint64_t shift : shifts) {
                const size_t dstLow = low + c.risePerStep;
                grow(into.data(), dstLow, dstLow + c.words, from.data(), low, low + c.words,
                     shift);
                from.swap(into);
                low = dstLow;
            }
            return from;
        };
        const std::vector<Word> alone = sweep([](Word* dst, size_t dstLow, size_t dstHigh,
                                                 const Word* src, size_t srcLow, size_t srcHigh,
                                                 uint64_t shift) {
            shiftOrWindow(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
        });
        ShiftOrCrew crew(c.threads);
        const std::vector<Word> shared = sweep([&](Word* dst, size_t dstLow, size_t dstHigh,
                                                   const Word* src, size_t srcLow,
                                                   size_t srcHigh, uint64_t shift) {
            crew.run(dst, dstLow, dstHigh, src, srcLow, srcHigh, shift);
        });
        EXPECT_TRUE(shared == alone) << c.name;
    }
}

#if defined(__linux__) && !defined(RB_ADDRESS_SANITIZER)
namespace {

// Returns the bytes of address space this process holds now.
size_t addressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// In a child whose address space has no room for another thread's stack: a crew of four sweeps
// a wide window with the helpers it could start (none), and the words are those of one thread.
void sweepWithoutRoomForThreads() {
    const size_t words = 4 * ShiftOrCrew::kWordsPerPart;
    std::vector<Word> src(words), alone(words + 16, 0), crewed(words + 16, 0);
    std::mt19937_64 random(5);
    for (Word& w : src)
        w = random();
    shiftOrWindow(alone.data(), 0, alone.size(), src.data(), 0, words, 1000);
    const size_t inUse = addressSpaceInUse();
    if (inUse == 0) std::_Exit(2);
    const rlimit tight{inUse + (size_t{1} << 20), inUse + (size_t{1} << 20)};
    if (setrlimit(RLIMIT_AS, &tight) != 0) std::_Exit(3);
    {
        ShiftOrCrew crew(4);
        crew.run(crewed.data(), 0, crewed.size(), src.data(), 0, words, 1000);
    }
    std::_Exit(crewed == alone ? 0 : 1);
}

}  // namespace

TEST(ShiftOrCrew, SweepsWithTheHelpersItCouldStart) {
    EXPECT_EXIT(sweepWithoutRoomForThreads(), testing::ExitedWithCode(0), "");
}
#endif
