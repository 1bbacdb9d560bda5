// The token reader: one set of rules takes apart typed lines and receipt files alike. It reads
// characters one at a time from a CharReader, which can put the last one back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int kNumberTokenLimit = 11;
constexpr int kTextTokenLimit = 1024;
constexpr int kEndOfData = -1;

// A source of bytes with one byte of push-back.
struct CharReader {
    virtual ~CharReader() = default;
    // Returns the next byte (0 to 255), or kEndOfData.
    virtual int get() = 0;
    // Makes the byte last returned by get the next one again; never called after kEndOfData.
    virtual void unget() = 0;
};

enum class TokenKind { Number, Text };

// Returns the next token: leading blanks, tabs and line ends skipped, then collected up to a
// separator (consumed), a line end (consumed), the limit of the kind, or the end of the data.
std::string readToken(CharReader& reader, TokenKind kind);
// Returns the whole number at the start of the token as atoi reads it (blanks, a sign, digits),
// clamped to the signed 32-bit range; 0 when there are no digits.
int32_t tokenToInt(std::string_view token);

// Reads from a text held in memory, starting at and advancing index.
struct StringReader : CharReader {
    std::string_view text;
    size_t& index;
    StringReader(std::string_view t, size_t& i) : text(t), index(i) {}
    int get() override {
        return index < text.size() ? static_cast<unsigned char>(text[index++]) : kEndOfData;
    }
    void unget() override { --index; }
};
