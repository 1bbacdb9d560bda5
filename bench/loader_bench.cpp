// Loading and showing a large receipt file in plain-transcript mode.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "receipts/receipt_file.h"

namespace {

// The pid and the count in the name keep concurrent runs and the two sizes apart.
std::string makeFile(int values) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("rb-bench-" + std::to_string(getpid()) + "-" + std::to_string(values));
    std::ofstream out(path);
    // 37 shares no factor with 100000, so 100000 values give each number from 0 to 99999 once,
    // with 0 last; 1000 values run from 37 to 37000 without wrapping.
    for (int i = 1; i <= values; ++i)
        out << (i * 37 % 100000) << '\n';
    return path.string();
}

void BM_LoadReceiptFile(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0));
    const std::string name = makeFile(values);
    size_t written = 0;
    for (auto _ : state) {
        // Built anew in each iteration, so this setup is part of the measured time.
        ScriptedKeyboard keyboard({name, ""});
        TranscriptDisplay display([&](std::string_view t) { written += t.size(); });
        resetConsole(&keyboard, &display);
        ReceiptList receipts;
        try {
            loadReceiptFile(receipts);
        } catch (const ProgramEnd&) {
            // More than the limit: the loader ends the program after showing every value.
        }
        // Reads the console's screen, so it comes before the reset, which in turn detaches the two
        // locals before they go out of scope.
        display.finish(console().screen);
        resetConsole(nullptr, nullptr);
        benchmark::DoNotOptimize(receipts.count);
    }
    // The rate multiplies by the iterations: 1000 values at 2 ms each show as 500000 per second.
    state.counters["values/s"] = benchmark::Counter(static_cast<double>(values),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    benchmark::DoNotOptimize(written);
    std::filesystem::remove(name);
}
BENCHMARK(BM_LoadReceiptFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
