/*
 * Cuts a byte stream into tokens and turns a number token into an integer. Successive readToken
 * calls on one reader walk through the data, since each leaves the reader where the next token
 * starts; tokenToInt needs only the returned text.
 */
#include "console/tokens.h"

#include <limits>

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string readToken(CharReader& reader, TokenKind kind) {
    const size_t limit = kind == TokenKind::Number ? kNumberTokenLimit : kTextTokenLimit;
    std::string token;

    int c = reader.get();
    while (isBlank(c) || c == '\n' || c == '\r')
        c = reader.get();
    // The end of the data gives an empty token, and so does a lone comma; the result alone does
    // not tell them apart.
    if (c == kEndOfData) return token;
    reader.unget();

    bool inQuotes = false;
    // At the limit the rest stays unread for the next call: as a Number, "123456789012," gives
    // "12345678901", then "2".
    while (token.size() < limit) {
        c = reader.get();
        if (c == kEndOfData || c == '\n') break;
        if (c == '\r') {
            // CR LF is one line end; any other character after the CR starts the next token.
            const int next = reader.get();
            if (next != '\n' && next != kEndOfData) reader.unget();
            break;
        }
        if (isBlank(c)) {
            if (token.empty()) continue;
            // A number ends at a blank outside quotes; text keeps its inner and trailing blanks.
            if (!inQuotes && kind == TokenKind::Number) break;
            token.push_back(static_cast<char>(c));
            continue;
        }
        if (c == ',') {
            if (!inQuotes) break;
            token.push_back(',');
            continue;
        }
        if (c == '"') {
            if (!inQuotes) {
                inQuotes = true;
            } else if (kind == TokenKind::Number) {
                // The token goes on after the closing quote, so "1,2"3 gives 1,23.
                inQuotes = false;
            } else {
                break;
            }
            continue;
        }
        token.push_back(static_cast<char>(c));
    }
    return token;
}

int32_t tokenToInt(std::string_view token) {
    size_t i = 0;
    // atoi passes over all white space, not only blanks and tabs.
    while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    // A token holds at most 11 characters, so the magnitude fits easily in 64 bits.
    int64_t magnitude = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (token[i] - '0');
        // Stops longer input before it can overflow; the value is already past 32 bits, so the
        // clamp below still gives the right limit.
        if (magnitude > (int64_t{1} << 40)) break;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
