// Helpers shared by the fuzz targets: a reader of the input's bytes, a second token reader
// written from the token rules alone, against which the product's reader is checked, an
// in-memory file that the file procedures can open by name, and the checks that end a run with
// a message when an invariant breaks.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Stops the run with a message; libFuzzer keeps the input that did it.
[[noreturn]] inline void fuzzFailure(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzzFailure(#condition, __FILE__, __LINE__))

// Takes bytes from the front of the input; zeros once it is used up.
struct Bytes {
    const uint8_t* data;
    size_t size;
    uint8_t next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // Returns up to limit bytes as text, the length taken from the next byte.
    std::string text(size_t limit) {
        const size_t length = std::min<size_t>(next() % (limit + 1), size);
        std::string out(reinterpret_cast<const char*>(data), length);
        data += length;
        size -= length;
        return out;
    }
    // Returns a number of the given count of bytes (1 to 8), little end first, sign-extended.
    int64_t number(int bytes) {
        uint64_t bits = 0;
        for (int i = 0; i < bytes; ++i)
            bits |= uint64_t{next()} << (8 * i);
        const int shift = 64 - 8 * bytes;
        return static_cast<int64_t>(bits << shift) >> shift;
    }
};

// A token as the rules give it, and the index of the first byte after it.
struct ReferenceToken {
    std::string text;
    size_t next = 0;
};

// Returns the token that starts at data[index]: line ends, blanks and tabs skipped, then
// collected up to a separator or line end (consumed), the limit (11 for a number, 1024 for a
// text) or the end of the data. Double quotes are dropped; between them blanks and commas are
// collected; a closing quote ends a text token.
inline ReferenceToken referenceToken(std::string_view data, size_t index, bool number) {
    const size_t limit = number ? 11 : 1024;
    ReferenceToken token;
    size_t i = index;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r'))
        ++i;
    bool quoted = false;
    while (i < data.size() && token.text.size() < limit) {
        const char c = data[i++];
        const bool blank = c == ' ' || c == '\t';
        if (c == '\n') break;
        if (c == '\r') {
            if (i < data.size() && data[i] == '\n') ++i;
            break;
        }
        if (blank && token.text.empty()) continue;
        if (blank && number && !quoted) break;
        if (c == ',' && !quoted) break;
        if (c == '"') {
            if (quoted && !number) break;
            quoted = !quoted;
            continue;
        }
        token.text.push_back(c);
    }
    token.next = i;
    return token;
}

// Returns where a file's data begins: behind a UTF-8 byte-order mark at its very start.
inline size_t referenceDataStart(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

// Returns what atoi gives for the token (the C library reads it, up to a NUL byte), clamped to
// the 32-bit range.
inline int32_t referenceValue(const std::string& token) {
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A file in memory with a path that fopen takes; rewritten for every input.
struct MemoryFile {
    int fd = -1;
    std::string path;

    MemoryFile() {
        fd = memfd_create("fuzz-input", 0);
        if (fd < 0) fuzzFailure("memfd_create", __FILE__, __LINE__);
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    // Makes the file hold exactly these bytes.
    void write(const uint8_t* data, size_t size) {
        if (ftruncate(fd, 0) != 0) fuzzFailure("ftruncate", __FILE__, __LINE__);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) fuzzFailure("pwrite", __FILE__, __LINE__);
            done += static_cast<size_t>(n);
        }
    }
};

// Returns whether every byte is printable ASCII or one of the allowed control bytes.
inline bool onlyPrintableOr(std::string_view text, std::string_view allowedControls) {
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool control = byte < 32 || byte == 127;
        if (control && allowedControls.find(c) == std::string_view::npos) return false;
    }
    return true;
}
