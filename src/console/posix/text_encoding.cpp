// The platform's converter on POSIX: iconv.
#include <iconv.h>

#include <cerrno>
#include <vector>

#include "console/text_encoding.h"

namespace {

constexpr size_t kChunkSize = 16384;

// Returns the names iconv may know the encoding by, best first. musl (and so a web build) has
// no CP932 but its Shift_JIS, which reads 0x5C as the backslash as CP932 does; glibc's
// SHIFT_JIS reads it as the yen sign, so CP932 comes first.
std::vector<const char*> iconvNames(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return {"UTF-16LE"};
        case TextEncoding::Utf16Be:
            return {"UTF-16BE"};
        case TextEncoding::Cp932:
            return {"CP932", "SHIFT_JIS"};
        case TextEncoding::Utf8:
            break;
    }
    return {"UTF-8"};
}

iconv_t openConverter(TextEncoding from, TextEncoding to) {
    for (const char* toName : iconvNames(to))
        for (const char* fromName : iconvNames(from)) {
            const iconv_t handle = iconv_open(toName, fromName);
            if (handle != reinterpret_cast<iconv_t>(-1)) return handle;
        }
    return reinterpret_cast<iconv_t>(-1);
}

// Owns one conversion descriptor.
struct Converter {
    iconv_t handle;
    Converter(TextEncoding from, TextEncoding to) : handle(openConverter(from, to)) {}
    ~Converter() {
        if (ok()) iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

std::optional<std::string> convertWithPlatform(std::string_view text, TextEncoding from,
                                               TextEncoding to) {
    Converter converter(from, to);
    if (!converter.ok()) return std::nullopt;
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char chunk[kChunkSize];
    while (inLeft > 0) {
        char* next = chunk;
        size_t outLeft = sizeof chunk;
        const size_t done = iconv(converter.handle, &in, &inLeft, &next, &outLeft);
        out.append(chunk, static_cast<size_t>(next - chunk));
        // E2BIG only says that the chunk is full; anything else is input it cannot take.
        if (done == static_cast<size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    return out;
}
