// The receipt file loader on arbitrary files. The file is named on the scripted keyboard and
// the answer to "Hit Enter key" is an empty line; the plain transcript is kept. The stored list
// must be what the reference reader makes of the same bytes, never longer than kMaxReceipts;
// a file of more values must end the program with status 4; the transcript must hold no
// control bytes but line feeds and form feeds, and must show the number of values read.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_status.h"
#include "console/line_input.h"
#include "console/transcript.h"
#include "fuzz_support.h"
#include "receipts/receipt_file.h"

namespace {

// Returns the amounts that the file's fields give, in order, as the loader reads them: a field
// is read, and another follows unless the read position has reached the file's length.
std::vector<int32_t> referenceAmounts(const std::string& bytes) {
    std::vector<int32_t> amounts;
    size_t index = referenceDataStart(bytes);
    do {
        const ReferenceToken field = referenceToken(bytes, index, true);
        amounts.push_back(referenceValue(field.text));
        index = field.next;
    } while (index < bytes.size());
    return amounts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryFile file;
    file.write(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<int32_t> want = referenceAmounts(bytes);

    ScriptedKeyboard keyboard({file.path, ""});
    std::string transcript;
    TranscriptDisplay display([&](std::string_view text) { transcript.append(text); });
    resetConsole(&keyboard, &display);

    ReceiptList receipts;
    int status = -1;
    try {
        loadReceiptFile(receipts);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    display.finish(console().screen);
    const Screen screen = console().screen;
    resetConsole(nullptr, nullptr);

    const size_t fields = want.size();
    FUZZ_CHECK(receipts.count >= 1);
    FUZZ_CHECK(receipts.count <= kMaxReceipts);
    FUZZ_CHECK(static_cast<size_t>(receipts.count) == std::min<size_t>(fields, kMaxReceipts));
    for (int32_t k = 1; k <= receipts.count; ++k)
        FUZZ_CHECK(receipts.amounts[k] == want[k - 1]);
    // The over-limit end, and only that, ends the program from inside the loader.
    FUZZ_CHECK(status == (fields > static_cast<size_t>(kMaxReceipts) ? kExitBadInputData : -1));
    FUZZ_CHECK(keyboard.lines.empty());

    FUZZ_CHECK(onlyPrintableOr(transcript, "\n\f"));
    const std::string countLine = "Amount of Data= " + std::to_string(fields) + "\n";
    FUZZ_CHECK(transcript.find(countLine) != std::string::npos);
    FUZZ_CHECK(screen.row >= 1 && screen.row <= kScreenRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= kScreenColumns);
    return 0;
}
