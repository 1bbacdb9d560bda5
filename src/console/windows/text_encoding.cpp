// The platform's converter on Windows: MultiByteToWideChar and WideCharToMultiByte, through
// UTF-16, the system's own form of text.
#include "console/windows/windows_api.h"

#include <climits>

#include "console/text_encoding.h"

namespace {

constexpr UINT kCodePage932 = 932;

bool isWide(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

UINT codePage(TextEncoding encoding) {
    return encoding == TextEncoding::Cp932 ? kCodePage932 : CP_UTF8;
}

std::wstring swappedUnits(std::wstring units) {
    for (wchar_t& unit : units)
        unit = static_cast<wchar_t>((unit >> 8 & 0xFF) | (unit << 8 & 0xFF00));
    return units;
}

// Returns the text as UTF-16 units, or nullopt when it holds what from does not define.
std::optional<std::wstring> toWide(std::string_view text, TextEncoding from) {
    if (isWide(from)) {
        if (text.size() % 2 != 0) return std::nullopt;
        std::wstring units(text.size() / 2, L'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            const unsigned char a = static_cast<unsigned char>(text[2 * i]);
            const unsigned char b = static_cast<unsigned char>(text[2 * i + 1]);
            units[i] = static_cast<wchar_t>(from == TextEncoding::Utf16Le ? a | b << 8 : b | a << 8);
        }
        // Unpaired surrogates are refused by the round through UTF-8 below.
        const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(),
                                             static_cast<int>(units.size()), nullptr, 0, nullptr,
                                             nullptr);
        if (size == 0 && !units.empty()) return std::nullopt;
        return units;
    }
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(codePage(from), MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring units(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage(from), MB_ERR_INVALID_CHARS, text.data(),
                        static_cast<int>(text.size()), units.data(), size);
    return units;
}

// Returns the UTF-16 units in the encoding to, or nullopt when it cannot write one of them.
std::optional<std::string> fromWide(const std::wstring& units, TextEncoding to) {
    if (isWide(to)) {
        const std::wstring ordered = to == TextEncoding::Utf16Be ? swappedUnits(units) : units;
        std::string out(ordered.size() * 2, '\0');
        for (size_t i = 0; i < ordered.size(); ++i) {
            out[2 * i] = static_cast<char>(ordered[i] & 0xFF);
            out[2 * i + 1] = static_cast<char>(ordered[i] >> 8 & 0xFF);
        }
        return out;
    }
    if (units.empty()) return std::string();
    // UTF-8 takes WC_ERR_INVALID_CHARS; a code page instead reports a character it had to
    // replace through usedDefault.
    const bool utf8 = to == TextEncoding::Utf8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* replaced = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage(to), flags, units.data(),
                                         static_cast<int>(units.size()), nullptr, 0, nullptr,
                                         replaced);
    if (size == 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage(to), flags, units.data(), static_cast<int>(units.size()),
                        out.data(), size, nullptr, replaced);
    return out;
}

}  // namespace

std::optional<std::string> convertWithPlatform(std::string_view text, TextEncoding from,
                                               TextEncoding to) {
    if (text.size() > static_cast<size_t>(INT_MAX / 2)) return std::nullopt;
    const std::optional<std::wstring> units = toWide(text, from);
    if (!units) return std::nullopt;
    return fromWide(*units, to);
}
