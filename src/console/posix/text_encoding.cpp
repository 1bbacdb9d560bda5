// The platform's converter on POSIX: iconv.
#include <iconv.h>

#include <cerrno>

#include "console/text_encoding.h"

namespace {

constexpr size_t kChunkSize = 16384;

const char* iconvName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
        case TextEncoding::Cp932:
            return "CP932";
        case TextEncoding::Utf8:
            break;
    }
    return "UTF-8";
}

// Owns one conversion descriptor.
struct Converter {
    iconv_t handle;
    Converter(TextEncoding from, TextEncoding to) : handle(iconv_open(iconvName(to), iconvName(from))) {}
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
