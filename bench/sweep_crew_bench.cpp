// When the sweep's threads pay: sweeps of one window width, position after position (each
// position grows the window by one amount, out of place, as the bitset store does), by the
// kernel on one thread and by crews of 2 and 4 threads. The baseline is the kernel alone on one
// thread, built with the same flags. Every figure is the best of three runs; "x" is the crew's
// time against the baseline's (below 1: the threads pay). With a width in words as argument,
// only that width.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "search/shift_or.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each width sweeps about this many words in all, so that every row takes about as long.
constexpr size_t kWordsPerRow = size_t{1} << 27;
// At most this many positions per sweep: the count of receipts in the largest list.
constexpr size_t kMaxPositions = 1001;
// The amounts are up to this many bits, as receipts up to a million yen.
constexpr uint64_t kLargestShift = 1000000;

template <typename Run>
double bestOf(int runs, Run run) {
    double best = 1e30;
    for (int k = 0; k < runs; ++k) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// One width's sweep: the shifts of its positions and two buffers that take turns.
struct Sweep {
    size_t words = 0;
    std::vector<uint64_t> shifts;
    std::vector<Word> a, b;

    Sweep(size_t width, uint32_t seed) : words(width), a(width), b(width) {
        std::mt19937_64 random(seed);
        std::uniform_int_distribution<uint64_t> shift(1, kLargestShift);
        const size_t positions = std::clamp<size_t>(kWordsPerRow / width, 8, kMaxPositions);
        for (size_t k = 0; k < positions; ++k)
            shifts.push_back(shift(random));
    }

    // Runs every position with grow(dst, src, shift); returns a word of the last, so that the
    // work is not optimised away.
    template <typename Grow>
    Word run(Grow grow) {
        std::fill(a.begin(), a.end(), Word{0});
        a[0] = 1;
        Word* from = a.data();
        Word* into = b.data();
        for (const uint64_t shift : shifts) {
            grow(into, from, shift);
            std::swap(from, into);
        }
        return from[words / 2];
    }
};

void row(size_t width) {
    Sweep sweep(width, static_cast<uint32_t>(width));
    Word check = 0;
    const double alone = bestOf(3, [&] {
        check ^= sweep.run([&](Word* dst, const Word* src, uint64_t shift) {
            shiftOrWindow(dst, 0, width, src, 0, width, shift);
        });
    });
    double crews[2] = {0, 0};
    const unsigned sizes[2] = {2, 4};
    for (int k = 0; k < 2; ++k) {
        ShiftOrCrew crew(sizes[k]);
        crews[k] = bestOf(3, [&] {
            check ^= sweep.run([&](Word* dst, const Word* src, uint64_t shift) {
                crew.run(dst, 0, width, src, 0, width, shift);
            });
        });
    }
    const double positions = static_cast<double>(sweep.shifts.size());
    std::printf("| %9zu | %9zu | %9.2f | %9.2f | %5.2f | %9.2f | %5.2f |%s\n", width,
                sweep.shifts.size(), alone / positions * 1e6, crews[0] / positions * 1e6,
                crews[0] / alone, crews[1] / positions * 1e6, crews[1] / alone,
                check == 42 ? " " : "");
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("Sweep of one window width by the %s kernel: microseconds per position\n\n",
                shiftOrKernelName());
    std::printf("|     words | positions |  1 thread | 2 threads |     x | 4 threads |     x |\n");
    std::printf("|----------:|----------:|----------:|----------:|------:|----------:|------:|\n");
    if (argc > 1) {
        row(static_cast<size_t>(std::strtoull(argv[1], nullptr, 10)));
        return 0;
    }
    for (int power = 12; power <= 23; ++power)
        row(size_t{1} << power);
    row(78000);
    return 0;
}
