// The token reader on arbitrary bytes, once as a typed line and once as a file. The first byte
// chooses, bit by bit, whether each token is read as a number or as a text; the rest is the
// data. Every token must match the reference reader, the value of a number token must be what
// atoi gives for it, every read must move on, and a file must end within its size plus one
// reads.

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/line_input.h"
#include "console/tokens.h"
#include "fuzz_support.h"

namespace {

// Returns whether token k (from 0) is to be read as a number.
bool readsNumber(uint8_t kinds, size_t k) {
    return (kinds >> (k % 8)) & 1;
}

void checkTypedLine(uint8_t kinds, const std::string& line) {
    ScriptedKeyboard keyboard({line});
    resetConsole(&keyboard, nullptr);
    inputLine("", false);
    const InputBuffer& buffer = console().inputBuffer;
    FUZZ_CHECK(buffer.text == line);

    size_t expectedIndex = 0;
    for (size_t k = 0; buffer.readIndex < line.size(); ++k) {
        const size_t before = buffer.readIndex;
        const bool number = readsNumber(kinds, k);
        const ReferenceToken want = referenceToken(line, before, number);

        // The same token through the product's reader on its own index, to see its text.
        size_t copyIndex = before;
        StringReader copy(line, copyIndex);
        const std::string token = readToken(copy, number ? TokenKind::Number : TokenKind::Text);
        FUZZ_CHECK(token == want.text);
        FUZZ_CHECK(token.size() <=
                   static_cast<size_t>(number ? kNumberTokenLimit : kTextTokenLimit));

        if (number) {
            FUZZ_CHECK(readInt() == referenceValue(want.text));
            FUZZ_CHECK(tokenToInt(token) == referenceValue(token));
        } else {
            FUZZ_CHECK(readText() == want.text);
        }
        FUZZ_CHECK(buffer.readIndex == want.next);
        FUZZ_CHECK(copyIndex == want.next);
        FUZZ_CHECK(buffer.readIndex > before);
        expectedIndex = want.next;
    }
    FUZZ_CHECK(expectedIndex <= line.size());
    // At the end of the line every read gives nothing at once.
    FUZZ_CHECK(readInt() == 0);
    FUZZ_CHECK(readText().empty());
}

void checkFile(uint8_t kinds, const std::string& bytes, MemoryFile& file) {
    file.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    resetConsole(nullptr, nullptr);
    const int number = freeFileNumber();
    FUZZ_CHECK(number == 1);
    FUZZ_CHECK(openInputFile(file.path, number) == 0);
    size_t index = referenceDataStart(bytes);
    FUZZ_CHECK(!atEndOfFile(number) || index == bytes.size());

    size_t reads = 0;
    do {
        const bool asNumber = readsNumber(kinds, reads);
        const ReferenceToken want = referenceToken(bytes, index, asNumber);
        selectFileInput(number);
        if (asNumber) {
            FUZZ_CHECK(readInt() == referenceValue(want.text));
        } else {
            FUZZ_CHECK(readText() == want.text);
        }
        ++reads;
        FUZZ_CHECK(reads <= bytes.size() + 1);
        FUZZ_CHECK(console().files.entries[number].position == static_cast<int64_t>(want.next));
        FUZZ_CHECK(want.next > index || index == bytes.size());
        index = want.next;
        FUZZ_CHECK(atEndOfFile(number) == (index >= bytes.size()));
    } while (!atEndOfFile(number));
    closeFile(number);
    FUZZ_CHECK(atEndOfFile(number));
    FUZZ_CHECK(freeFileNumber() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryFile file;
    if (size == 0) return 0;
    const uint8_t kinds = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    checkTypedLine(kinds, bytes);
    checkFile(kinds, bytes, file);
    resetConsole(nullptr, nullptr);
    return 0;
}
