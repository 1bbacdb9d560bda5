// Text in the encodings that spreadsheets and Windows tools write, converted to and from UTF-8,
// which is what the rest of the program holds. The conversion itself is the platform's own
// (iconv on POSIX, the code-page functions on Windows); this module adds only that a byte
// sequence the source does not define, or a character the target cannot write, becomes '?':
// a conversion never fails and never loses a line end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding {
    Utf8,
    Utf16Le,  // Windows' "Unicode"
    Utf16Be,
    Cp932,    // Windows' Japanese code page, a superset of Shift_JIS
};

// Returns the encoding's name as the command line spells it: utf-8, utf-16le, utf-16be, cp932.
std::string_view encodingName(TextEncoding encoding);
// Returns the text converted to UTF-8; a byte sequence that from does not define becomes '?'.
std::string decodeToUtf8(std::string_view bytes, TextEncoding from);
// Returns the UTF-8 text in the encoding to; a character that to cannot write becomes '?'.
std::string encodeFromUtf8(std::string_view text, TextEncoding to);
// Returns the length of the valid UTF-8 character at the start of text, or 0 when it does not
// start with one (an empty text included).
size_t utf8CharLength(std::string_view text);

// The platform's converter, all or nothing: returns the text converted, or nullopt when any
// part of it cannot be converted. Implemented by each operating system's folder.
std::optional<std::string> convertWithPlatform(std::string_view text, TextEncoding from,
                                               TextEncoding to);
// Returns the code point of the valid UTF-8 character of the given length (from
// utf8CharLength) at the start of text.
uint32_t utf8CodePoint(std::string_view text, size_t length);
// Returns how many terminal columns the UTF-8 text takes: two for a wide (East Asian) character,
// one for any other; an invalid byte counts as one.
size_t displayWidth(std::string_view text);
// Returns the longest start of the UTF-8 text that takes at most columns terminal columns,
// whole characters only.
std::string_view cutToWidth(std::string_view text, size_t columns);
