// A small strict JSON reader for the tests: it refuses anything that is not one well-formed
// document (trailing commas, bare words, text after the end) and keeps integers exact, so a
// test can check both the syntax and the values of the output.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Bool, Integer, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    std::string text;
    std::vector<JsonValue> items;                            // Array
    std::vector<std::pair<std::string, JsonValue>> members;  // Object, in document order

    // Returns the member of that name, or nullptr.
    const JsonValue* find(std::string_view key) const {
        for (const auto& [name, value] : members)
            if (name == key) return &value;
        return nullptr;
    }
    // Returns the integers of an array of integers.
    std::vector<int64_t> integers() const {
        std::vector<int64_t> values;
        for (const JsonValue& item : items)
            values.push_back(item.integer);
        return values;
    }
};

class JsonChecker {
  public:
    // Returns the document, or nullopt when the text is not exactly one JSON document whose
    // numbers are all integers that fit in 64 bits.
    static std::optional<JsonValue> parse(std::string_view text) {
        JsonChecker checker(text);
        JsonValue value;
        if (!checker.value(value)) return std::nullopt;
        checker.skipBlanks();
        if (checker.index != text.size()) return std::nullopt;
        return value;
    }

  private:
    std::string_view text;
    size_t index = 0;
    int depth = 0;

    explicit JsonChecker(std::string_view t) : text(t) {}

    void skipBlanks() {
        while (index < text.size() && (text[index] == ' ' || text[index] == '\n' ||
                                       text[index] == '\t' || text[index] == '\r'))
            ++index;
    }
    bool take(char c) {
        skipBlanks();
        if (index < text.size() && text[index] == c) {
            ++index;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        if (text.substr(index, w.size()) != w) return false;
        index += w.size();
        return true;
    }
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (index < text.size() && text[index] != '"') {
            const char c = text[index++];
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (index >= text.size()) return false;
                const char e = text[index++];
                if (e == 'u') {
                    if (!unicodeEscape(out)) return false;
                    continue;
                }
                const size_t at = std::string_view("\"\\/bfnrt").find(e);
                if (at == std::string_view::npos) return false;
                out += "\"\\/\b\f\n\r\t"[at];
                continue;
            }
            out += c;
        }
        return take('"');
    }
    // Reads the four hex digits of \\u and appends their character (of the BMP) as UTF-8.
    bool unicodeEscape(std::string& out) {
        if (index + 4 > text.size()) return false;
        unsigned code = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text[index++];
            const size_t digit = std::string_view("0123456789abcdef").find(
                static_cast<char>(h >= 'A' && h <= 'F' ? h - 'A' + 'a' : h));
            if (digit == std::string_view::npos) return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }
    bool integer(int64_t& out) {
        const bool negative = index < text.size() && text[index] == '-';
        if (negative) ++index;
        const size_t start = index;
        __int128 magnitude = 0;
        while (index < text.size() && text[index] >= '0' && text[index] <= '9') {
            magnitude = magnitude * 10 + (text[index++] - '0');
            if (magnitude > (static_cast<__int128>(1) << 63)) return false;
        }
        const size_t digits = index - start;
        if (digits == 0 || (digits > 1 && text[start] == '0')) return false;
        if (index < text.size() && (text[index] == '.' || text[index] == 'e' || text[index] == 'E'))
            return false;
        const __int128 value = negative ? -magnitude : magnitude;
        if (value > INT64_MAX) return false;
        out = static_cast<int64_t>(value);
        return true;
    }
    bool value(JsonValue& out) {
        if (++depth > 32) return false;
        skipBlanks();
        if (index >= text.size()) return false;
        const char c = text[index];
        bool ok = false;
        if (c == '{') {
            out.kind = JsonValue::Kind::Object;
            ++index;
            ok = take('}');
            while (!ok) {
                std::string key;
                JsonValue member;
                if (!string(key) || !take(':') || !value(member)) break;
                if (out.find(key)) break;  // a key twice is not what a reader can trust
                out.members.emplace_back(std::move(key), std::move(member));
                if (take('}'))
                    ok = true;
                else if (!take(','))
                    break;
            }
        } else if (c == '[') {
            out.kind = JsonValue::Kind::Array;
            ++index;
            ok = take(']');
            while (!ok) {
                JsonValue item;
                if (!value(item)) break;
                out.items.push_back(std::move(item));
                if (take(']'))
                    ok = true;
                else if (!take(','))
                    break;
            }
        } else if (c == '"') {
            out.kind = JsonValue::Kind::String;
            ok = string(out.text);
        } else if (c == 't' || c == 'f') {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = c == 't';
            ok = word(c == 't' ? "true" : "false");
        } else if (c == 'n') {
            ok = word("null");
        } else {
            out.kind = JsonValue::Kind::Integer;
            ok = integer(out.integer);
        }
        --depth;
        return ok;
    }
};
