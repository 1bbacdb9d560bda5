#include "console/text_encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kUnknown = '?';
// A failed conversion is retried line by line, and a failed line character by character, so
// that one bad byte costs one character, not the file.
constexpr char kLineFeed = '\n';

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Returns the length of the character at the start of bytes as the encoding's structure
// gives it (lead bytes and surrogates), without saying whether it is defined; at least 1.
size_t unitLength(std::string_view bytes, TextEncoding encoding) {
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    switch (encoding) {
        case TextEncoding::Utf8: {
            const size_t valid = utf8CharLength(bytes);
            return valid > 0 ? valid : 1;
        }
        case TextEncoding::Cp932:
            return (inRange(first, 0x81, 0x9F) || inRange(first, 0xE0, 0xFC)) && bytes.size() > 1
                       ? 2
                       : 1;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            if (bytes.size() < 4) return bytes.size() < 2 ? bytes.size() : 2;
            const unsigned char high =
                static_cast<unsigned char>(encoding == TextEncoding::Utf16Le ? bytes[1] : bytes[0]);
            return inRange(high, 0xD8, 0xDB) ? 4 : 2;
        }
    }
    return 1;
}

// Returns where the line that starts at start ends, its line feed included: in UTF-16 the
// feed is two bytes, and only one aligned to a unit counts.
size_t lineEnd(std::string_view bytes, size_t start, TextEncoding encoding) {
    const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    if (!wide) {
        const size_t feed = bytes.find(kLineFeed, start);
        return feed == std::string_view::npos ? bytes.size() : feed + 1;
    }
    const size_t low = encoding == TextEncoding::Utf16Le ? 0 : 1;
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        if (bytes[i + low] == kLineFeed && bytes[i + 1 - low] == '\0') return i + 2;
    return bytes.size();
}

std::string convertCharByChar(std::string_view bytes, TextEncoding from, TextEncoding to) {
    const std::string unknown = to == TextEncoding::Utf8
                                    ? std::string(1, kUnknown)
                                    : convertWithPlatform("?", TextEncoding::Utf8, to)
                                          .value_or(std::string(1, kUnknown));
    // After a unit that cannot be converted, only its first byte (or UTF-16 unit) is passed
    // over, as the next may begin a character of its own; a UTF-8 character, valid by then,
    // that the target cannot write is passed over whole.
    const bool wide = from == TextEncoding::Utf16Le || from == TextEncoding::Utf16Be;
    const size_t step = wide ? 2 : 1;
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = unitLength(bytes.substr(i), from);
        if (std::optional<std::string> converted =
                convertWithPlatform(bytes.substr(i, length), from, to)) {
            out += *converted;
            i += length;
        } else {
            out += unknown;
            i += from == TextEncoding::Utf8 ? length : std::min(length, step);
        }
    }
    return out;
}

std::string convertLossy(std::string_view bytes, TextEncoding from, TextEncoding to) {
    if (std::optional<std::string> whole = convertWithPlatform(bytes, from, to)) return *whole;
    std::string out;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = lineEnd(bytes, start, from);
        const std::string_view line = bytes.substr(start, end - start);
        if (std::optional<std::string> converted = convertWithPlatform(line, from, to)) {
            out += *converted;
        } else {
            out += convertCharByChar(line, from, to);
        }
        start = end;
    }
    return out;
}

// Returns the text with every byte that starts no valid UTF-8 character replaced by '?'.
std::string scrubbedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8CharLength(text.substr(i));
        if (length == 0) {
            out += kUnknown;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string_view encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return "utf-16le";
        case TextEncoding::Utf16Be:
            return "utf-16be";
        case TextEncoding::Cp932:
            return "cp932";
        case TextEncoding::Utf8:
            break;
    }
    return "utf-8";
}

std::string decodeToUtf8(std::string_view bytes, TextEncoding from) {
    if (from == TextEncoding::Utf8) return scrubbedUtf8(bytes);
    return convertLossy(bytes, from, TextEncoding::Utf8);
}

std::string encodeFromUtf8(std::string_view text, TextEncoding to) {
    const std::string valid = scrubbedUtf8(text);
    if (to == TextEncoding::Utf8) return valid;
    return convertLossy(valid, TextEncoding::Utf8, to);
}

size_t utf8CharLength(std::string_view text) {
    if (text.empty()) return 0;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) return 1;
    size_t length = 0;
    uint32_t code = 0;
    if (inRange(first, 0xC2, 0xDF)) {
        length = 2;
        code = first & 0x1F;
    } else if (inRange(first, 0xE0, 0xEF)) {
        length = 3;
        code = first & 0x0F;
    } else if (inRange(first, 0xF0, 0xF4)) {
        length = 4;
        code = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not characters.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return length;
}

namespace {

// The East Asian wide and full-width blocks, as terminals draw them.
bool isWideCodePoint(uint32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
           (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

size_t charWidth(std::string_view text, size_t length) {
    return length > 0 && isWideCodePoint(utf8CodePoint(text, length)) ? 2 : 1;
}

}  // namespace

uint32_t utf8CodePoint(std::string_view text, size_t length) {
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (length == 1) return first;
    uint32_t code = first & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        code = code << 6 | (static_cast<unsigned char>(text[k]) & 0x3F);
    return code;
}

size_t displayWidth(std::string_view text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8CharLength(text.substr(i));
        width += charWidth(text.substr(i), length);
        i += length > 0 ? length : 1;
    }
    return width;
}

std::string_view cutToWidth(std::string_view text, size_t columns) {
    size_t width = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = utf8CharLength(text.substr(i));
        const size_t next = width + charWidth(text.substr(i), length);
        if (next > columns) break;
        width = next;
        i += length > 0 ? length : 1;
    }
    return text.substr(0, i);
}
