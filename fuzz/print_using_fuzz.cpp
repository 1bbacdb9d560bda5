// printUsing on arbitrary patterns and numbers, from an arbitrary cursor on a screen filled
// with a marker. The screen is followed through its scrolls, so the output can be read back
// along the path it took: it must be the concatenation of usingPieces, each number's field
// must hold its decimal text right-aligned, no other cell may change, and the cursor must end
// where the printing rules put it, on the screen.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_field.h"
#include "fuzz_support.h"

namespace {

constexpr char kMarker = '.';
constexpr int kCells = kScreenRows * kScreenColumns;

// Keeps the rows that scroll off, so that the screen can be read as one tall page whose first
// 25 rows are the screen as it was before the print.
struct ScrollRecorder : Display {
    std::vector<ScreenRow> gone;
    void rowScrolledOff(const ScreenRow& row) override { gone.push_back(row); }
};

std::vector<std::string> piecesFor(const std::string& pattern, const std::vector<int64_t>& n) {
    switch (n.size()) {
        case 1:
            return usingPieces(pattern, {n[0]});
        case 2:
            return usingPieces(pattern, {n[0], n[1]});
        default:
            return usingPieces(pattern, {n[0], n[1], n[2]});
    }
}

void print(const std::string& pattern, const std::vector<int64_t>& n, PrintEnding ending) {
    switch (n.size()) {
        case 1:
            return printUsing(pattern, {n[0]}, ending);
        case 2:
            return printUsing(pattern, {n[0], n[1]}, ending);
        default:
            return printUsing(pattern, {n[0], n[1], n[2]}, ending);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int row = input.ConsumeIntegralInRange(1, kScreenRows);
    const int column = input.ConsumeIntegralInRange(1, kScreenColumns);
    const bool startHeld = row == kScreenRows && column == kScreenColumns && input.ConsumeBool();
    const PrintEnding ending = input.ConsumeBool() ? PrintEnding::Newline : PrintEnding::None;
    std::vector<int64_t> numbers(input.ConsumeIntegralInRange(1, 3));
    for (int64_t& number : numbers)
        number = input.ConsumeIntegral<int64_t>();
    const std::string pattern = input.ConsumeRemainingBytesAsString();

    ScrollRecorder recorder;
    resetConsole(nullptr, &recorder);
    Screen& before = console().screen;
    for (ScreenRow& cells : before.cells)
        cells.fill(kMarker);
    before.row = row;
    before.column = column;
    before.wrapPending = startHeld;

    const std::vector<std::string> pieces = piecesFor(pattern, numbers);
    FUZZ_CHECK(pieces.size() == 3 * numbers.size());
    std::string output;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (k % 3 == 1) {
            // The field: blanks, then the number's digits, nothing cut off.
            const std::string digits = std::to_string(numbers[k / 3]);
            const std::string& field = pieces[k];
            FUZZ_CHECK(field.size() >= digits.size());
            FUZZ_CHECK(field.compare(field.size() - digits.size(), digits.size(), digits) == 0);
            FUZZ_CHECK(field.find_first_not_of(' ') == field.size() - digits.size());
        }
        output += pieces[k];
    }

    print(pattern, numbers, ending);
    const Screen screen = console().screen;
    resetConsole(nullptr, nullptr);

    // The tall page: the rows that scrolled off, then the screen.
    std::string page;
    for (const ScreenRow& cells : recorder.gone)
        page.append(cells.data(), cells.size());
    for (const ScreenRow& cells : screen.cells)
        page.append(cells.data(), cells.size());
    const size_t scrolls = recorder.gone.size();

    // A held wrap is done by the first character, so the output then starts on a new row.
    const size_t start = startHeld ? kCells : (row - 1) * kScreenColumns + (column - 1);
    FUZZ_CHECK(page.size() >= start + output.size());
    FUZZ_CHECK(page.compare(start, output.size(), output) == 0);
    for (size_t i = 0; i < page.size(); ++i) {
        if (i >= start && i < start + output.size()) continue;
        FUZZ_CHECK(page[i] == (i < static_cast<size_t>(kCells) ? kMarker : ' '));
    }

    // Each piece is its own print, so the wrap is held when the last piece that printed
    // anything began on row 25 (at or below the page's 25th row) and ended in column 80.
    size_t lastPieceStart = 0;
    bool anyOutput = false;
    for (size_t k = 0, at = start; k < pieces.size(); at += pieces[k].size(), ++k) {
        if (pieces[k].empty()) continue;
        lastPieceStart = at;
        anyOutput = true;
    }
    const size_t end = start + output.size();
    const size_t bottomRowStart = (kScreenRows - 1) * kScreenColumns;
    const bool held =
        anyOutput ? lastPieceStart >= bottomRowStart && end % kScreenColumns == 0 : startHeld;

    FUZZ_CHECK(screen.row >= 1 && screen.row <= kScreenRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= kScreenColumns);
    const size_t cursor = (scrolls + screen.row - 1) * kScreenColumns + (screen.column - 1);
    if (ending == PrintEnding::None) {
        FUZZ_CHECK(screen.wrapPending == held);
        // A held wrap leaves the cursor on the bottom-right cell, on the last character.
        FUZZ_CHECK(cursor == (held ? end - 1 : end));
    } else {
        // The newline goes to the start of the next row; after a held wrap that is the row the
        // wrap would have gone to, so no empty row is left.
        FUZZ_CHECK(!screen.wrapPending);
        FUZZ_CHECK(cursor == (held ? end : (end / kScreenColumns + 1) * kScreenColumns));
    }
    return 0;
}
